// SPDX-License-Identifier: MIT
#include "gridmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The titration table as the window creates it, with the row counter as FormCreate leaves it.
struct Table
{
    GridModel grid { 33, 12 };
    // Row 0 is left to the headers, so the first point goes to row 1; recordPoint moves this
    // counter on by one at each call.
    qint32 nextRow = 1;
    // The tester works on a pointer to grid, so it is declared after it and destroyed before it.
    // An inconsistency it finds in the model fails the running test.
    QAbstractItemModelTester tester { &grid,
        QAbstractItemModelTester::FailureReportingMode::QtTest };

    void record(const QByteArray& volume, const QByteArray& ph)
    {
        recordPoint(grid, nextRow, volume, ph);
    }

    // Points go into columns 1 and 2 from row 1 down, so row 0 and column 0 must still be empty
    // afterwards, also in a grid that has grown.
    bool headersEmpty() const
    {
        for (int c = 0; c < grid.columnCount(); ++c)
            if (!grid.cell(c, 0).isEmpty())
                return false;
        for (int r = 0; r < grid.rowCount(); ++r)
            if (!grid.cell(0, r).isEmpty())
                return false;
        return true;
    }
};

// k = 1 gives "0.5" and k = 15 gives "7.5". The text differs for each k, so a point that lands in
// the wrong row fails the comparison.
QByteArray volumeText(int k)
{
    return QByteArray::number(k * 0.5, 'f', 1);
}
// Padded to two digits: k = 1 gives "7.01" and k = 15 gives "7.15".
QByteArray phText(int k)
{
    return "7." + QByteArray::number(k).rightJustified(2, '0');
}

} // namespace

class TestGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordingFillsNextRow_data();
    void recordingFillsNextRow();
    void emptyVolumeStillUsesRow();
    void sameVolumeTwiceGivesTwoRows();
    void cellsShownAsLatin1_data();
    void cellsShownAsLatin1();
    void setCellRepaintsThatCell();
    void shrinkingDropsRowsAndRegrowingGivesEmptyCells();
    void manyRecordingsAllKeptWithoutCopyingEachTime();
};

void TestGridModel::recordingFillsNextRow_data()
{
    QTest::addColumn<int>("recordings");
    QTest::addColumn<int>("rowCount");

    // Row 0 takes no point, so 12 rows hold 11 of them. The twelfth needs row 12 and so a row
    // count of 13; from there on the count is the recordings plus one.
    QTest::newRow("first") << 1 << 12;
    QTest::newRow("eleventh, last of the 12 rows") << 11 << 12;
    QTest::newRow("twelfth grows the grid") << 12 << 13;
    QTest::newRow("fifteenth") << 15 << 16;
}

void TestGridModel::recordingFillsNextRow()
{
    QFETCH(int, recordings);
    QFETCH(int, rowCount);

    Table t;
    for (int k = 1; k <= recordings; ++k)
        t.record(volumeText(k), phText(k));

    QCOMPARE(t.nextRow, recordings + 1);
    QCOMPARE(t.grid.rowCount(), rowCount);
    QCOMPARE(t.grid.columnCount(), 33);
    for (int k = 1; k <= recordings; ++k) {
        QCOMPARE(t.grid.cell(1, k), volumeText(k));
        QCOMPARE(t.grid.cell(2, k), phText(k));
    }
    // After 11 recordings this asks for row 12 of a grid whose last row is 11: a cell outside the
    // grid reads as empty.
    QCOMPARE(t.grid.cell(1, recordings + 1), QByteArray());
    QVERIFY(t.headersEmpty());
    for (int c = 3; c < t.grid.columnCount(); ++c)
        for (int r = 0; r < t.grid.rowCount(); ++r)
            QVERIFY(t.grid.cell(c, r).isEmpty());
}

void TestGridModel::emptyVolumeStillUsesRow()
{
    Table t;
    t.record("", "7.02");
    t.record("5", "7.10");

    QCOMPARE(t.grid.cell(1, 1), QByteArray());
    QCOMPARE(t.grid.cell(2, 1), QByteArray("7.02"));
    QCOMPARE(t.grid.cell(1, 2), QByteArray("5"));
    QCOMPARE(t.grid.cell(2, 2), QByteArray("7.10"));
    QCOMPARE(t.nextRow, 3);
}

void TestGridModel::sameVolumeTwiceGivesTwoRows()
{
    Table t;
    t.record("5", "0");
    t.record("5", "0");

    QCOMPARE(t.grid.cell(1, 1), QByteArray("5"));
    QCOMPARE(t.grid.cell(1, 2), QByteArray("5"));
    QCOMPARE(t.grid.cell(2, 2), QByteArray("0"));
    QCOMPARE(t.nextRow, 3);
}

void TestGridModel::cellsShownAsLatin1_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");

    QByteArray high;
    QString highShown;
    // The expected character has the same code as the byte. Read as UTF-8, these bytes would not
    // give that text.
    for (int b = 128; b < 256; ++b) {
        high.append(char(b));
        highShown.append(QChar(b));
    }
    QTest::newRow("blanks around") << QByteArray(" 5.0  ") << " 5.0  ";
    // The hex escape ends before the l, which is no hex digit, so the cell holds four bytes.
    QTest::newRow("micro sign") << QByteArray("5 \xb5l") << QStringLiteral("5 \u00b5l");
    QTest::newRow("bytes 128 to 255") << high << highShown;
}

// A cell keeps its bytes as given and shows each byte as the Latin-1 character of that code.
void TestGridModel::cellsShownAsLatin1()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);

    Table t;
    t.record(text, text);

    QCOMPARE(t.grid.cell(1, 1), text);
    QCOMPARE(t.grid.cell(2, 1), text);
    QCOMPARE(t.grid.data(t.grid.index(1, 1), Qt::DisplayRole).toString(), shown);
    QCOMPARE(t.grid.data(t.grid.index(1, 2), Qt::DisplayRole).toString(), shown);
}

void TestGridModel::setCellRepaintsThatCell()
{
    Table t;
    QSignalSpy changed(&t.grid, &QAbstractItemModel::dataChanged);

    t.grid.setCell(2, 7, "7.02");

    QCOMPARE(changed.count(), 1);
    // setCell takes the column first, index the row first: cell (2, 7) is index(7, 2). Both
    // corners of the reported range are that one cell.
    QCOMPARE(changed[0][0].toModelIndex(), t.grid.index(7, 2));
    QCOMPARE(changed[0][1].toModelIndex(), t.grid.index(7, 2));
    QCOMPARE(t.grid.data(t.grid.index(7, 2), Qt::DisplayRole).toString(), "7.02");
}

void TestGridModel::shrinkingDropsRowsAndRegrowingGivesEmptyCells()
{
    Table t;
    t.grid.setRowCount(20);
    t.grid.setCell(1, 3, "kept");
    t.grid.setCell(1, 15, "dropped");

    // Rows 0 to 4 remain, so row 3 survives and row 15 goes. Growing back to 20 rows must not
    // bring the old text of row 15 into view again.
    t.grid.setRowCount(5);
    QCOMPARE(t.grid.cell(1, 15), QByteArray());
    t.grid.setRowCount(20);

    QCOMPARE(t.grid.cell(1, 3), QByteArray("kept"));
    QCOMPARE(t.grid.cell(1, 15), QByteArray());
}

// Growing one row per recording moves the cells to new storage now and then, not at every row,
// so that a long titration does not copy the whole table at each recording.
void TestGridModel::manyRecordingsAllKeptWithoutCopyingEachTime()
{
    // A grid without the model tester, whose checks would otherwise run again at each of the added
    // rows.
    GridModel grid(33, 12);
    qint32 nextRow = 1;
    int moves = 0;
    // The address of the first row's cells stands for the storage as a whole: it changes only when
    // the cells have been moved.
    const QByteArray* storage = grid.rowCells(0).data();
    for (int k = 1; k <= 50000; ++k) {
        recordPoint(grid, nextRow, QByteArray::number(k), "7.00");
        if (grid.rowCells(0).data() != storage) {
            storage = grid.rowCells(0).data();
            // Doubling from 12 to 50 001 rows takes 13 moves.
            QVERIFY2(++moves <= 20, qPrintable(QStringLiteral("moved again at row %1").arg(k)));
        }
    }
    QCOMPARE(grid.rowCount(), 50001);
    QCOMPARE(grid.cell(1, 1), QByteArray("1"));
    QCOMPARE(grid.cell(1, 25000), QByteArray("25000"));
    QCOMPARE(grid.cell(1, 50000), QByteArray("50000"));
    QCOMPARE(grid.cell(2, 50000), QByteArray("7.00"));
}

QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
