// SPDX-License-Identifier: MIT
// The curve's document state without a window: the runs shown, their analyses and the points left
// out of them with the undo; inputs and points left out that follow the titration, and their
// persistence.
#include "curvesession.h"
#include "stepcurve.h"
#include "studenttitrations.h"
#include "titrationshape.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A change of the points left out, as the window makes it.
struct ExclusionStep
{
    enum Kind { LeaveOut, TakeIn, Undo, Restore } kind;
    int shown = 0; // the run shown
    int row = 0;
};
using ExclusionSteps = QList<ExclusionStep>;
using RowsByRun = QMap<int, QList<int>>;

PointTable tableOf(const QList<Point>& points)
{
    PointTable table;
    table.points = points;
    return table;
}

// Two runs shown, the second a file's added beside the first: its exclusion's run is its key.
constexpr int kSecondRunKey = 100;
// The first run: a jump at 25 mL with a pH read at 26 mL before the meter settled (row 7).
constexpr int kWrongRow = 7;
QList<Point> firstRun()
{
    QList<Point> points = stepCurve(25);
    points.insert(kWrongRow - 1, { 26, 3 });
    return points;
}

// Anna's titration with a wild reading at row 9, a doubtful point.
constexpr int kDoubtfulRow = 9;
QList<Point> annasWithWildReading()
{
    QList<Point> points = annasPoints();
    points[kDoubtfulRow - 1].ph = 6.5;
    return points;
}

} // namespace

Q_DECLARE_METATYPE(ExclusionStep)

class TestCurveSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void reopened_data();
    void reopened();
    void reloadedWhileShown_data();
    void reloadedWhileShown();
    void writesInBatches();
    void failureToKeepShownOnce();
    void keepsTheFilesLastUsed();
    void pointsLeftOutOfTheRunsShown_data();
    void pointsLeftOutOfTheRunsShown();
    void doubtfulPointTakenIn_data();
    void doubtfulPointTakenIn();

private:
    CurveSession::SettingsFactory settingsAt(const QString& file) const
    {
        return [file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); };
    }
    CurveSession::SettingsFactory settings() const { return settingsAt(m_dir->filePath("s.ini")); }
    QString dataFile() const { return m_dir->filePath("data.txt"); }
    // Anna's inputs for data.txt, row 21 (a typo) left out, written.
    FileInputs keepAnnas();
    // data.txt opened holding `points` as the window opens it: the choices kept restored, the
    // doubtful points left out by default; the user's choices kept as the window keeps them.
    void openAsWindow(CurveSession& session, const QList<Point>& points) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCurveSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

FileInputs TestCurveSession::keepAnnas()
{
    CurveSession session(settings());
    FileInputs anna = session.openFile(dataFile(), { annasPoints() });
    anna.sampleName = QStringLiteral("Anna vinegar");
    anna.operatorName = QStringLiteral("Anna");
    anna.titrantMolPerL = 0.1;
    session.setDescription(dataFile(), anna);
    session.setExcludedRows(dataFile(), { { 0, { 21 } } });
    anna.excludedRows = { 21 };
    return anna;
}

// data.txt opened again holding other points.
void TestCurveSession::reopened_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QList<int>>("excluded");

    QTest::newRow("the same file") << annasPoints() << true << QList<int> { 21 };
    QList<Point> grown = annasPoints();
    grown.append({ 30, 12.2 });
    QTest::newRow("the logger saved again after more points") << grown << true << QList<int> { 21 };
    QTest::newRow("the next student's file") << nextStudentsPoints() << false << QList<int> {};
    QList<Point> inserted = annasPoints();
    inserted.insert(4, { 3.5, 3.37 });
    QTest::newRow("a row inserted before the point left out")
        << inserted << true << QList<int> { 22 };
    QList<Point> corrected = annasPoints();
    corrected[20].volume = 20.5;
    QTest::newRow("the typo corrected") << corrected << true << QList<int> {};
}

void TestCurveSession::reopened()
{
    QFETCH(QList<Point>, points);
    QFETCH(bool, kept);
    QFETCH(QList<int>, excluded);
    const FileInputs anna = keepAnnas();
    FileInputs expected = kept ? anna : FileInputs {};
    expected.excludedRows = excluded;

    CurveSession session(settings());
    QSignalSpy messages(&session, &CurveSession::message);
    QCOMPARE(session.openFile(dataFile(), { points }), expected);
    QCOMPARE(messages.size(), kept ? 0 : 1);
    if (!kept)
        QCOMPARE(messages.at(0).at(0).toString(),
            QStringLiteral("data.txt holds a new titration: inputs start empty"));
}

// The file changes while it is shown: the point left out follows the point.
void TestCurveSession::reloadedWhileShown_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<bool>("newTitration");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<int>>("marked"); // the rows the file now marks left out

    QList<Point> corrected = annasPoints();
    corrected[20].volume = 20.5;
    corrected.insert(10, { 9.5, 3.95 });
    QTest::newRow("typo corrected and a point added before it: the new row 21 is used")
        << corrected << false << QList<int> {} << QList<int> {};
    QList<Point> inserted = annasPoints();
    inserted.insert(0, { 0, 2.9 });
    QTest::newRow("a point added at the start")
        << inserted << false << QList<int> { 22 } << QList<int> {};
    QTest::newRow("the next student's")
        << nextStudentsPoints() << true << QList<int> {} << QList<int> {};
    QTest::newRow("the window's export of the same titration: what is kept stays")
        << annasPoints() << false << QList<int> { 21 } << QList<int> { 3 };
    QTest::newRow("the export of the next student's: its marks")
        << nextStudentsPoints() << true << QList<int> { 3 } << QList<int> { 3 };
}

void TestCurveSession::reloadedWhileShown()
{
    QFETCH(QList<Point>, points);
    QFETCH(bool, newTitration);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<int>, marked);
    keepAnnas();
    CurveSession session(settings());
    QCOMPARE(session.openFile(dataFile(), { annasPoints() }).excludedRows, QList<int> { 21 });
    bool isNew = false;
    const QMap<int, QList<int>> rows = session.reloadFile(dataFile(), { points }, &isNew,
        marked.isEmpty() ? QMap<int, QList<int>> {} : QMap<int, QList<int>> { { 0, marked } });
    QCOMPARE(isNew, newTitration);
    QCOMPARE(rows.value(0), excluded);
    QCOMPARE(session.inputsOf(dataFile()).sampleName,
        newTitration ? QString() : QStringLiteral("Anna vinegar"));
    session.flush();
    // Kept as the file now is.
    CurveSession again(settings());
    QCOMPARE(again.openFile(dataFile(), { points }).excludedRows, excluded);
}

// Typing writes nothing at once; the changes are written together within a second, or when the
// session goes.
void TestCurveSession::writesInBatches()
{
    const QString file = m_dir->filePath("s.ini");
    CurveSession session(settings());
    FileInputs inputs = session.openFile(dataFile(), { annasPoints() });
    for (const QChar c : QStringLiteral("Vinegar, bottle 3")) {
        inputs.sampleName += c;
        session.setDescription(dataFile(), inputs);
    }
    QVERIFY(session.hasPendingWrites());
    QVERIFY(!QFile::exists(file));
    QTRY_VERIFY_WITH_TIMEOUT(!session.hasPendingWrites(), 3000);
    QSettings written(file, QSettings::IniFormat);
    QCOMPARE(loadKeptInputs(written, dataFile(), { annasPoints() }).inputs.sampleName,
        inputs.sampleName);
}

// Settings that cannot be written (their folder is a file): said once, with the file's name.
void TestCurveSession::failureToKeepShownOnce()
{
    QFile blocker(m_dir->filePath("config"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = m_dir->filePath("config/s.ini");
    CurveSession session(settingsAt(file));
    QSignalSpy messages(&session, &CurveSession::message);
    FileInputs inputs = session.openFile(dataFile(), { annasPoints() });
    for (const QString& name : { QStringLiteral("A"), QStringLiteral("Ab") }) {
        inputs.sampleName = name;
        session.setDescription(dataFile(), inputs);
        session.flush();
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(),
        QStringLiteral("Could not keep the inputs: %1 cannot be written").arg(file));
}

// Of many files kept (by an older version, which noted no use), the files last used stay.
void TestCurveSession::keepsTheFilesLastUsed()
{
    {
        QSettings old(m_dir->filePath("s.ini"), QSettings::IniFormat);
        FileInputs inputs;
        inputs.operatorName = QStringLiteral("Ben");
        for (int i = 0; i < CurveSession::kKeptFiles + 5; ++i)
            saveFileInputs(old, m_dir->filePath(QStringLiteral("old%1.txt").arg(i)), inputs);
    }
    keepAnnas();
    QSettings kept(m_dir->filePath("s.ini"), QSettings::IniFormat);
    kept.beginGroup(QStringLiteral("files"));
    QCOMPARE(kept.childGroups().size(), CurveSession::kKeptFiles);
    kept.endGroup();
    QCOMPARE(loadKeptInputs(kept, dataFile(), { annasPoints() }).inputs.sampleName,
        QStringLiteral("Anna vinegar"));
}

void TestCurveSession::pointsLeftOutOfTheRunsShown_data()
{
    QTest::addColumn<ExclusionSteps>("steps");
    QTest::addColumn<QList<double>>("volumes"); // each run's first equivalence volume
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<int>("changes"); // exclusionChanged signals
    QTest::addColumn<RowsByRun>("chosen");

    using S = ExclusionStep;
    const double spoilt = analyseRun(tableOf(firstRun()), firstRun(), std::nullopt)
                              .equivalencePoints.value(0)
                              .volume;
    QVERIFY(std::abs(spoilt - 25) > 0.01);
    using Chosen = RowsByRun;
    QTest::newRow("none left out")
        << ExclusionSteps {} << QList<double> { spoilt, 20 } << false << 0 << Chosen {};
    QTest::newRow("the wrong point left out")
        << ExclusionSteps { { S::LeaveOut, 0, kWrongRow } } << QList<double> { 25, 20 } << true << 1
        << Chosen { { 0, { kWrongRow } } };
    QTest::newRow("a point of the second run, by its key")
        << ExclusionSteps { { S::LeaveOut, 1, 3 } } << QList<double> { spoilt, 20 } << true << 1
        << Chosen { { kSecondRunKey, { 3 } } };
    QTest::newRow("left out, then undone")
        << ExclusionSteps { { S::LeaveOut, 0, kWrongRow }, { S::Undo } }
        << QList<double> { spoilt, 20 } << false << 2 << Chosen {};
    QTest::newRow("left out and taken in, the taking in undone") << ExclusionSteps {
        { S::LeaveOut, 0, kWrongRow }, { S::TakeIn, 0, kWrongRow }, { S::Undo }
    } << QList<double> { 25, 20 } << true << 3 << Chosen { { 0, { kWrongRow } } };
    QTest::newRow("nothing to undo") << ExclusionSteps { { S::Undo } }
                                     << QList<double> { spoilt, 20 } << false << 0 << Chosen {};
    QTest::newRow("restored as kept: nothing to undo, no change signalled")
        << ExclusionSteps { { S::Restore, 0, kWrongRow } } << QList<double> { 25, 20 } << false << 0
        << Chosen { { 0, { kWrongRow } } };
}

// The analyses follow every change of the points left out, each run's points left out of its
// own exclusion's run.
void TestCurveSession::pointsLeftOutOfTheRunsShown()
{
    QFETCH(ExclusionSteps, steps);
    QFETCH(QList<double>, volumes);
    QFETCH(bool, canUndo);
    QFETCH(int, changes);
    QFETCH(RowsByRun, chosen);

    CurveSession session(settings());
    QSignalSpy changed(&session, &CurveSession::exclusionChanged);
    const QList<Run> runs { { QStringLiteral("a"), tableOf(firstRun()) },
        { QStringLiteral("b"), tableOf(stepCurve(20)) } };
    const QList<int> keys { 0, kSecondRunKey };
    session.showRuns(runs, keys, {}, std::nullopt);
    for (const ExclusionStep& step : steps) {
        switch (step.kind) {
        case ExclusionStep::LeaveOut:
        case ExclusionStep::TakeIn:
            session.setExcluded(step.row, step.kind == ExclusionStep::LeaveOut, keys[step.shown]);
            break;
        case ExclusionStep::Undo:
            session.undoExclusion();
            break;
        case ExclusionStep::Restore:
            session.restoreExclusions({ { keys[step.shown], { step.row } } });
            session.analyse(std::nullopt);
            break;
        }
    }
    QCOMPARE(session.analyses().size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const double found = session.analyses()[i].equivalencePoints.value(0).volume;
        QVERIFY2(std::abs(found - volumes[i]) < 1e-9, qPrintable(QString::number(found)));
    }
    QCOMPARE(session.exclusion().canUndo(), canUndo);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(session.exclusion().chosenExclusions(), chosen);
    QCOMPARE(session.runs().size(), runs.size());
}

void TestCurveSession::openAsWindow(CurveSession& session, const QList<Point>& points) const
{
    const FileInputs kept = session.openFile(dataFile(), { points });
    session.restoreExclusions(excludedRowsByRun(kept), kept.includedRows);
    QSet<int> doubtful;
    for (const DoubtfulPoint& point : doubtfulPoints(tableOf(points)))
        doubtful.insert(int(point.index) + 1);
    session.setLeftOutByDefault({ { 0, doubtful } });
    session.showRuns({ Run { QString(), tableOf(points) } }, { 0 }, {}, std::nullopt);
    connect(&session, &CurveSession::exclusionChanged, &session, [this, &session] {
        session.setExcludedRows(dataFile(), session.exclusion().chosenExclusions());
        session.setIncludedRows(dataFile(), session.exclusion().chosenInclusions());
    });
}

// The user takes in the doubtful row 9 (Use); then data.txt is opened again, or reloaded while
// shown, holding other points. The choice follows the point, as a point left out does.
void TestCurveSession::doubtfulPointTakenIn_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<bool>("reloaded"); // while shown, before it is opened again
    QTest::addColumn<int>("row"); // the row taken in now; 0: none

    const QList<Point> wild = annasWithWildReading();
    QList<Point> inserted = wild;
    inserted.insert(4, { 3.5, 3.35 });
    QList<Point> corrected = annasPoints();
    QTest::newRow("opened again") << wild << false << kDoubtfulRow;
    QTest::newRow("opened again, a point inserted before it")
        << inserted << false << kDoubtfulRow + 1;
    QTest::newRow("opened again, the reading corrected: dropped") << corrected << false << 0;
    QTest::newRow("reloaded, a point inserted before it") << inserted << true << kDoubtfulRow + 1;
    QTest::newRow("reloaded, the reading corrected: dropped") << corrected << true << 0;
    QTest::newRow("reloaded, the next student's") << nextStudentsPoints() << true << 0;
}

void TestCurveSession::doubtfulPointTakenIn()
{
    QFETCH(QList<Point>, points);
    QFETCH(bool, reloaded);
    QFETCH(int, row);
    const QMap<int, QList<int>> expected
        = row == 0 ? QMap<int, QList<int>> {} : QMap<int, QList<int>> { { 0, { row } } };
    {
        CurveSession session(settings());
        openAsWindow(session, annasWithWildReading());
        QVERIFY(session.exclusion().isExcluded(kDoubtfulRow));
        session.setExcluded(kDoubtfulRow, false, 0);
        QCOMPARE(
            session.inputsOf(dataFile()).includedRows, (RowsByRun { { 0, { kDoubtfulRow } } }));
        if (reloaded) {
            session.reloadFile(dataFile(), { points });
            QCOMPARE(session.inputsOf(dataFile()).includedRows, expected);
        }
    }
    CurveSession again(settings());
    openAsWindow(again, points);
    QCOMPARE(again.inputsOf(dataFile()).includedRows, expected);
    if (row != 0) {
        const QList<DoubtfulPoint> doubtful = doubtfulPoints(tableOf(points));
        QVERIFY(std::any_of(doubtful.cbegin(), doubtful.cend(),
            [row](const DoubtfulPoint& point) { return point.index == row - 1; }));
        QVERIFY(!again.exclusion().isExcluded(row));
        QCOMPARE(again.exclusion().chosenInclusions(), expected);
    }
    QVERIFY(!again.exclusion().canUndo()); // restored, as points left out are
}

QTEST_GUILESS_MAIN(TestCurveSession)
#include "tst_curvesession.moc"
