// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "curvewindowtesting.h"
#include "pointsfile.h"
#include "runsdisplay.h"
#include "titrationcurves.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "qcustomplotinclude.h"

#include <cmath>
#include <cstdio>

namespace {

// A run as a data-logging suite exports it: time, pH and volume columns under the run's name.
// With sparse volumes the pH is logged every second and the volume typed at each addition: two
// readings without a volume follow each addition, the last one the settled pH.
struct LoggedRun
{
    // One entry an addition; its pH is the settled one.
    QList<Point> points;
    bool sparseVolumes = false;
};

QByteArray loggingSuiteExport(const QList<LoggedRun>& runs)
{
    QList<QStringList> columns; // per run: its rows as "time,pH,volume"
    QStringList header;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QString name = QStringLiteral("Run %1: ").arg(r + 1);
        header << name + QStringLiteral("Time (s)") << name + QStringLiteral("pH")
               << name + QStringLiteral("Volume of NaOH Added (mL)");
        QStringList rows;
        // Counts up through the rows of the run, so times don't repeat when a point takes three of
        // them.
        int second = 0;
        for (const Point& p : runs.at(r).points) {
            const QString volume = QString::number(p.volume);
            const QString ph = QString::number(p.ph, 'f', 2);
            if (!runs.at(r).sparseVolumes) {
                rows << QStringLiteral("%1,%2,%3").arg(second++).arg(ph, volume);
                continue;
            }
            // The volume stands beside a pH of 7.00, not the point's own: only a reader that takes
            // the last reading before the next addition gets the curve right.
            rows << QStringLiteral("%1,%2,%3").arg(second++).arg(QStringLiteral("7.00"), volume);
            rows << QStringLiteral("%1,%2,").arg(second++).arg(QStringLiteral("7.00"));
            rows << QStringLiteral("%1,%2,").arg(second++).arg(ph);
        }
        columns << rows;
    }
    QByteArray out = header.join(u',').toUtf8() + "\r\n";
    qsizetype longest = 0;
    for (const QStringList& rows : std::as_const(columns))
        longest = std::max(longest, rows.size());
    // A run that has ended adds two commas, that is three empty cells, so the runs to its right
    // stay under their own headers.
    for (qsizetype i = 0; i < longest; ++i) {
        QStringList line;
        for (const QStringList& rows : std::as_const(columns))
            line << (i < rows.size() ? rows.at(i) : QStringLiteral(",,"));
        out += line.join(u',').toUtf8() + "\r\n";
    }
    return out;
}

// The window with its message boxes captured, and what it shows.
struct Window
{
    // The presenter holds a pointer to this object, which therefore has to stay where it was
    // built.
    Window()
    {
        window.setMessagePresenter([this](const QString& text) { messages << text; });
    }

    QStringList lines(const char* group) const { return resultLines(window, group); }
    // The widget that holds the run box; it is what is hidden for a file of one run, so visibility
    // is checked here and not on the box.
    QWidget* runSelector() const
    {
        return window.findChild<QWidget*>(QStringLiteral("runSelector"));
    }
    QComboBox* runs() const { return runSelector()->findChild<QComboBox*>(); }
    QStringList runNames() const
    {
        QStringList out;
        for (int i = 0; i < runs()->count(); ++i)
            out << runs()->itemText(i);
        return out;
    }
    QString status() const { return window.findChild<QLabel*>(QStringLiteral("status"))->text(); }
    QCustomPlot* plot() const { return window.findChild<QCustomPlot*>(QStringLiteral("plot")); }
    // The plot's legend entries, top to bottom.
    QStringList legend() const
    {
        QStringList out;
        for (int i = 0; i < plot()->legend->itemCount(); ++i) {
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot()->legend->item(i)))
                out << item->plottable()->name();
        }
        return out;
    }
    // The graph in the legend under that name.
    QCPGraph* graph(const QString& name) const
    {
        // Looks through all graphs, in the legend or not, and gives null for a name that no graph
        // has, which the tests use to show that a graph is gone.
        for (int i = 0; i < plot()->graphCount(); ++i) {
            if (plot()->graph(i)->name() == name)
                return plot()->graph(i);
        }
        return nullptr;
    }

    CurveWindow window;
    QStringList messages;
};

// The volumes a graph draws, as the file has them.
QStringList drawnVolumes(const QCPGraph* graph)
{
    QStringList out;
    // The container is sorted by key, so this matches the file's order only for volumes that rise.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        out.append(QString::number(it->key));
    return out;
}

QStringList volumes(const QList<Point>& points)
{
    // Formatted as in loggingSuiteExport() and drawnVolumes(), so that equal volumes give equal
    // text and rounding in between, as in 0.8 times a volume, doesn't count.
    QStringList out;
    for (const Point& p : points)
        out.append(QString::number(p.volume));
    return out;
}

} // namespace

class TestCurveResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void texts_data();
    void texts();
    void runsOverlaidAndChosen();
    void rowsWithoutVolumeSummarised();
    void cautionForAJumpAtTheEnd();
    void precisionOfTheData_data();
    void precisionOfTheData();
    void volumeUnits_data();
    void volumeUnits();

private:
    QTemporaryDir m_config;
    // A new folder for each test, so the fixed file names below don't meet a file from another
    // test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCurveResults::initTestCase()
{
    QVERIFY(m_config.isValid());
    useOwnSettings(m_config);
}

void TestCurveResults::init()
{
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCurveResults::texts_data()
{
    // A run without a name of its own is called by its place, counted from 1.
    QTest::addColumn<QStringList>("names"); // of the runs, as their headers give them
    QTest::addColumn<QList<int>>("points"); // per run
    QTest::addColumn<QStringList>("shownNames");
    QTest::addColumn<QString>("summary");

    QTest::newRow("one run") << QStringList { QString() } << QList<int> { 24 }
                             << QStringList { QStringLiteral("Run 1") }
                             << QStringLiteral("24 points from a.csv");
    QTest::newRow("one point") << QStringList { QString() } << QList<int> { 1 }
                               << QStringList { QStringLiteral("Run 1") }
                               << QStringLiteral("1 point from a.csv");
    QTest::newRow("named runs") << QStringList { QStringLiteral("Run 1"),
        QStringLiteral("Trial B") }
                                << QList<int> { 30, 42 }
                                << QStringList { QStringLiteral("Run 1"),
                                       QStringLiteral("Trial B") }
                                << QStringLiteral("2 runs, 72 points from a.csv");
    // The run without points still counts as a run and keeps its number: 1 + 0 + 2 = 3 points in 3
    // runs.
    QTest::newRow("column groups without names")
        << QStringList { QString(), QString(), QString() } << QList<int> { 1, 0, 2 }
        << QStringList { QStringLiteral("Run 1"), QStringLiteral("Run 2"), QStringLiteral("Run 3") }
        << QStringLiteral("3 runs, 3 points from a.csv");
}

void TestCurveResults::texts()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, points);
    QFETCH(QStringList, shownNames);
    QFETCH(QString, summary);

    QList<Run> runs;
    for (qsizetype i = 0; i < names.size(); ++i)
        runs.append({ names.at(i), PointTable { QList<Point>(points.at(i)), {} } });
    QStringList shown;
    for (qsizetype i = 0; i < runs.size(); ++i)
        shown << runName(runs, i);
    QCOMPARE(shown, shownNames);
    QCOMPARE(pointsSummary(runs, QStringLiteral("a.csv")), summary);

    QCOMPARE(rowsWithoutVolumeText(0), QString());
    QCOMPARE(rowsWithoutVolumeText(1), QStringLiteral("1 row without a volume"));
    QCOMPARE(rowsWithoutVolumeText(821), QStringLiteral("821 rows without a volume"));
    // Seven colours apart before they repeat.
    QSet<QRgb> colours;
    for (int i = 0; i < 7; ++i)
        colours.insert(runColour(i).rgb());
    QCOMPARE(colours.size(), 7);
    QCOMPARE(runColour(7), runColour(0));
}

// Three runs of one file: overlaid in their colours, named in the legend, on axes that hold
// them all; the selector chooses the run whose results the panel shows, and a reload keeps it.
void TestCurveResults::runsOverlaidAndChosen()
{
    // The factor scales the volumes: the jump at 25 mL moves to 20 mL for the first run and stays
    // for the second, so each is known by its result.
    const QList<Point> first = shifted(kStrongAcid, 0.8);
    const QList<Point> second = shifted(kStrongAcid, 1.0);
    const QList<Point> third = shifted(kStrongAcid, 1.2).mid(0, 8); // shorter: empty cells below it
    const QString path = m_dir->filePath(QStringLiteral("runs.csv"));
    QVERIFY(writeFile(path, loggingSuiteExport({ { first }, { second }, { third } })));

    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(w.window.openFile(path));
    QCOMPARE(w.messages, QStringList());
    const QStringList names { QStringLiteral("Run 1"), QStringLiteral("Run 2"),
        QStringLiteral("Run 3") };
    QVERIFY(w.runSelector()->isVisible());
    QCOMPARE(w.runNames(), names);
    QCOMPARE(w.runs()->currentText(), QStringLiteral("Run 1"));
    QCOMPARE(w.legend().mid(0, 3), names);
    QVERIFY(!w.legend().contains(QStringLiteral("pH")));
    // 10 + 10 + 8 points: the third run was cut short, and its empty cells aren't counted.
    QVERIFY2(
        w.status().startsWith(QStringLiteral("3 runs, 28 points from ")), qPrintable(w.status()));

    // Used before and after choosing another run, since the choice must not change which runs are
    // drawn. A failed check returns from the lambda, so it has to return nothing.
    const auto checkRuns = [&] {
        QSet<QRgb> colours;
        const QList<QList<Point>> runs { first, second, third };
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QCPGraph* graph = w.graph(names.at(i));
            QVERIFY2(graph, qPrintable(names.at(i)));
            QCOMPARE(drawnVolumes(graph), volumes(runs.at(i)));
            colours.insert(graph->pen().color().rgb());
        }
        QCOMPARE(colours.size(), 3);
        // Every run on the axes, whichever is chosen.
        QVERIFY(w.plot()->xAxis->range().lower < 0);
        QVERIFY(w.plot()->xAxis->range().upper > 48);
    };
    checkRuns();
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
    QCOMPARE(w.lines("halfEquivalencePoints"), QStringList { QStringLiteral("10.00 mL, pH 2.00") });

    // Chosen from the keyboard: the panel, and the derivative, follow the run.
    w.runs()->setFocus();
    QTest::keyClick(w.runs(), Qt::Key_Down);
    QCOMPARE(w.runs()->currentText(), QStringLiteral("Run 2"));
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });
    QCOMPARE(w.lines("halfEquivalencePoints"), QStringList { QStringLiteral("12.50 mL, pH 2.00") });
    const QCPGraph* derivative = w.graph(QStringLiteral("dpH/dV"));
    QVERIFY(!derivative->data()->isEmpty());
    // A volume, despite the name: the place of the last point of the derivative. For the first
    // run, scaled by 0.8, it would be under 40 mL, so this fails if the derivative still belongs
    // to that run.
    const double lastSlope = (derivative->data()->constEnd() - 1)->key;
    QVERIFY2(lastSlope > 40 && lastSlope < 50, qPrintable(QString::number(lastSlope)));
    QCOMPARE(w.legend().mid(0, 3), names);
    checkRuns();

    // Saved again with the second run changed: still the second run, its new result shown.
    const QList<Point> secondAgain = shifted(kStrongAcid, 1.1);
    // Nothing opens the file again: the window has to notice the change by itself.
    QVERIFY(replaceFile(path, loggingSuiteExport({ { first }, { secondAgain }, { third } })));
    // The reload comes through the event loop, so the check is repeated until it holds or times
    // out. 25 * 1.1 = 27.5 mL.
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("27.50 mL, pH 7.00") });
    QCOMPARE(w.runs()->currentText(), QStringLiteral("Run 2"));

    // A file of one run: no selector, the plain pH curve, no run graphs left over.
    const QString single = m_dir->filePath(QStringLiteral("single.csv"));
    QVERIFY(writeFile(single, csv(second)));
    QVERIFY(w.window.openFile(single));
    QVERIFY(!w.runSelector()->isVisible());
    QCOMPARE(w.legend().first(), QStringLiteral("pH"));
    for (const QString& name : names)
        QVERIFY2(!w.graph(name), qPrintable(name));
    QCOMPARE(w.graph(QStringLiteral("pH"))->pen().color(), runColour(0));
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });
}

// Readings logged between additions: the panel sums them up in one line, above the rows that
// were skipped for a reason, for the chosen run.
void TestCurveResults::rowsWithoutVolumeSummarised()
{
    const QString path = m_dir->filePath(QStringLiteral("logged.csv"));
    // Three rows a point make the second run three times as long as the first, which is filled up
    // with empty cells. Those must not count as rows without a volume, as the empty list for the
    // first run checks.
    QVERIFY(writeFile(
        path, loggingSuiteExport({ { kStrongAcid, false }, { shifted(kStrongAcid, 0.8), true } })));
    const PointsFile file = readPointsFile(path);
    QCOMPARE(file.runs.size(), 2);
    const int withoutVolume = file.runs.at(1).table.rowsWithoutVolume;
    // More than one, or the text would have the singular "1 row".
    QVERIFY(withoutVolume > 1);

    Window w;
    QVERIFY(w.window.openFile(path));
    QCOMPARE(w.lines("skippedRows"), QStringList());
    QTest::keyClick(w.runs(), Qt::Key_Down);
    QCOMPARE(w.lines("skippedRows"),
        QStringList { QStringLiteral("%1 rows without a volume").arg(withoutVolume) });
    // 20 mL comes out only if each volume is joined with its settled pH, two rows further down.
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
}

// A titration stopped one point past the step across its last drop: the panel gives that
// equivalence point with its caution below it.
void TestCurveResults::cautionForAJumpAtTheEnd()
{
    const Titration titration = carbonate();
    const double last = std::ceil(equivalenceVolumes(titration).constLast() * 2) / 2 + 0.5;
    QByteArray csv = "Volume (mL),pH\n";
    for (const Point& p : recordAt(titration, evenSteps(0, last, 0.5), 0.01, 2))
        csv += QByteArray::number(p.volume, 'f', 2) + ',' + QByteArray::number(p.ph, 'f', 2) + '\n';
    const QString path = m_dir->filePath(QStringLiteral("carbonate.csv"));
    QVERIFY(writeFile(path, csv));

    Window w;
    QVERIFY(w.window.openFile(path));
    const QStringList lines = w.lines("equivalencePoints");
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].startsWith(QStringLiteral("32.")), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral(
                 "Caution: recorded only 1 point past this jump: the volume may be early")),
        qPrintable(lines[2]));
}

void TestCurveResults::precisionOfTheData_data()
{
    QTest::addColumn<double>("scale"); // of the volumes, from millilitres
    QTest::addColumn<int>("volumeDecimals"); // as typed
    QTest::addColumn<int>("phDecimals");
    QTest::addColumn<QString>("volume"); // the equivalence volume as shown, a pattern
    QTest::addColumn<QString>("ph"); // a pH as shown, a pattern

    // Typed with one decimal, the volume is shown with two; pH keeps the decimals it has.
    QTest::newRow("millilitres to 0.1 mL") << 1.0 << 1 << 2 << R"(25\.\d\d)"
                                           << R"(\d+\.\d\d)";
    // The same precision in litres: 0.0001 L is 0.1 mL, and the result again gets one decimal
    // more, five in all.
    QTest::newRow("litres to 0.1 mL") << 0.001 << 4 << 2 << R"(0\.025\d\d)"
                                      << R"(\d+\.\d\d)";
    // The factor turns 10 mL into 10.013, so the third decimal is in use. Three decimals are also
    // what is shown, without an extra one.
    QTest::newRow("millilitres to 0.001 mL") << 1.0013 << 3 << 2 << R"(25\.\d\d\d)"
                                             << R"(\d+\.\d\d)";
    QTest::newRow("pH to 0.1") << 1.0 << 1 << 1 << R"(25\.\d\d)"
                               << R"(\d+\.\d)";
}

// Volumes and pH as precise as the data: in the results panel, on the plot's labels and in
// the Gran plot's legend.
void TestCurveResults::precisionOfTheData()
{
    QFETCH(double, scale);
    QFETCH(int, volumeDecimals);
    QFETCH(int, phDecimals);
    QFETCH(QString, volume);
    QFETCH(QString, ph);

    QByteArray content = "volume,pH\n";
    // The 'f' format keeps trailing zeros, so the file has the row's number of decimals even where
    // the last digit is 0.
    for (const Point& p : recordTitration(aceticAcid(), 3)) {
        content += QByteArray::number(p.volume * scale, 'f', volumeDecimals) + ','
            + QByteArray::number(p.ph, 'f', phDecimals) + '\n';
    }
    const QString path = m_dir->filePath(QStringLiteral("acetic.csv"));
    QVERIFY(writeFile(path, content));
    Window w;
    QVERIFY(w.window.openFile(path));

    // Anchored at both ends, so a digit too many fails as well as one too few.
    const auto matches = [](const QString& pattern, const QString& text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
            .match(text)
            .hasMatch();
    };
    const QString anyVolume = QStringLiteral(R"(\d+\.\d+)");
    const QStringList equivalence = w.lines("equivalencePoints");
    QCOMPARE(equivalence.size(), 1);
    QVERIFY2(matches(volume + " mL, pH " + ph, equivalence.constFirst()),
        qPrintable(equivalence.constFirst()));
    // Here only the pH's decimals are checked; the volume may have any number of them.
    const QStringList half = w.lines("halfEquivalencePoints");
    QVERIFY2(
        matches(anyVolume + " mL, pH " + ph, half.constFirst()), qPrintable(half.constFirst()));
    const QStringList gran = w.lines("gran");
    QVERIFY2(
        matches(volume + R"( mL, r² \d\.\d{4})", gran.constFirst()), qPrintable(gran.constFirst()));

    // The label of the equivalence point's line on the curve.
    QStringList labels;
    for (int i = 0; i < w.plot()->itemCount(); ++i) {
        if (const auto* text = qobject_cast<const QCPItemText*>(w.plot()->item(i)))
            labels << text->text();
    }
    QVERIFY2(labels.size() == 2 && matches(volume + " mL", labels.constFirst()),
        qPrintable(labels.join(u'|')));
    // The page is visible only with its window shown and its tab current; index 1 is the Gran
    // plot.
    w.window.show();
    w.window.findChild<QTabWidget*>(QStringLiteral("views"))->setCurrentIndex(1);
    const auto* granPlot = w.window.findChild<QCustomPlot*>(QStringLiteral("granPlot"));
    QVERIFY(granPlot->isVisible());
    // Graphs are taken by index, so the order in which the window adds them matters: 2 is the Gran
    // line, 3 the derivative's volume.
    QVERIFY2(matches("Gran: " + volume + " mL", granPlot->graph(2)->name()),
        qPrintable(granPlot->graph(2)->name()));
    QVERIFY2(matches("dpH/dV: " + volume + " mL", granPlot->graph(3)->name()),
        qPrintable(granPlot->graph(3)->name()));
}

void TestCurveResults::volumeUnits_data()
{
    // QTest turns a plain string literal into a QString, so a header has to be written as a
    // QByteArray to match this column.
    QTest::addColumn<QByteArray>("header"); // the volume column's name
    QTest::addColumn<double>("millilitres"); // in one of the unit
    // Decimals that hold 0.01 mL in that unit: 0.00001 L takes five; 0.01 mL is 10 µL and takes
    // none.
    QTest::addColumn<int>("volumeDecimals"); // as typed: 0.01 mL
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("volume"); // the equivalence volume as shown, a pattern

    QTest::newRow("litres") << QByteArray("Volume (L)") << 1000.0 << 5 << "L"
                            << R"(0\.025\d\d)";
    QTest::newRow("microlitres") << QByteArray("Volume (uL)") << 0.001 << 0 << "µL"
                                 << R"(25\d\d\d)";
    // The two bytes are ³ in UTF-8. One cm³ is a millilitre, yet the file's own name for it stays.
    QTest::newRow("cm³") << QByteArray("Volume (cm\xc2\xb3)") << 1.0 << 2 << "cm³"
                         << R"(25\.\d\d)";
}

// A file in another unit than millilitres: its volumes as the file has them, in its unit, on
// the results, the axes and the export; the concentration as for the same file in millilitres.
void TestCurveResults::volumeUnits()
{
    QFETCH(QByteArray, header);
    QFETCH(double, millilitres);
    QFETCH(int, volumeDecimals);
    QFETCH(QString, unit);
    QFETCH(QString, volume);

    const QList<Point> points = recordTitration(aceticAcid(), 3);
    const auto table = [&](const QByteArray& volumeName, double scale, int decimals) {
        QByteArray content = volumeName + ",pH\n";
        for (const Point& p : points) {
            content += QByteArray::number(std::round(p.volume * 100) / 100 / scale, 'f', decimals)
                + ',' + QByteArray::number(p.ph, 'f', 2) + '\n';
        }
        return content;
    };
    const QString mlPath = m_dir->filePath(QStringLiteral("ml.csv"));
    const QString path = m_dir->filePath(QStringLiteral("unit.csv"));
    QVERIFY(writeFile(mlPath, table("Volume (mL)", 1, 2)));
    QVERIFY(writeFile(path, table(header, millilitres, volumeDecimals)));
    const ConcentrationInput input { 0.1, 25, 1 };
    Window ml;
    QVERIFY(ml.window.openFile(mlPath));
    ml.window.setConcentrationInput(input);
    Window w;
    QVERIFY(w.window.openFile(path));
    w.window.setConcentrationInput(input);

    const auto matches = [](const QString& pattern, const QString& text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
            .match(text)
            .hasMatch();
    };
    const QStringList equivalence = w.lines("equivalencePoints");
    QCOMPARE(equivalence.size(), 1);
    QVERIFY2(matches(volume + ' ' + unit + R"(, pH \d+\.\d\d)", equivalence.constFirst()),
        qPrintable(equivalence.constFirst()));
    const QStringList gran = w.lines("gran");
    QVERIFY2(matches(volume + ' ' + unit + R"(, r² \d\.\d{4})", gran.constFirst()),
        qPrintable(gran.constFirst()));
    const QString concentration
        = w.window.findChild<QLabel*>(QStringLiteral("concentration"))->text();
    QVERIFY2(concentration.startsWith("Analyte concentration: 0.1"), qPrintable(concentration));
    QCOMPARE(concentration, ml.window.findChild<QLabel*>(QStringLiteral("concentration"))->text());
    QCOMPARE(w.plot()->xAxis->label(), "Volume (" + unit + ')');

    w.window.show();
    w.window.findChild<QTabWidget*>(QStringLiteral("views"))->setCurrentIndex(1);
    const auto* granPlot = w.window.findChild<QCustomPlot*>(QStringLiteral("granPlot"));
    QVERIFY(granPlot->isVisible());
    QCOMPARE(granPlot->xAxis->label(), "Volume (" + unit + ')');
    QVERIFY2(matches("Gran: " + volume + ' ' + unit, granPlot->graph(2)->name()),
        qPrintable(granPlot->graph(2)->name()));
    // The Gran function's values in millimoles, whatever the unit of the volumes.
    ml.window.show();
    ml.window.findChild<QTabWidget*>(QStringLiteral("views"))->setCurrentIndex(1);
    const auto* mlGranPlot = ml.window.findChild<QCustomPlot*>(QStringLiteral("granPlot"));
    QCOMPARE(granPlot->yAxis->label(), mlGranPlot->yAxis->label());

    const QString exported = m_dir->filePath(QStringLiteral("points.csv"));
    QVERIFY(w.window.exportCsv(exported));
    QVERIFY(fileBytes(exported).startsWith("volume_" + unit.toUtf8() + ",pH\n"));
}

QTEST_MAIN(TestCurveResults)
#include "tst_curveresults.moc"
