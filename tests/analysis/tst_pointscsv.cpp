// SPDX-License-Identifier: MIT
#include "pointexclusion.h"
#include "pointsfile.h"
#include "pointstesting.h"
#include "precision.h"
#include "report.h"

#include <QLocale>
#include <QTest>

#include <limits>

namespace {

// The logger's data.txt holding the cells in rows 1, 2, … of a 33-column table, column by column.
QByteArray loggerFile(const QStringList& volumes, const QStringList& phs)
{
    const qsizetype rows = volumes.size() + 2;
    QByteArray out;
    for (int column = 0; column < 33; ++column) {
        for (qsizetype row = 0; row < rows; ++row) {
            if (row > 0 && row <= volumes.size() && (column == 1 || column == 2))
                out += (column == 1 ? volumes : phs).at(row - 1).toLatin1();
            out += "\r\n";
        }
    }
    return out;
}

// A spreadsheet's table with ";" between the cells, so that decimal commas stay in their cell.
QByteArray delimitedFile(const QStringList& volumes, const QStringList& phs)
{
    QByteArray out = "volume_mL;pH\n";
    for (qsizetype i = 0; i < volumes.size(); ++i)
        out += volumes.at(i).toLatin1() + ';' + phs.at(i).toLatin1() + '\n';
    return out;
}

PointTable loggerRows(const QStringList& volumes, const QStringList& phs)
{
    QList<CellRow> rows;
    for (qsizetype i = 0; i < volumes.size(); ++i)
        rows.append(CellRow { int(i) + 1, volumes.at(i), phs.at(i) });
    return pointsFromRows(rows);
}

PointTable onlyRun(const QByteArray& content)
{
    const PointsFile file = parsePointsFile(content);
    return file.runs.size() == 1 ? file.runs.front().table : PointTable {};
}

// A table with the given volumes (pH 7) typed with two decimals.
PointTable typedTable(const QList<double>& volumes)
{
    PointTable table;
    for (const double volume : volumes)
        table.addRecorded(CellNumber { volume, 2 }, CellNumber { 7, 2 });
    return table;
}

} // namespace

class TestPointsCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordedCells_data();
    void recordedCells();
    void withoutRecordedDecimals_data();
    void withoutRecordedDecimals();
    void excludedColumn_data();
    void excludedColumn();
    void excludedColumnRead_data();
    void excludedColumnRead();
};

// A locale with a decimal comma: the CSV must not follow it.
void TestPointsCsv::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestPointsCsv::recordedCells_data()
{
    QTest::addColumn<QStringList>("volumes"); // the cells as typed, one a row
    QTest::addColumn<QStringList>("phs");
    QTest::addColumn<QByteArray>("lines"); // the CSV after its header

    QTest::newRow("trailing zeros kept")
        << QStringList { "5.00", "10.0" } << QStringList { "8.70", "9.00" }
        << QByteArray("5.00,8.70\n10.0,9.00\n");
    QTest::newRow("as few decimals as typed")
        << QStringList { "12.345" } << QStringList { "8.7" } << QByteArray("12.345,8.7\n");
    QTest::newRow("each cell its own decimals")
        << QStringList { "5.0", "5.25", "6" } << QStringList { "7", "7.10", "7.125" }
        << QByteArray("5.0,7\n5.25,7.10\n6,7.125\n");
    QTest::newRow("decimal commas as points")
        << QStringList { "5,50", "0,1" } << QStringList { "7,0", "7,25" }
        << QByteArray("5.50,7.0\n0.1,7.25\n");
    QTest::newRow("whole numbers and a bare separator") << QStringList { "0", "25.",
        "100" } << QStringList { "3", "7,", "12" } << QByteArray("0,3\n25,7\n100,12\n");
    QTest::newRow("no digit before the separator")
        << QStringList { ".5" } << QStringList { ",25" } << QByteArray("0.5,0.25\n");
    QTest::newRow("signs, leading zeros and padding")
        << QStringList { "+007.50", " -0.00 " } << QStringList { "-1.20", "\t14.00\r" }
        << QByteArray("7.50,-1.20\n0.00,14.00\n");
    QTest::newRow("small volumes without an exponent")
        << QStringList { "0.000010" } << QStringList { "7.00" } << QByteArray("0.000010,7.00\n");
    QTest::newRow("more digits than a double holds: the digits it holds, then zeros")
        << QStringList { "0.12345678901234567891" } << QStringList { "7" }
        << QByteArray("0.12345678901234568000,7\n");
    QTest::newRow("an exponent is no number: its row is skipped") << QStringList { "1e-3",
        "1.0" } << QStringList { "7.00", "7.00" } << QByteArray("1.0,7.00\n");
}

// The logger's own table, its data.txt and a spreadsheet's table give the same cells.
void TestPointsCsv::recordedCells()
{
    QFETCH(QStringList, volumes);
    QFETCH(QStringList, phs);
    QFETCH(QByteArray, lines);

    const QList<std::pair<const char*, PointTable>> readers = {
        { "the logger's table", loggerRows(volumes, phs) },
        { "the logger's data.txt", onlyRun(loggerFile(volumes, phs)) },
        { "a delimited table", onlyRun(delimitedFile(volumes, phs)) },
    };
    for (const auto& [reader, table] : readers) {
        const QByteArray csv = pointsCsv(table);
        QVERIFY2(csv == "volume_mL,pH\n" + lines, qPrintable(reader + QStringLiteral(":\n") + csv));
        // Read back, the file gives the same points.
        QCOMPARE(onlyRun(csv).points, table.points);
    }
}

void TestPointsCsv::withoutRecordedDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    const int unknown = -1;
    QTest::newRow("shortest form") << 25.1 << unknown << "25.1";
    QTest::newRow("whole number") << 25.0 << unknown << "25";
    QTest::newRow("a third") << 1.0 / 3 << unknown << "0.3333333333333333";
    QTest::newRow("tiny, no exponent") << 1e-6 << unknown << "0.000001";
    QTest::newRow("huge, no exponent") << 1e21 << unknown << "1000000000000000000000";
    QTest::newRow("minus zero") << -0.0 << unknown << "0";
    QTest::newRow("minus zero with decimals") << -0.0 << 2 << "0.00";
    QTest::newRow("negative") << -1.5 << 3 << "-1.500";
    QTest::newRow("fewer decimals than the value needs: none lost") << 0.125 << 1 << "0.125";
    QTest::newRow("largest double, no exponent")
        << std::numeric_limits<double>::max() << 2
        << "17976931348623157" + QString(309 - 17, u'0') + ".00"; // 1.7976931348623157e308
}

// Points made by the program rather than read from cells keep a form that reads back the same.
void TestPointsCsv::withoutRecordedDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);

    QCOMPARE(formatRecorded(value, decimals), text);
    QCOMPARE(text.toDouble(), value);

    PointTable table;
    table.points = { { value, 7 } };
    QCOMPARE(pointsCsv(table), "volume_mL,pH\n" + formatRecorded(value, -1).toLatin1() + ",7\n");
}

void TestPointsCsv::excludedColumn_data()
{
    QTest::addColumn<QList<int>>("rows"); // the rows of the points, empty: numbered 1, 2, …
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QByteArray>("csv");

    const QList<int> numbered;
    const QList<int> tableRows { 2, 5, 6 };
    QTest::newRow("none excluded: no column")
        << numbered << QList<int> {}
        << QByteArray("volume_mL,pH\n1.00,7.00\n2.50,7.00\n3.00,7.00\n");
    QTest::newRow("an excluded row without a point: no column")
        << tableRows << QList<int> { 1, 3, 4 }
        << QByteArray("volume_mL,pH\n1.00,7.00\n2.50,7.00\n3.00,7.00\n");
    QTest::newRow("a file's points numbered in order")
        << numbered << QList<int> { 2 }
        << QByteArray("volume_mL,pH,excluded\n1.00,7.00,\n2.50,7.00,yes\n3.00,7.00,\n");
    QTest::newRow("the table's rows")
        << tableRows << QList<int> { 6, 2, 4 }
        << QByteArray("volume_mL,pH,excluded\n1.00,7.00,yes\n2.50,7.00,\n3.00,7.00,yes\n");
}

// The excluded column marks the points left out, and the file reads back as all its points.
void TestPointsCsv::excludedColumn()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, excluded);
    QFETCH(QByteArray, csv);

    const PointTable table = typedTable({ 1, 2.5, 3 });
    QCOMPARE(pointsCsv(table, rows, excluded), csv);
    QCOMPARE(onlyRun(csv).points, table.points);
    // Read back, the points marked are those left out, by their numbers in the file.
    QList<int> marked;
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        if (excluded.contains(rowOfPoint(rows, i)))
            marked.append(int(i) + 1);
    }
    QCOMPARE(onlyRun(csv).markedExcluded, marked);

    PointTable inLitres = table;
    inLitres.volumeUnit = VolumeUnit { QStringLiteral("L"), 1000 };
    QVERIFY(pointsCsv(inLitres, rows, excluded).startsWith("volume_L,pH"));
}

// The excluded column as the export writes it, and as a spreadsheet may have kept it.
void TestPointsCsv::excludedColumnRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("marked");

    QTest::newRow("as exported") << QByteArray(
        "volume_mL,pH,excluded\n1.00,7.00,\n2.50,7.00,yes\n3.00,7.00,\n")
                                 << QList<int> { 2 };
    QTest::newRow("a spreadsheet's: quoted, upper case, padded, CR LF") << QByteArray(
        "\"volume_mL\",\"pH\",\"Excluded\"\r\n1,7,\" YES \"\r\n2,7,\"\"\r\n3,7,Yes\r\n")
                                                                        << QList<int> { 1, 3 };
    QTest::newRow("semicolons, decimal commas")
        << QByteArray("volume_mL;pH;excluded\n1,5;7,1;yes\n2,5;7,2;\n") << QList<int> { 1 };
    QTest::newRow("anything but yes is used")
        << QByteArray("volume_mL,pH,excluded\n1,7,no\n2,7,x\n3,7,yes please\n") << QList<int> {};
    QTest::newRow("a skipped row does not move the marks")
        << QByteArray("volume_mL,pH,excluded\n1,7,\n2,x,yes\n3,7,yes\n4,7,\n") << QList<int> { 2 };
    QTest::newRow("the mark of a row with fewer cells")
        << QByteArray("volume_mL,pH,excluded\n1,7\n2,7,yes\n") << QList<int> { 2 };
    QTest::newRow("another column's name")
        << QByteArray("volume_mL,pH,excluded rows\n1,7,yes\n") << QList<int> {};
}

void TestPointsCsv::excludedColumnRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, marked);
    QCOMPARE(onlyRun(content).markedExcluded, marked);
}

QTEST_APPLESS_MAIN(TestPointsCsv)
#include "tst_pointscsv.moc"
