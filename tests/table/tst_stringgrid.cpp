// SPDX-License-Identifier: MIT
#include "stringgrid.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace {

// The grid as the main window places it: 33 × 12 cells at (80, 64), 201 × 337, disabled.
struct Window
{
    QWidget window;
    // Declared after window because its initialiser takes window's address; as a child widget it
    // is deleted by window's destructor. The constructor takes columns first, whereas index()
    // takes the row first.
    TStringGrid* grid = new TStringGrid(33, 12, &window);

    Window()
    {
        window.resize(368, 610);
        grid->setGeometry(80, 64, 201, 337);
        grid->setEnabled(false);
        window.show();
    }

    // The colour at the lower right of a cell, away from where its text is drawn.
    QColor colourOfCell(int col, int row) const
    {
        const QRect cell = grid->visualRect(grid->cells().index(row, col));
        // visualRect() uses viewport coordinates but grab() renders the whole grid, so the point
        // is mapped across. In a 64 × 24 cell, the sampled pixel is (60, 20) from its top left.
        const QPoint inGrid = grid->viewport()->mapTo(grid, cell.bottomRight() - QPoint(3, 3));
        return grid->grab().toImage().pixelColor(inGrid);
    }

    bool rowFullyVisible(int row) const
    {
        const QRect cell = grid->visualRect(grid->cells().index(row, 1));
        return grid->viewport()->rect().contains(cell);
    }
};

} // namespace

class TestStringGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutOfTheTitrationTable();
    // Qt Test pairs this with the test of the same name without _data and runs that test once per
    // row.
    void cellsKeepTheirColoursWhileDisabled_data();
    void cellsKeepTheirColoursWhileDisabled();
    void newestRowScrolledIntoView();
};

void TestStringGrid::layoutOfTheTitrationTable()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    for (int c = 0; c < 33; ++c)
        QCOMPARE(w.grid->columnWidth(c), 64);
    for (int r = 0; r < 12; ++r)
        QCOMPARE(w.grid->rowHeight(r), 24);
    QCOMPARE(w.grid->currentIndex(), w.grid->cells().index(1, 1));
    // The columns need 33 × 64 = 2112 pixels against a width of 201, while the rows need 12 × 24 =
    // 288 of 337.
    QVERIFY(w.grid->horizontalScrollBar()->isVisible());
    QVERIFY(!w.grid->verticalScrollBar()->isVisible());
    for (int c = 0; c <= 2; ++c)
        QVERIFY(
            w.grid->viewport()->rect().contains(w.grid->visualRect(w.grid->cells().index(11, c))));
    QCOMPARE(w.grid->accessibleName(), "Titration table");
}

void TestStringGrid::cellsKeepTheirColoursWhileDisabled_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QPalette::ColorRole>("role");

    QTest::newRow("current cell (1, 1)") << 1 << 1 << QPalette::Highlight;
    QTest::newRow("ordinary cell (2, 1)") << 2 << 1 << QPalette::Base;
    QTest::newRow("ordinary cell (1, 2)") << 1 << 2 << QPalette::Base;
}

void TestStringGrid::cellsKeepTheirColoursWhileDisabled()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QPalette::ColorRole, role);

    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(!w.grid->hasFocus());

    // The expected colour comes from the Active group although the grid is disabled, so falling
    // back to Disabled colours fails wherever the two differ.
    QCOMPARE(w.colourOfCell(col, row), w.grid->palette().color(QPalette::Active, role));
}

void TestStringGrid::newestRowScrolledIntoView()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    qint32 nextRow = 1;

    for (int k = 1; k <= 15; ++k) {
        // The loop never changes nextRow, so recording k lands in row k only if recordPoint
        // advances it.
        recordPoint(w.grid->cells(), nextRow, QByteArray::number(k), "7.00");
        QVERIFY2(w.rowFullyVisible(k), qPrintable(QString("recording %1").arg(k)));
    }

    // Row 0 plus 15 recordings makes 16 rows, four more than at the start; at 24 pixels each they
    // need 384, more than the grid's height.
    QCOMPARE(w.grid->cells().rowCount(), 16);
    QCOMPARE(w.grid->rowHeight(15), 24);
    QVERIFY(w.grid->verticalScrollBar()->isVisible());
    // Scrolling to the newest row must leave the current cell where it was.
    QCOMPARE(w.grid->currentIndex(), w.grid->cells().index(1, 1));
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
