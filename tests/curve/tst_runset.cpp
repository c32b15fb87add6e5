// SPDX-License-Identifier: MIT
#include "runsdisplay.h"
#include "runset.h"
#include "stepcurve.h"

#include <QTest>

namespace {

Run run(const QList<Point>& points, const QString& name = {}, VolumeUnit unit = {})
{
    PointTable table;
    table.points = points;
    table.volumeDecimals = 2;
    table.volumeUnit = unit;
    return { name, table };
}

QList<Analysis> analysesOfShown(const RunSet& set)
{
    QList<Analysis> analyses;
    for (const Run& run : set.shownRuns())
        analyses.append(analyse(run.table.points));
    return analyses;
}

} // namespace

class TestRunSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void distinctNames_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("different names")
            << QStringList { "/a/x.csv", "/a/y.csv" } << QStringList { "x.csv", "y.csv" };
        // The logger always writes data.txt: each student's folder tells them apart.
        QTest::newRow("data.txt of each folder")
            << QStringList { "/class/anna/data.txt", "/class/ben/data.txt", "/class/x.csv" }
            << QStringList { "anna/data.txt", "ben/data.txt", "x.csv" };
        QTest::newRow("folders of the same name") << QStringList { "/mon/acid/data.txt",
            "/tue/acid/data.txt" } << QStringList { "mon/acid/data.txt", "tue/acid/data.txt" };
        QTest::newRow("one path the end of another")
            << QStringList { "/a/b.csv", "/x/a/b.csv" } << QStringList { "a/b.csv", "x/a/b.csv" };
        QTest::newRow("the same path twice")
            << QStringList { "/a/x.csv", "/a/x.csv" } << QStringList { "x.csv", "x.csv" };
    }

    void distinctNames()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        QCOMPARE(distinctFileNames(paths), names);
    }

    // Dropped files are taken only when all of them are local files.
    void droppedFiles_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("two files")
            << QList<QUrl> { QUrl("file:///lab/a.csv"), QUrl("file:///lab/b%20c.csv") }
            << QStringList { "/lab/a.csv", "/lab/b c.csv" };
        QTest::newRow("one from the web")
            << QList<QUrl> { QUrl("file:///lab/a.csv"), QUrl("https://example.org/b.csv") }
            << QStringList {};
        QTest::newRow("none") << QList<QUrl> {} << QStringList {};
    }

    void droppedFiles()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, paths);
        QCOMPARE(localFiles(urls), paths);
    }

    // A single file keeps its runs' own names; beside other files each run is named by its file.
    void names()
    {
        RunSet set;
        set.open("/lab/suite.csv", { run(stepCurve(25)), run(stepCurve(20)) });
        QCOMPARE(set.names(), QStringList({ "Run 1", "Run 2" }));
        set.open("/lab/one.csv", { run(stepCurve(25)) });
        QCOMPARE(set.names(), QStringList({ "" }));

        QVERIFY(set.add("/lab/suite.csv", { run(stepCurve(25)), run(stepCurve(20), "Cola") }));
        QVERIFY(set.add("/lab/b/one.csv", { run(stepCurve(24)) }));
        QCOMPARE(set.names(),
            QStringList({ "lab/one.csv", "suite.csv: Run 1", "suite.csv: Cola", "b/one.csv" }));
        QVERIFY2(!set.add("/lab/suite.csv", { run(stepCurve(25)) }), "a file shown already");
        QCOMPARE(set.entries().size(), 4);
        QVERIFY(set.hasAddedRuns());
    }

    // Saving the opened file again replaces its runs and keeps the added ones and what is
    // hidden; removing all of its runs leaves nothing to reload.
    // What is kept per run follows the run and its file: keys stay while runs are removed and
    // files added, and each file gets back only its own runs' rows.
    void runKeys()
    {
        RunSet set;
        set.open("/lab/suite.csv", { run(stepCurve(25)), run(stepCurve(20)) });
        QVERIFY(set.add("/lab/b.csv", { run(stepCurve(24)), run(stepCurve(23)) }));
        QVERIFY(set.add("/lab/c.csv", { run(stepCurve(22)) }));
        constexpr int k = RunSet::kRunsPerFile;
        QCOMPARE(set.runKey(1), 1);
        QCOMPARE(set.runKey(3), k + 1);
        QCOMPARE(set.runKey(4), 2 * k);
        set.remove(2); // b.csv's first run
        QCOMPARE(set.runKey(2), k + 1);
        QCOMPARE(set.runKey(3), 2 * k);
        QCOMPARE(set.files(), QStringList({ "/lab/suite.csv", "/lab/b.csv", "/lab/c.csv" }));

        const QHash<QString, RunSet::RowsByRun> stored {
            { "/lab/suite.csv", { { 1, { 4 } } } },
            { "/lab/b.csv", { { 0, { 2 } }, { 1, { 3, 7 } } } },
            { "/lab/c.csv", { { 0, { 9 } } } },
        };
        const RunSet::RowsByRun byKey
            = set.byRunKey([&](const QString& path) { return stored.value(path); });
        QCOMPARE(byKey,
            RunSet::RowsByRun(
                { { 1, { 4 } }, { k, { 2 } }, { k + 1, { 3, 7 } }, { 2 * k, { 9 } } }));
        for (auto file = stored.cbegin(); file != stored.cend(); ++file)
            QCOMPARE(set.ofFile(byKey, file.key()), file.value());
        QCOMPARE(set.ofFile(byKey, "/lab/other.csv"), RunSet::RowsByRun());
    }

    void reloadAndRemove()
    {
        RunSet set;
        set.open("/lab/suite.csv", { run(stepCurve(25)), run(stepCurve(20)) });
        QVERIFY(set.add("/lab/b.csv", { run(stepCurve(24)) }));
        set.setHidden(1, true);
        set.reload({ run(stepCurve(25)), run(stepCurve(21)), run(stepCurve(22)) });
        QCOMPARE(set.names(),
            QStringList({ "suite.csv: Run 1", "suite.csv: Run 2", "suite.csv: Run 3", "b.csv" }));
        QCOMPARE(set.shownIndexes(), QList<qsizetype>({ 0, 2, 3 }));
        QCOMPARE(set.entries().at(1).run.table.points, stepCurve(21));
        set.remove(0);
        QCOMPARE(set.entries().at(1).fileRun, 2); // still the file's third run
        QCOMPARE(set.entries().at(2).fileRun, 0);

        set.remove(0);
        QCOMPARE(set.openedPath(), QStringLiteral("/lab/suite.csv"));
        set.remove(0);
        QCOMPARE(set.openedPath(), QString());
        set.reload({ run(stepCurve(30)) });
        QCOMPARE(set.names(), QStringList({ "" }));
        QCOMPARE(set.entries().constFirst().path, QStringLiteral("/lab/b.csv"));
        set.remove(0);
        QCOMPARE(set.entries().size(), 1); // the last run stays
    }

    // A run removed from the file opened stays removed when the file is saved again; a run
    // that was hidden stays hidden, and one run is always shown.
    void reloadKeepsWhatTheUserDid()
    {
        RunSet set;
        set.open("/lab/suite.csv", { run(stepCurve(25)), run(stepCurve(20)), run(stepCurve(22)) });
        QVERIFY(set.add("/lab/b.csv", { run(stepCurve(24)) }));
        set.remove(1);
        set.setHidden(2, true);
        set.setHidden(0, true);
        set.reload({ run(stepCurve(25)), run(stepCurve(20)), run(stepCurve(23)) });
        QCOMPARE(set.names(), QStringList({ "suite.csv: Run 1", "suite.csv: Run 3", "b.csv" }));
        QCOMPARE(set.shownIndexes(), QList<qsizetype>({ 1 }));
        QCOMPARE(set.entries().at(1).run.table.points, stepCurve(23));

        // Saved with only the runs that were hidden or removed: the first of them shown.
        set.reload({ run(stepCurve(25)), run(stepCurve(20)) });
        QCOMPARE(set.names(), QStringList({ "suite.csv: Run 1", "b.csv" }));
        QCOMPARE(set.shownIndexes(), QList<qsizetype>({ 0 }));
    }

    // The plot always shows a run: the last one shown cannot be hidden, and removing it shows
    // the first hidden one.
    void oneRunAlwaysShown()
    {
        RunSet set;
        set.open("/lab/a.csv", { run(stepCurve(25)) });
        QVERIFY(set.add("/lab/b.csv", { run(stepCurve(24)) }));
        QVERIFY(set.add("/lab/c.csv", { run(stepCurve(26)) }));
        set.setHidden(0, true);
        set.setHidden(2, true);
        set.setHidden(1, true);
        QCOMPARE(set.shownIndexes(), QList<qsizetype>({ 1 }));
        set.remove(1);
        QCOMPARE(set.names(), QStringList({ "a.csv", "c.csv" }));
        QCOMPARE(set.shownIndexes(), QList<qsizetype>({ 0 }));
    }

    // Runs share the plot's volume axis: in their own unit when all files have it, in
    // millilitres when the units differ.
    void unitsOnOneAxis()
    {
        RunSet set;
        set.open("/lab/a.csv", { run({ { 0.025, 3 }, { 0.0251, 11 } }, {}, { "L", 1000 }) });
        QVERIFY(set.add("/lab/b.csv", { run({ { 0.0252, 3 } }, {}, { "L", 1000 }) }));
        QCOMPARE(set.shownRuns().at(1).table.points, QList<Point>({ { 0.0252, 3 } }));
        QCOMPARE(set.shownRuns().at(1).table.volumeUnit.text, QStringLiteral("L"));

        QVERIFY(set.add("/lab/c.csv", { run({ { 24.9, 3 } }) }));
        const QList<Run> shown = set.shownRuns();
        QCOMPARE(shown.at(0).table.points.at(1).volume, 25.1);
        QCOMPARE(shown.at(0).table.volumeUnit, VolumeUnit {});
        QCOMPARE(shown.at(0).table.volumeDecimals, 0); // 0.01 L is 10 mL
        QCOMPARE(shown.at(2).table.points.constFirst().volume, 24.9);
        QCOMPARE(shown.at(2).table.volumeDecimals, 2);
        QCOMPARE(shown.at(2).name, QStringLiteral("c.csv"));
    }

    // The numbers of each run and the statistics of those shown, in millilitres.
    void comparison()
    {
        RunSet set;
        set.open("/lab/a.csv", { run(stepCurve(24.9)) });
        QVERIFY(set.add("/lab/litres.csv", { run(stepCurve(0.0251, 0.001), {}, { "L", 1000 }) }));
        QVERIFY(set.add("/lab/c.csv", { run(stepCurve(25.6)) }));
        QList<Point> flat;
        for (int v = 0; v <= 10; ++v)
            flat.append({ double(v), 7 });
        QVERIFY(set.add("/lab/flat.csv", { run(flat) }));
        set.setHidden(2, true);
        const ConcentrationInput input { 0.1, 25, 1 };
        const RunComparison compared = compareRuns(set, analysesOfShown(set), input);

        QCOMPARE(compared.lines.size(), 4);
        // Files in litres beside files in millilitres are compared in millilitres.
        const QStringList expected[] = { { "a.csv", "24.90 mL", "0.09960 mol/L" },
            { "litres.csv", "25.10 mL", "0.1004 mol/L" }, { "c.csv", "", "" },
            { "flat.csv", "none", "" } };
        for (qsizetype i = 0; i < compared.lines.size(); ++i) {
            const RunComparison::Line& line = compared.lines.at(i);
            QCOMPARE(QStringList({ line.name, line.equivalence, line.concentration }), expected[i]);
            QCOMPARE(line.shown, i != 2);
            QCOMPARE(line.colour.isValid(), i != 2);
        }
        // The colours are those of the shown runs in order, as the plot draws them.
        QCOMPARE(compared.lines.at(3).colour, runColour(2));

        const ReplicateSummary& summary = compared.summary;
        QCOMPARE(summary.runs, 3);
        QCOMPARE(summary.equivalenceMl.count, 2);
        QCOMPARE(equivalenceStatisticsText(summary).mean, QStringLiteral("25.00"));
        QCOMPARE(equivalenceStatisticsText(summary).standardDeviation, QStringLiteral("0.14"));
        QCOMPARE(concentrationStatisticsText(summary).mean, QStringLiteral("0.1000"));
        QCOMPARE(comparisonNote(compared),
            QStringLiteral("Statistics of 2 of 4 runs; 1 hidden; left out, without an "
                           "equivalence point: flat.csv."));

        // A concentration too large to compute with: none, and none in the statistics.
        const RunComparison huge
            = compareRuns(set, analysesOfShown(set), ConcentrationInput { 1e308, 1e-3, 1 });
        QCOMPARE(huge.lines.constFirst().concentration, QStringLiteral("not determined"));
        QCOMPARE(huge.summary.concentration->count, 0);

        // Without the concentration's inputs, no concentration.
        const RunComparison plain = compareRuns(set, analysesOfShown(set), std::nullopt);
        QCOMPARE(plain.lines.constFirst().concentration, QString());
        QVERIFY(!plain.summary.concentration);
    }

    // A class's replicates with one far off (shown to four significant figures, 2.000 mL):
    // Grubbs' test leaves it out of the statistics, and the table marks it and says so.
    void outlierMarked()
    {
        RunSet set;
        set.open("/lab/ann.csv", { run(stepCurve(25.0)) });
        QVERIFY(set.add("/lab/ben.csv", { run(stepCurve(25.1)) }));
        QVERIFY(set.add("/lab/cy.csv", { run(stepCurve(24.9)) }));
        QVERIFY(set.add("/lab/dan.csv", { run(stepCurve(2.0)) }));
        const RunComparison compared = compareRuns(set, analysesOfShown(set), std::nullopt);

        QCOMPARE(compared.lines.at(3).equivalence, QStringLiteral("2.000 mL (outlier)"));
        for (qsizetype i = 0; i < 3; ++i)
            QVERIFY(!compared.lines.at(i).equivalence.contains(u"outlier"));
        QCOMPARE(compared.summary.equivalenceMl.count, 3);
        QCOMPARE(equivalenceStatisticsText(compared.summary).mean, QStringLiteral("25.00"));
        QCOMPARE(comparisonNote(compared),
            QStringLiteral("Statistics of 3 of 4 runs; left out as an outlier (Grubbs, G = 1.50, "
                           "n = 4): dan.csv."));
    }
};

QTEST_GUILESS_MAIN(TestRunSet)
#include "tst_runset.moc"
