// SPDX-License-Identifier: MIT
#include "fileinputs.h"
#include "pointexclusion.h"
#include "storedexclusion.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One step of a session: the user leaves a row of a run out ('-'), takes it in ('+'), toggles it
// ('~'), or undoes the last change ('u', row and run unused).
struct Step
{
    // The defaults let a table row leave out trailing values: { '-', 3 } means run 0, and { 'u' }
    // needs neither row nor run.
    char action = '-';
    int row = 0;
    int run = 0;
};

// Replays the steps in order on the given exclusion, on top of whatever defaults, choices and
// history it already holds.
void apply(PointExclusion& exclusion, const QList<Step>& steps)
{
    for (const Step& step : steps) {
        switch (step.action) {
        case '-':
            exclusion.setExcluded(step.row, true, step.run);
            break;
        case '+':
            exclusion.setExcluded(step.row, false, step.run);
            break;
        case '~':
            exclusion.toggle(step.row, step.run);
            break;
        // Any other character undoes, not just 'u'. The result of undo() is dropped, so a session
        // may hold more undos than changes.
        default:
            exclusion.undo();
        }
    }
}

using RowsByRun = QMap<int, QList<int>>;

} // namespace

// Lets lists of these types travel through the test data columns. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(LeftOutPoint)

class TestPointExclusion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void session_data();
    void session();
    void usedPoints_data();
    void usedPoints();
    void runs_data();
    void runs();
    void leftOutPoints_data();
    void leftOutPoints();
    void storedWithTheFile_data();
    void storedWithTheFile();
    void takenIn_data();
    void takenIn();
};

// Each row gives the rows left out by default, the user's steps, and what must hold afterwards:
// the rows left out and whether a change remains to be undone.
void TestPointExclusion::session_data()
{
    QTest::addColumn<QList<int>>("defaults");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QList<int>>("excluded"); // of rows 1 … 6
    QTest::addColumn<bool>("canUndo");

    QTest::newRow("nothing") << QList<int> {} << QList<Step> {} << QList<int> {} << false;
    QTest::newRow("left out by default")
        << QList<int> { 2, 5 } << QList<Step> {} << QList<int> { 2, 5 } << false;
    QTest::newRow("taken back in")
        << QList<int> { 2, 5 } << QList<Step> { { '+', 5 } } << QList<int> { 2 } << true;
    // Undo returns row 5 to its default, left out, and empties the history again.
    QTest::newRow("taken in, undone")
        << QList<int> { 2, 5 } << QList<Step> { { '+', 5 }, { 'u', 0 } } << QList<int> { 2, 5 }
        << false;
    QTest::newRow("left out by the user")
        << QList<int> {} << QList<Step> { { '-', 3 } } << QList<int> { 3 } << true;
    // Row 2 is already out and row 4 already in, so neither step may enter the history; otherwise
    // the user could undo without seeing any effect.
    QTest::newRow("a change that changes nothing is no change")
        << QList<int> { 2 } << QList<Step> { { '-', 2 }, { '+', 4 } } << QList<int> { 2 } << false;
    // The toggle takes row 1 back in and the undo reverses just that, giving 1 and 3. The first
    // two changes can still be undone.
    QTest::newRow("undo goes back one change at a time")
        << QList<int> {} << QList<Step> { { '-', 1 }, { '-', 3 }, { '~', 1 }, { 'u', 0 } }
        << QList<int> { 1, 3 } << true;
    // The steps give {1,6}, {1}, {1,6}; the undos then give {1}, {1,6}, {6}. The fourth undo finds
    // an empty history and must change nothing.
    QTest::newRow("every change undone") << QList<int> { 6 }
                                         << QList<Step> { { '-', 1 }, { '~', 6 }, { '~', 6 },
                                                { 'u', 0 }, { 'u', 0 }, { 'u', 0 }, { 'u', 0 } }
                                         << QList<int> { 6 } << false;
    // The rows end as they began, but both toggles stay in the history: undo depends on changes
    // made, not on a difference from the start.
    QTest::newRow("toggled twice")
        << QList<int> {} << QList<Step> { { '~', 4 }, { '~', 4 } } << QList<int> {} << true;
}

// After the row's own steps, the same object goes on to a change of defaults and a clear, so the
// order of these checks matters.
void TestPointExclusion::session()
{
    QFETCH(QList<int>, defaults);
    QFETCH(QList<Step>, steps);
    QFETCH(QList<int>, excluded);
    QFETCH(bool, canUndo);

    PointExclusion exclusion;
    exclusion.setLeftOutByDefault(QSet<int>(defaults.cbegin(), defaults.cend()));
    apply(exclusion, steps);
    // excludedRows picks the left-out rows from the candidates it is given; rows that are not
    // passed in do not show up.
    QCOMPARE(exclusion.excludedRows({ 1, 2, 3, 4, 5, 6 }), excluded);
    QCOMPARE(exclusion.canUndo(), canUndo);
    // undo() reports whether it took something back, which must agree with canUndo() just before.
    // The call also uses up one change, so the state compared above no longer holds below.
    QCOMPARE(exclusion.undo(), canUndo);

    // New defaults (a further point recorded) keep the user's choices.
    exclusion.setLeftOutByDefault({ 1, 2, 3, 4, 5, 6 });
    // Row 6 has just become a default, so taking it in is a choice of the user against the
    // default.
    exclusion.setExcluded(6, false);
    QVERIFY(!exclusion.isExcluded(6));
    exclusion.setLeftOutByDefault({ 7 });
    QVERIFY(!exclusion.isExcluded(6) && exclusion.isExcluded(7));

    // Clearing must drop the defaults as well as the choices and the history: row 7, left out only
    // by default, is among the rows asked for next.
    exclusion.clear();
    QCOMPARE(exclusion.excludedRows({ 1, 2, 3, 4, 5, 6, 7 }), QList<int>());
    QVERIFY(!exclusion.canUndo());
}

// The rows list gives the table row of each point by position; excluded holds table rows, not
// positions.
void TestPointExclusion::usedPoints_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<Point>>("used");

    // The same points that usedPoints() passes in, here as the expected result when nothing is
    // removed. Rows 1, 3 and 4 belong to them in this order, so leaving out row 3 removes the
    // second point, { 1, 4 }.
    const QList<Point> points { { 0, 3 }, { 1, 4 }, { 2, 5 } };
    // A skipped row between them: the points' rows are not their positions.
    QTest::newRow("table rows") << QList<int> { 1, 3, 4 } << QList<int> { 3 }
                                << QList<Point> { { 0, 3 }, { 2, 5 } };
    // No point has row 2, so the choice matches nothing. Treating it as a position would wrongly
    // drop a point.
    QTest::newRow("a row that is no point") << QList<int> { 1, 3, 4 } << QList<int> { 2 } << points;
    // With an empty rows list the point at position i counts as row i + 1, so row 2 is the middle
    // point.
    QTest::newRow("numbered in order without rows")
        << QList<int> {} << QList<int> { 2 } << QList<Point> { { 0, 3 }, { 2, 5 } };
    QTest::newRow("all left out") << QList<int> { 1, 3, 4 } << QList<int> { 1, 3, 4 }
                                  << QList<Point> {};
}

void TestPointExclusion::usedPoints()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<Point>, used);

    PointExclusion exclusion;
    for (const int row : std::as_const(excluded))
        exclusion.setExcluded(row, true);
    // The leading :: reaches the free function; inside the class the plain name would find this
    // test slot instead.
    QCOMPARE(::usedPoints({ { 0, 3 }, { 1, 4 }, { 2, 5 } }, rows, exclusion), used);
}

// The runs of a file side by side: a choice in one leaves the others alone, undo takes back the
// last change whichever its run, and the user's choices come back as they were stored.
void TestPointExclusion::runs_data()
{
    QTest::addColumn<QList<int>>("defaults");
    QTest::addColumn<QList<Step>>("steps");
    // A run without left-out rows has no entry in the map.
    QTest::addColumn<RowsByRun>("excluded"); // of rows 1 … 6 in runs 0 … 2
    QTest::addColumn<RowsByRun>("chosen");

    QTest::newRow("one run's choice") << QList<int> {} << QList<Step> { { '-', 3, 1 } }
                                      << RowsByRun { { 1, { 3 } } } << RowsByRun { { 1, { 3 } } };
    // Taking row 4 back into run 0 leaves its twin in run 2 alone. Run 0 must then vanish from the
    // chosen map: an entry with an empty list would not compare equal.
    QTest::newRow("the same row in two runs")
        << QList<int> {} << QList<Step> { { '-', 4, 0 }, { '-', 4, 2 }, { '+', 4, 0 } }
        << RowsByRun { { 2, { 4 } } } << RowsByRun { { 2, { 4 } } };
    QTest::newRow("undo in the order of the changes, across runs")
        << QList<int> {} << QList<Step> { { '-', 1, 0 }, { '-', 2, 1 }, { '-', 5, 0 }, { 'u' } }
        << RowsByRun { { 0, { 1 } }, { 1, { 2 } } } << RowsByRun { { 0, { 1 } }, { 1, { 2 } } };
    // Row 2 is out in run 0 but missing from the chosen rows, so defaults are not handed on as if
    // the user had picked them.
    QTest::newRow("defaults are the first run's, not chosen")
        << QList<int> { 2 } << QList<Step> { { '-', 6, 0 } } << RowsByRun { { 0, { 2, 6 } } }
        << RowsByRun { { 0, { 6 } } };
    QTest::newRow("chosen in increasing order")
        << QList<int> {} << QList<Step> { { '-', 5, 1 }, { '-', 1, 1 }, { '-', 3, 1 } }
        << RowsByRun { { 1, { 1, 3, 5 } } } << RowsByRun { { 1, { 1, 3, 5 } } };
    // chosenExclusions lists rows the user left out, not rows taken back in, so this choice leaves
    // no trace there.
    QTest::newRow("a default taken in is no exclusion")
        << QList<int> { 2 } << QList<Step> { { '+', 2, 0 } } << RowsByRun {} << RowsByRun {};
}

void TestPointExclusion::runs()
{
    QFETCH(QList<int>, defaults);
    QFETCH(QList<Step>, steps);
    // The alias is needed here: the comma in QMap<int, QList<int>> would split the macro's
    // arguments.
    QFETCH(RowsByRun, excluded);
    QFETCH(RowsByRun, chosen);

    PointExclusion exclusion;
    exclusion.setLeftOutByDefault(QSet<int>(defaults.cbegin(), defaults.cend()));
    apply(exclusion, steps);
    const QList<int> rows { 1, 2, 3, 4, 5, 6 };
    // Runs 0 to 2 are checked even when a run is not in the map; value() gives an empty list for
    // those.
    for (int run = 0; run < 3; ++run)
        QCOMPARE(exclusion.excludedRows(rows, run), excluded.value(run));
    QCOMPARE(exclusion.chosenExclusions(), chosen);

    // Restored, as when a file is opened again: the same points left out, nothing to undo.
    PointExclusion restored;
    restored.setExcluded(6, true, 2); // an earlier file's choice, forgotten
    // Restoring replaces rather than merges: row 6 of run 2 set above must be gone from the
    // choices, and its change from the history.
    restored.restoreChosenExclusions(chosen);
    QCOMPARE(restored.chosenExclusions(), chosen);
    QVERIFY(!restored.canUndo());
}

// The count is the number of points; rows and excluded work as for usedPoints. An expected entry
// holds the point's position from 0, its row, and the reason.
void TestPointExclusion::leftOutPoints_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<LeftOutPoint>>("leftOut");
    QTest::addColumn<QString>("describedAs");

    QTest::newRow("numbered in order")
        << 4 << QList<int> {} << QList<int> { 2, 4 }
        << QList<LeftOutPoint> { { 1, 2, "left out" }, { 3, 4, "left out" } }
        << "row 2: left out|row 4: left out";
    // Rows 5 and 6 sit at positions 1 and 2. Only row 5 has a reason in the hash that the test
    // passes, so row 6 falls back to "left out".
    QTest::newRow("by table row, with the row's reason")
        << 3 << QList<int> { 2, 5, 6 } << QList<int> { 5, 6 }
        << QList<LeftOutPoint> { { 1, 5, "recorded 8 s after the last reading" },
               { 2, 6, "left out" } }
        << "row 5: recorded 8 s after the last reading|row 6: left out";
    // Two points without a rows list are rows 1 and 2; the choice for row 3 must not yield an
    // entry for a point that does not exist.
    QTest::newRow("a row beyond the points")
        << 2 << QList<int> {} << QList<int> { 3 } << QList<LeftOutPoint> {} << QString();
}

void TestPointExclusion::leftOutPoints()
{
    QFETCH(int, count);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<LeftOutPoint>, leftOut);
    QFETCH(QString, describedAs);

    PointExclusion exclusion;
    for (const int row : std::as_const(excluded))
        exclusion.setExcluded(row, true, 1);
    // Passed for each table row, but it shows only where row 5 is left out; a reason by itself
    // does not leave a point out.
    const QHash<int, QString> reasons { { 5,
        QStringLiteral("recorded 8 s after the last reading") } };
    QCOMPARE(::leftOutPoints(count, rows, exclusion, 1, reasons), leftOut);
    // The same rows of another run are used.
    QVERIFY(::leftOutPoints(count, rows, exclusion, 0, reasons).isEmpty());
    // The descriptions come from the expected list, which equals the actual one by the comparison
    // above. Joining them with '|' fits them into one column, and an empty list joins to an empty
    // string.
    QStringList lines;
    for (const LeftOutPoint& point : std::as_const(leftOut))
        lines.append(point.describe());
    QCOMPARE(lines.join(QLatin1Char('|')), describedAs);
}

void TestPointExclusion::storedWithTheFile_data()
{
    QTest::addColumn<QString>("sampleName"); // stored before, by the sample's fields
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<RowsByRun>("stored");

    QTest::newRow("beside the sample's name")
        << QStringLiteral("Vinegar") << QList<Step> { { '-', 4 }, { '-', 2, 1 } }
        << RowsByRun { { 0, { 4 } }, { 1, { 2 } } };
    // The undo takes back row 9, the last change, so only row 4 may reach the settings.
    QTest::newRow("undone before it was stored")
        << QStringLiteral("Vinegar") << QList<Step> { { '-', 4 }, { '-', 9 }, { 'u' } }
        << RowsByRun { { 0, { 4 } } };
    // No exclusion remains, yet the sample's name must survive the storing.
    QTest::newRow("all taken back in")
        << QStringLiteral("Vinegar") << QList<Step> { { '-', 4 }, { '+', 4 } } << RowsByRun {};
    QTest::newRow("nothing else stored")
        << QString() << QList<Step> { { '~', 3, 2 } } << RowsByRun { { 2, { 3 } } };
    QTest::newRow("nothing at all") << QString() << QList<Step> {} << RowsByRun {};
}

void TestPointExclusion::storedWithTheFile()
{
    QFETCH(QString, sampleName);
    QFETCH(QList<Step>, steps);
    QFETCH(RowsByRun, stored);

    // Declared before the settings so that it is destroyed after them: QSettings may still write
    // its file when it goes, and the directory is deleted with this object.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // The data file itself is not created here; its path just tells which stored inputs belong to
    // it.
    const QString path = dir.filePath(QStringLiteral("class-a/data.txt"));
    FileInputs inputs;
    inputs.sampleName = sampleName;
    inputs.excludedRows = { 7 }; // stored earlier, then replaced by the window's choices
    saveFileInputs(settings, path, inputs);

    PointExclusion exclusion;
    restoreExclusion(settings, path, exclusion);
    // The stored excludedRows come back as choices in run 0. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    QCOMPARE(exclusion.chosenExclusions(), (RowsByRun { { 0, { 7 } } }));
    // Takes the earlier choice back, so row 7 must be missing from what is stored next. This is
    // itself a change in the history, beneath those of the steps.
    exclusion.setExcluded(7, false);
    apply(exclusion, steps);
    storeExclusion(settings, path, exclusion);
    // Writes pending changes to the ini file before a second QSettings object is opened on it.
    settings.sync();

    QSettings reread(settings.fileName(), QSettings::IniFormat);
    // Storing the exclusions must leave the other inputs of the same file as they were.
    QCOMPARE(loadFileInputs(reread, path).sampleName, sampleName);
    PointExclusion reopened;
    reopened.setExcluded(1, true); // the last file's choice
    restoreExclusion(reread, path, reopened);
    QCOMPARE(reopened.chosenExclusions(), stored);
    QVERIFY(!reopened.canUndo());
    // Another folder's file of the same name has its own.
    restoreExclusion(reread, dir.filePath(QStringLiteral("class-b/data.txt")), reopened);
    QCOMPARE(reopened.chosenExclusions(), RowsByRun {});
    // Nothing left to keep leaves nothing behind.
    reread.beginGroup(QStringLiteral("files"));
    // The group may be empty only when there is neither a name nor an exclusion. For "nothing at
    // all" this means that the entry saved with row 7 has been removed, not left with an empty
    // list.
    QCOMPARE(reread.childGroups().isEmpty(), sampleName.isEmpty() && stored.isEmpty());
}

// Rows 2 and 4 of run 0 are left out by default (doubtful points).
void TestPointExclusion::takenIn_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<RowsByRun>("included");

    QTest::newRow("none") << QList<Step> {} << RowsByRun {};
    QTest::newRow("a default taken in")
        << QList<Step> { { '+', 2, 0 } } << RowsByRun { { 0, { 2 } } };
    QTest::newRow("taken in, then undone")
        << QList<Step> { { '+', 2, 0 }, { 'u' } } << RowsByRun {};
    QTest::newRow("taken in, then left out again")
        << QList<Step> { { '+', 4, 0 }, { '-', 4, 0 } } << RowsByRun {};
    QTest::newRow("a point left out and taken back, in another run") << QList<Step> { { '-', 5, 1 },
        { '+', 5, 1 }, { '+', 4, 0 } } << RowsByRun { { 0, { 4 } }, { 1, { 5 } } };
    QTest::newRow("a used point ticked stays no choice")
        << QList<Step> { { '+', 3, 0 } } << RowsByRun {};
}

void TestPointExclusion::takenIn()
{
    QFETCH(QList<Step>, steps);
    QFETCH(RowsByRun, included);

    PointExclusion exclusion;
    exclusion.setLeftOutByDefault({ 2, 4 });
    apply(exclusion, steps);
    QCOMPARE(exclusion.chosenInclusions(), included);

    // Restored, as when a file is opened again: the same points used, nothing to undo.
    PointExclusion restored;
    restored.setLeftOutByDefault({ 2, 4 });
    restored.restoreChosenExclusions(exclusion.chosenExclusions(), included);
    const QList<int> rows { 1, 2, 3, 4, 5, 6 };
    for (int run = 0; run < 2; ++run)
        QCOMPARE(restored.excludedRows(rows, run), exclusion.excludedRows(rows, run));
    QCOMPARE(restored.chosenInclusions(), included);
    QVERIFY(!restored.canUndo());
    // A row both left out and taken in (--exclude of a row kept as taken in) is left out.
    restored.restoreChosenExclusions({ { 0, { 2 } } }, { { 0, { 2 } } });
    QVERIFY(restored.isExcluded(2));
}

QTEST_GUILESS_MAIN(TestPointExclusion)
#include "tst_pointexclusion.moc"
