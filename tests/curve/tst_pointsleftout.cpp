// SPDX-License-Identifier: MIT
#include "curvesession.h"
#include "curvewindow.h"
#include "curvewindowtesting.h"
#include "fileinputs.h"
#include "keptinputs.h"
#include "keptstore.h"
#include "pointstable.h"
#include "report.h"
#include "spreadsheetfiles.h"
#include "suiteexport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "qcustomplotinclude.h"

#include <memory>

namespace {

const QStringList kStrongAcidResult { QStringLiteral("25.00 mL, pH 7.00") };

// The strong acid with a reading typed at 24.95 mL that belongs further up the jump: it keeps to
// the curve's shape (so it is no doubtful point the program leaves out), but the equivalence point
// moves off 25.00 mL; the user leaves it out.
const QList<Point> kWithWrongPoint = { { 0, 2 }, { 10, 2 }, { 20, 2 }, { 24, 2 }, { 24.9, 2 },
    { 25.1, 12 }, { 24.95, 11 }, { 26, 12 }, { 30, 12 }, { 40, 12 }, { 50, 12 } };
constexpr int kWrongRow = 7;

// What the window keeps for the file, once its writes are made.
FileInputs keptFor(CurveWindow& window, const QString& path)
{
    window.session().flush();
    return loadKeptInputs(*openKeptInputs(), path, pointsOfRuns(readPointsFile(path).runs)).inputs;
}

struct Window
{
    Window()
    {
        window.resize(900, 700);
        window.show();
    }

    QStringList lines(const char* group) const { return resultLines(window, group); }
    PointsTable* table() const { return window.findChild<PointsTable*>(); }
    QComboBox* runs() const
    {
        return window.findChild<QWidget*>(QStringLiteral("runSelector"))->findChild<QComboBox*>();
    }
    // Chosen as the user does, from the keyboard.
    void chooseRun(int index) const
    {
        runs()->setFocus();
        while (runs()->currentIndex() != index)
            QTest::keyClick(runs(), runs()->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    void leaveOut(int row) const
    {
        table()->model()->setData(table()->model()->index(row - 1, PointsTableModel::UsedColumn),
            Qt::Unchecked, Qt::CheckStateRole);
    }
    QCustomPlot* plot() const { return window.findChild<QCustomPlot*>(QStringLiteral("plot")); }
    QAction* undo() const { return window.findChild<QAction*>(QStringLiteral("undoAction")); }
    QList<QPointF> leftOutDrawn() const
    {
        QList<QPointF> points;
        for (int i = 0; i < plot()->graphCount(); ++i) {
            if (plot()->graph(i)->name() != QLatin1String("Left out"))
                continue;
            for (const QCPGraphData& d : *plot()->graph(i)->data())
                points.append({ d.key, d.value });
        }
        return points;
    }
    QList<bool> used() const
    {
        QList<bool> out;
        const QAbstractItemModel* model = table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out.append(
                model->index(row, PointsTableModel::UsedColumn).data(Qt::CheckStateRole).toInt()
                == Qt::Checked);
        return out;
    }
    // Where the point at (volume, pH) is drawn.
    QPoint pixelOf(const Point& point) const
    {
        plot()->replot();
        return QPointF(
            plot()->xAxis->coordToPixel(point.volume), plot()->yAxis->coordToPixel(point.ph))
            .toPoint();
    }

    CurveWindow window;
};

QList<bool> usedExcept(qsizetype count, int row)
{
    QList<bool> used(count, true);
    if (row > 0)
        used[row - 1] = false;
    return used;
}

} // namespace

class TestPointsLeftOut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fileByTableAndPlot();
    void runsOfAFileKeptApart();
    void liveTableLeftOutInTheWindowOnly();
    void pointsMarkedExcludedInTheFile();
    void spreadsheetSaysWhatIsLeftOut();

private:
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPointsLeftOut::initTestCase()
{
    QVERIFY(m_config.isValid());
    useOwnSettings(m_config);
}

void TestPointsLeftOut::init()
{
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A wrong point of a file left out by unticking it in the table, taken back with Ctrl+Z, left
// out again by a click on the curve, and still left out when the file is opened again.
void TestPointsLeftOut::fileByTableAndPlot()
{
    QDir(m_dir->path()).mkpath(QStringLiteral("a"));
    QDir(m_dir->path()).mkpath(QStringLiteral("b"));
    const QString path = m_dir->filePath(QStringLiteral("a/data.csv"));
    const QByteArray content = csv(kWithWrongPoint);
    QVERIFY(writeFile(path, content));

    auto w = std::make_unique<Window>();
    QVERIFY(QTest::qWaitForWindowActive(&w->window));
    QVERIFY(w->window.openFile(path));
    const QStringList spoilt = w->lines("equivalencePoints");
    QVERIFY2(spoilt != kStrongAcidResult, qPrintable(spoilt.join(u'|')));
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), 0));
    QVERIFY(!w->undo()->isEnabled());

    // Unticked in the table, as the keyboard does it.
    PointsTable* table = w->table();
    table->setFocus();
    table->setCurrentIndex(table->model()->index(kWrongRow - 1, PointsTableModel::UsedColumn));
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(w->lines("equivalencePoints"), kStrongAcidResult);
    QCOMPARE(w->lines("doubtfulPoints"), QStringList { QStringLiteral("row 7: left out") });
    QCOMPARE(w->leftOutDrawn(), QList<QPointF> { QPointF(24.95, 11) });
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), kWrongRow));
    QCOMPARE(w->window.leftOutPoints(),
        (QList<LeftOutPoint> { { kWrongRow - 1, kWrongRow, QStringLiteral("left out") } }));
    QVERIFY(w->undo()->isEnabled());
    // The file stays as it was; the choice is kept with its inputs.
    QCOMPARE(fileBytes(path), content);
    QCOMPARE(keptFor(w->window, path).excludedRows, QList<int> { kWrongRow });

    // Ctrl+Z takes it back, everywhere.
    QTest::keyClick(&w->window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->lines("equivalencePoints"), spoilt);
    QVERIFY(w->leftOutDrawn().isEmpty());
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), 0));
    QVERIFY(!w->undo()->isEnabled());
    QCOMPARE(keptFor(w->window, path).excludedRows, QList<int>());

    // A click beside the points changes nothing; a click on the point leaves it out.
    const QPoint wrong = w->pixelOf(kWithWrongPoint.at(kWrongRow - 1));
    QTest::mouseClick(w->plot(), Qt::LeftButton, {}, wrong + QPoint(12, 0));
    QCOMPARE(w->lines("equivalencePoints"), spoilt);
    QTest::mouseClick(w->plot(), Qt::LeftButton, {}, wrong + QPoint(3, -2));
    QCOMPARE(w->lines("equivalencePoints"), kStrongAcidResult);
    QCOMPARE(w->leftOutDrawn(), QList<QPointF> { QPointF(24.95, 11) });
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), kWrongRow));
    // Drawn hollow where it was: a second click takes it back in, undone by Ctrl+Z.
    QTest::mouseClick(w->plot(), Qt::LeftButton, {}, w->pixelOf(kWithWrongPoint.at(kWrongRow - 1)));
    QCOMPARE(w->lines("equivalencePoints"), spoilt);
    QTest::keyClick(&w->window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->lines("equivalencePoints"), kStrongAcidResult);

    // Opened again in a new window: left out, nothing to undo; the same name in another folder
    // has its own points.
    w = std::make_unique<Window>();
    QVERIFY(w->window.openFile(path));
    QCOMPARE(w->lines("equivalencePoints"), kStrongAcidResult);
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), kWrongRow));
    QVERIFY(!w->undo()->isEnabled());
    const QString other = m_dir->filePath(QStringLiteral("b/data.csv"));
    QVERIFY(writeFile(other, content));
    QVERIFY(w->window.openFile(other));
    QCOMPARE(w->lines("equivalencePoints"), spoilt);
    QVERIFY(w->window.leftOutPoints().isEmpty());

    // The next student's titration saved at the path: nothing of the last one is left out, and
    // the status bar says why.
    w.reset();
    QList<Point> next = kWithWrongPoint;
    for (Point& point : next)
        point.ph += 0.05;
    QVERIFY(writeFile(path, csv(next)));
    w = std::make_unique<Window>();
    QVERIFY(w->window.openFile(path));
    QVERIFY(w->window.leftOutPoints().isEmpty());
    QCOMPARE(w->window.findChild<QLabel*>(QStringLiteral("status"))->text(),
        QStringLiteral("data.csv holds a new titration: inputs start empty"));
}

// A file of two runs: a point left out of the second leaves the first alone, and comes back in
// the second when the file is opened again.
void TestPointsLeftOut::runsOfAFileKeptApart()
{
    const QString path = m_dir->filePath(QStringLiteral("runs.csv"));
    const QList<Point> first = shifted(kStrongAcid, 0.8);
    QVERIFY(writeFile(path, suiteExport({ first, kWithWrongPoint })));

    auto w = std::make_unique<Window>();
    QVERIFY(w->window.openFile(path));
    QCOMPARE(w->runs()->count(), 2);
    const QStringList firstResult = w->lines("equivalencePoints");
    QVERIFY2(firstResult.join(u'|').startsWith(u"20.00 "), qPrintable(firstResult.join(u'|')));
    w->chooseRun(1);
    const QStringList spoilt = w->lines("equivalencePoints");
    QVERIFY2(!spoilt.join(u'|').startsWith(u"25.00 "), qPrintable(spoilt.join(u'|')));

    // Its points as the suite logged them: the reading typed at 24.95 mL is the
    // seventh.
    const QAbstractItemModel* points = w->table()->model();
    QCOMPARE(points->index(kWrongRow - 1, PointsTableModel::PhColumn).data().toString(),
        QStringLiteral("11.00"));
    const qsizetype count = points->rowCount();
    w->leaveOut(kWrongRow);
    const QStringList mended = w->lines("equivalencePoints");
    QVERIFY2(mended.join(u'|').startsWith(u"25.00 "), qPrintable(mended.join(u'|')));
    QCOMPARE(w->used(), usedExcept(count, kWrongRow));
    {
        const FileInputs inputs = keptFor(w->window, path);
        QCOMPARE(inputs.excludedRows, QList<int>());
        QCOMPARE(inputs.excludedRowsOfOtherRuns, (QMap<int, QList<int>> { { 1, { kWrongRow } } }));
    }

    // The first run's point of the same row is used.
    w->chooseRun(0);
    QCOMPARE(w->lines("equivalencePoints"), firstResult);
    QCOMPARE(w->used(), usedExcept(first.size(), 0));
    QVERIFY(w->leftOutDrawn().isEmpty());
    QVERIFY(w->window.leftOutPoints().isEmpty());

    w = std::make_unique<Window>();
    QVERIFY(w->window.openFile(path));
    QCOMPARE(w->lines("equivalencePoints"), firstResult);
    w->chooseRun(1);
    QCOMPARE(w->lines("equivalencePoints"), mended);
    QCOMPARE(w->lines("doubtfulPoints"), QStringList { QStringLiteral("row 7: left out") });
}

// The logger's table: rows are the table's, the choice stays in the window and nothing is stored.
void TestPointsLeftOut::liveTableLeftOutInTheWindowOnly()
{
    ReadingHistory history; // outlives the window that follows it
    Window w;
    w.window.followReadings(&history);
    PointTable table;
    table.points = kWithWrongPoint;
    QList<int> rows; // a blank row 3 in the logger's table
    for (int row = 1; row <= kWithWrongPoint.size(); ++row)
        rows.append(row < 3 ? row : row + 1);
    w.window.showPoints(table, QStringLiteral("live"), rows);
    // The logger's own table lists the points beside the window.
    QVERIFY(w.table()->isHidden());

    QTest::mouseClick(w.plot(), Qt::LeftButton, {}, w.pixelOf(kWithWrongPoint.at(kWrongRow - 1)));
    QCOMPARE(w.lines("equivalencePoints"), kStrongAcidResult);
    QCOMPARE(w.lines("doubtfulPoints"), QStringList { QStringLiteral("row 8: left out") });
    QCOMPARE(w.window.leftOutPoints(),
        (QList<LeftOutPoint> { { kWrongRow - 1, 8, QStringLiteral("left out") } }));

    // A further recording keeps it out; the Use button takes it in.
    table.points.append({ 55, 12 });
    rows.append(rows.constLast() + 1);
    w.window.showPoints(table, QStringLiteral("live"), rows);
    QCOMPARE(w.lines("equivalencePoints"), kStrongAcidResult);
    w.window.findChild<QPushButton*>(QStringLiteral("doubtfulButton8"))->click();
    QTRY_VERIFY(w.lines("equivalencePoints") != kStrongAcidResult);

    QVERIFY(openKeptInputs()->childGroups().filter(QStringLiteral("files")).isEmpty());
}

// The window's own CSV export, the wrong point marked excluded: opened, that point is left out
// as any other; once taken back in, the window's choice is kept in place of the file's mark.
void TestPointsLeftOut::pointsMarkedExcludedInTheFile()
{
    const QString path = m_dir->filePath(QStringLiteral("exported.csv"));
    const PointTable table = parsePointsFile(csv(kWithWrongPoint)).runs.constFirst().table;
    const QByteArray exported = pointsCsv(table, {}, { kWrongRow });
    QVERIFY(exported.contains(",excluded\n"));
    QVERIFY(writeFile(path, exported));

    auto w = std::make_unique<Window>();
    QVERIFY(w->window.openFile(path));
    QCOMPARE(w->lines("equivalencePoints"), kStrongAcidResult);
    QCOMPARE(w->lines("doubtfulPoints"), QStringList { QStringLiteral("row 7: left out") });
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), kWrongRow));

    w->table()->model()->setData(
        w->table()->model()->index(kWrongRow - 1, PointsTableModel::UsedColumn), Qt::Checked,
        Qt::CheckStateRole);
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), 0));
    QCOMPARE(keptFor(w->window, path).excludedRows, QList<int>());

    w = std::make_unique<Window>();
    QVERIFY(w->window.openFile(path));
    QCOMPARE(w->used(), usedExcept(kWithWrongPoint.size(), 0));
    QCOMPARE(fileBytes(path), exported);
}

// The exported workbook marks the point left out and gives the results without it.
void TestPointsLeftOut::spreadsheetSaysWhatIsLeftOut()
{
    const QString path = m_dir->filePath(QStringLiteral("wrong.csv"));
    QVERIFY(writeFile(path, csv(kWithWrongPoint)));
    Window w;
    QVERIFY(w.window.openFile(path));
    w.leaveOut(kWrongRow);
    const QString xlsx = m_dir->filePath(QStringLiteral("wrong.xlsx"));
    QVERIFY(w.window.exportSpreadsheet(xlsx));
    const QByteArray read = runPython(QStringLiteral(R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
points = list(book["Points"].iter_rows(values_only=True))
results = {row[0]: row[1] for row in book["Results"].iter_rows(values_only=True) if row[0]}
print(points[%1][1:], points[1][3], results["Points left out"], results["Derivative, point 1"])
)")
                                          .arg(kWrongRow),
        { xlsx });
    QCOMPARE(read, QByteArray("(11, None, 'left out') yes 1 25\n"));
}

QTEST_MAIN(TestPointsLeftOut)
#include "tst_pointsleftout.moc"
