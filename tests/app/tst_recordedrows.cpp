// SPDX-License-Identifier: MIT
#include "gridmodel.h"
#include "recordedrows.h"

#include <QTest>

namespace {

// One row as "row|volume|pH", so lists of rows compare and print readably.
QStringList described(const QList<CellRow>& rows)
{
    QStringList out;
    for (const CellRow& r : rows)
        out << QString::number(r.row) + u'|' + r.volume + u'|' + r.ph;
    return out;
}

} // namespace

class TestRecordedRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheRecordedRows_data();
    void readsTheRecordedRows();
};

void TestRecordedRows::readsTheRecordedRows_data()
{
    // Cells are given as "row|volume|pH" with Latin-1 bytes; every other cell stays empty.
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<QByteArray>>("cells");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("pointRows"); // the rows that are points, for the live curve

    QTest::newRow("nothing recorded")
        << 12 << QList<QByteArray> {} << 1 << QStringList {} << QList<int> {};
    QTest::newRow("two points, as typed")
        << 12 << QList<QByteArray> { "1| 5 |7.01", "2|5,5|7.02" } << 3
        << QStringList { "1| 5 |7.01", "2|5,5|7.02" } << QList<int> { 1, 2 };
    // What is not a point is passed on unchanged: the analysis decides and lists it.
    QTest::newRow("empty and non-numeric cells kept")
        << 12 << QList<QByteArray> { "1||0", "2|n/a|7.0 \260C" } << 4
        << QStringList { "1||0", QStringLiteral("2|n/a|7.0 °C"), "3||" } << QList<int> {};
    QTest::newRow("Latin-1 bytes, one character each")
        << 12 << QList<QByteArray> { "1|\xB5l|\xFF" } << 2
        << QStringList { QStringLiteral("1|µl|ÿ") } << QList<int> {};
    // Cells below the next row are not recorded points.
    QTest::newRow("rows past the next one ignored")
        << 12 << QList<QByteArray> { "1|1|7", "2|2|8", "5|9|9" } << 3
        << QStringList { "1|1|7", "2|2|8" } << QList<int> { 1, 2 };
    QTest::newRow("the row past eleven points")
        << 13 << QList<QByteArray> { "12|12|11.5" } << 13
        << QStringList { "1||", "2||", "3||", "4||", "5||", "6||", "7||", "8||", "9||", "10||",
               "11||", "12|12|11.5" }
        << QList<int> { 12 };
    QTest::newRow("next row beyond the grid") << 3 << QList<QByteArray> { "2|2|8" } << 7
                                              << QStringList { "1||", "2|2|8" } << QList<int> { 2 };
    // A point after rows that are not: its row, not its place among the points.
    QTest::newRow("point rows past skipped ones")
        << 12 << QList<QByteArray> { "1|n/a|7", "2|2|8", "3|3|?", "4|4|9" } << 5
        << QStringList { "1|n/a|7", "2|2|8", "3|3|?", "4|4|9" } << QList<int> { 2, 4 };
}

void TestRecordedRows::readsTheRecordedRows()
{
    QFETCH(int, rowCount);
    QFETCH(QList<QByteArray>, cells);
    QFETCH(int, nextRow);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, pointRows);

    GridModel grid(33, rowCount);
    for (const QByteArray& cell : cells) {
        const QList<QByteArray> parts = cell.split('|');
        grid.setCell(1, parts[0].toInt(), parts[1]);
        grid.setCell(2, parts[0].toInt(), parts[2]);
    }
    const QList<CellRow> rows = recordedRows(grid, nextRow);
    QCOMPARE(described(rows), expected);
    QCOMPARE(::pointRows(rows), pointRows);
    QCOMPARE(::pointRows(rows).size(), pointsFromRows(rows).points.size());
}

QTEST_APPLESS_MAIN(TestRecordedRows)
#include "tst_recordedrows.moc"
