// SPDX-License-Identifier: MIT
#include "keptinputs.h"
#include "studenttitrations.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestKeptInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void followTheTitration_data();
    void followTheTitration();
    void olderVersionsRows();
    void equalPointsKeepTheirPlace();
    void emptyInputsRemoveTheFile();
    void takenInFollowsTheTitration_data();
    void takenInFollowsTheTitration();
    void onlyTakenInIsKept();

private:
    std::unique_ptr<QSettings> m_settings;
    QTemporaryDir m_dir;
};

void TestKeptInputs::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = std::make_unique<QSettings>(m_dir.filePath("settings.ini"), QSettings::IniFormat);
    m_settings->clear();
}

// Anna's inputs were kept with row 21 left out (a typo) and row 5; then the file at the path
// holds other points.
void TestKeptInputs::followTheTitration_data()
{
    QTest::addColumn<QList<Point>>("now");
    QTest::addColumn<bool>("same");
    QTest::addColumn<QList<int>>("excluded"); // the rows left out now

    const QList<Point> anna = annasPoints();
    QTest::newRow("the same file") << anna << true << QList<int> { 5, 21 };
    QList<Point> grown = anna;
    grown << Point { 30, 12.1 } << Point { 31, 12.2 };
    QTest::newRow("more points after them") << grown << true << QList<int> { 5, 21 };
    QTest::newRow("the next student's at the same path")
        << nextStudentsPoints() << false << QList<int> {};
    QList<Point> inserted = anna;
    inserted.insert(10, Point { 9.5, 3.97 });
    inserted.insert(3, Point { 2.5, 3.27 });
    QTest::newRow("points inserted before the excluded ones")
        << inserted << true << QList<int> { 6, 23 };
    QList<Point> corrected = anna;
    corrected[20].volume = 20.5; // row 21's volume corrected: no longer the point left out
    QTest::newRow("the excluded point's volume corrected") << corrected << true << QList<int> { 5 };
    QList<Point> correctedAndMoved = corrected;
    correctedAndMoved.insert(15, Point { 14.5, 4.47 });
    QTest::newRow("corrected, and a point added before it: the new row 21 is used")
        << correctedAndMoved << true << QList<int> { 5 };
    QList<Point> removed = anna;
    removed.removeAt(2);
    QTest::newRow("a point removed before them") << removed << true << QList<int> { 4, 20 };
    QTest::newRow("only the first points") << anna.mid(0, 10) << false << QList<int> {};
    QList<Point> many = anna;
    for (int i : { 1, 7, 12, 18 })
        many[i].ph += 0.5;
    QTest::newRow("four points of thirty changed") << many << false << QList<int> {};
}

void TestKeptInputs::followTheTitration()
{
    QFETCH(QList<Point>, now);
    QFETCH(bool, same);
    QFETCH(QList<int>, excluded);
    const QString path = m_dir.filePath("data.txt");
    FileInputs anna;
    anna.sampleName = QStringLiteral("Anna vinegar");
    anna.operatorName = QStringLiteral("Anna");
    anna.titrantMolPerL = 0.1;
    anna.sampleMl = 25;
    anna.excludedRows = { 5, 21 };
    saveKeptInputs(*m_settings, path, { annasPoints() }, anna);
    m_settings->sync();

    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    const KeptInputs kept = loadKeptInputs(reread, path, { now });
    QCOMPARE(kept.titration, same ? KeptInputs::Titration::Same : KeptInputs::Titration::New);
    FileInputs expected = same ? anna : FileInputs {};
    expected.excludedRows = excluded;
    QCOMPARE(kept.inputs, expected);
}

// An older version kept rows without the points: they are taken as they were, and kept as points
// from then on.
void TestKeptInputs::olderVersionsRows()
{
    const QString path = m_dir.filePath("data.txt");
    FileInputs old;
    old.operatorName = QStringLiteral("Ben");
    old.excludedRows = { 4 };
    saveFileInputs(*m_settings, path, old);
    KeptInputs kept = loadKeptInputs(*m_settings, path, { annasPoints() });
    QCOMPARE(kept.titration, KeptInputs::Titration::Same);
    QCOMPARE(kept.inputs, old);

    saveKeptInputs(*m_settings, path, { annasPoints() }, kept.inputs);
    QList<Point> inserted = annasPoints();
    inserted.prepend(Point { 0, 2.9 });
    kept = loadKeptInputs(*m_settings, path, { inserted });
    QCOMPARE(kept.inputs.excludedRows, QList<int> { 5 });
    QCOMPARE(loadKeptInputs(*m_settings, m_dir.filePath("other.txt"), { inserted }).titration,
        KeptInputs::Titration::NoneKept);
}

// Of points recorded twice alike, the one left out stays the one left out, in each run.
void TestKeptInputs::equalPointsKeepTheirPlace()
{
    const QList<Point> first { { 0, 3 }, { 1, 4 }, { 1, 4 }, { 2, 5 }, { 1, 4 } };
    const QList<Point> second { { 0, 2 }, { 5, 9 } };
    const RunPoints runs { first, second };
    const QMap<int, QList<int>> rows { { 0, { 3 } }, { 1, { 2 } } };
    const QList<KeptPoint> kept = keptPoints(runs, rows);
    QCOMPARE(kept, (QList<KeptPoint> { { 0, 1, 4, 1 }, { 1, 5, 9, 0 } }));
    QCOMPARE(rowsOfKeptPoints(runs, kept), rows);
    // The first of the equal points removed: the one left out is now the first of them.
    RunPoints edited = runs;
    edited[0].removeAt(1);
    QCOMPARE(
        rowsOfKeptPoints(edited, kept), (QMap<int, QList<int>> { { 0, { 4 } }, { 1, { 2 } } }));
}

void TestKeptInputs::emptyInputsRemoveTheFile()
{
    const QString path = m_dir.filePath("data.txt");
    FileInputs inputs;
    inputs.excludedRows = { 2 };
    saveKeptInputs(*m_settings, path, { annasPoints() }, inputs);
    QCOMPARE(loadKeptInputs(*m_settings, path, { annasPoints() }).inputs, inputs);
    saveKeptInputs(*m_settings, path, { annasPoints() }, {});
    QVERIFY(m_settings->allKeys().isEmpty());
}

// Anna took in row 9 (a doubtful point left out by default) and left out row 21; then the file at
// the path holds other points. The point taken in follows the point, as one left out does.
void TestKeptInputs::takenInFollowsTheTitration_data()
{
    QTest::addColumn<QList<Point>>("now");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<int>>("included");

    const QList<Point> anna = annasPoints();
    QTest::newRow("the same file") << anna << QList<int> { 21 } << QList<int> { 9 };
    QList<Point> inserted = anna;
    inserted.insert(4, Point { 3.5, 3.37 });
    QTest::newRow("a point inserted before it: taken in at its new row")
        << inserted << QList<int> { 22 } << QList<int> { 10 };
    QList<Point> corrected = anna;
    corrected[8].ph = 3.85; // row 9's reading corrected: no longer the point taken in
    QTest::newRow("the point taken in corrected: dropped")
        << corrected << QList<int> { 21 } << QList<int> {};
    QTest::newRow("the next student's at the same path")
        << nextStudentsPoints() << QList<int> {} << QList<int> {};
}

void TestKeptInputs::takenInFollowsTheTitration()
{
    QFETCH(QList<Point>, now);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<int>, included);
    const QString path = m_dir.filePath("data.txt");
    FileInputs anna;
    anna.operatorName = QStringLiteral("Anna");
    anna.excludedRows = { 21 };
    anna.includedRows = { { 0, { 9 } } };
    saveKeptInputs(*m_settings, path, { annasPoints() }, anna);
    m_settings->sync();

    QSettings reread(m_settings->fileName(), QSettings::IniFormat);
    const KeptInputs kept = loadKeptInputs(reread, path, { now });
    QCOMPARE(kept.inputs.excludedRows, excluded);
    const QMap<int, QList<int>> byRun
        = included.isEmpty() ? QMap<int, QList<int>> {} : QMap<int, QList<int>> { { 0, included } };
    QCOMPARE(kept.inputs.includedRows, byRun);
}

// Points taken in alone keep the file's group, in a run of their own, under a key that an older
// version leaves alone; without it (kept by an older version) nothing is taken in.
void TestKeptInputs::onlyTakenInIsKept()
{
    const QString path = m_dir.filePath("data.txt");
    const RunPoints runs { annasPoints(), nextStudentsPoints() };
    FileInputs inputs;
    inputs.includedRows = { { 1, { 3, 9 } } };
    saveKeptInputs(*m_settings, path, runs, inputs);
    const KeptInputs kept = loadKeptInputs(*m_settings, path, runs);
    QCOMPARE(kept.titration, KeptInputs::Titration::Same);
    QCOMPARE(kept.inputs, inputs);
    QCOMPARE(loadFileInputs(*m_settings, path), FileInputs {});
    QCOMPARE(fileExclusions(kept, {}).included, inputs.includedRows);
    QCOMPARE(fileExclusions(kept, {}, false).included, (QMap<int, QList<int>> {}));

    const QString key = fileInputsGroup(path) + QStringLiteral("/includedPoints");
    QVERIFY(m_settings->contains(key));
    m_settings->remove(key);
    QCOMPARE(loadKeptInputs(*m_settings, path, runs).inputs, FileInputs {});
    saveKeptInputs(*m_settings, path, runs, {});
    QVERIFY(m_settings->allKeys().isEmpty());
    // Without their points, rows taken in are not stored at all.
    saveFileInputs(*m_settings, path, inputs);
    QVERIFY(m_settings->allKeys().isEmpty());
}

QTEST_GUILESS_MAIN(TestKeptInputs)
#include "tst_keptinputs.moc"
