// SPDX-License-Identifier: MIT
#include "gridmodel.h"
#include "savegridtofile.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The titration table as the window creates it, with the row counter as FormCreate leaves it.
struct Table
{
    GridModel grid{33, 12};
    qint32 nextRow = 1;
    QAbstractItemModelTester tester{&grid, QAbstractItemModelTester::FailureReportingMode::QtTest};

    void record(const QByteArray& volume, const QByteArray& ph) { recordPoint(grid, nextRow, volume, ph); }

    bool headersEmpty() const
    {
        for (int c = 0; c < grid.colCount(); ++c)
            if (!grid.cell(c, 0).isEmpty())
                return false;
        for (int r = 0; r < grid.rowCount(); ++r)
            if (!grid.cell(0, r).isEmpty())
                return false;
        return true;
    }
};

QByteArray volumeText(int k) { return QByteArray::number(k * 0.5, 'f', 1); }
QByteArray phText(int k) { return "7." + QByteArray::number(k).rightJustified(2, '0'); }

} // namespace

class TestGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordingFillsNextRow_data();
    void recordingFillsNextRow();
    void emptyVolumeStillUsesRow();
    void sameVolumeTwiceGivesTwoRows();
    void textKeptAsGiven_data();
    void textKeptAsGiven();
    void saveChangesNeitherTableNorNextRow();
    void setCellRepaintsThatCell();
    void shrinkingDropsRowsAndRegrowingGivesEmptyCells();
    void manyRecordingsAllKept();
};

void TestGridModel::recordingFillsNextRow_data()
{
    QTest::addColumn<int>("recordings");
    QTest::addColumn<int>("rowCount");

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
    QCOMPARE(t.grid.colCount(), 33);
    for (int k = 1; k <= recordings; ++k) {
        QCOMPARE(t.grid.cell(1, k), volumeText(k));
        QCOMPARE(t.grid.cell(2, k), phText(k));
    }
    QCOMPARE(t.grid.cell(1, recordings + 1), QByteArray());
    QVERIFY(t.headersEmpty());
    for (int c = 3; c < t.grid.colCount(); ++c)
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

void TestGridModel::textKeptAsGiven_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("blanks around") << " 5.0  " << QByteArray(" 5.0  ") << " 5.0  ";
    QTest::newRow("not a number") << "abc" << QByteArray("abc") << "abc";
    QTest::newRow("Latin-1 letter") << QStringLiteral("5 \u00b5l") << QByteArray("5 \xb5l") << QStringLiteral("5 \u00b5l");
    QTest::newRow("outside Latin-1") << QStringLiteral("5 \u20ac\u2026") << QByteArray("5 ??") << "5 ??";
}

// What the operator types reaches the cell as Latin-1, the way the window converts Edit1's text.
void TestGridModel::textKeptAsGiven()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);

    Table t;
    t.record(typed.toLatin1(), typed.toLatin1());

    QCOMPARE(t.grid.cell(1, 1), stored);
    QCOMPARE(t.grid.cell(2, 1), stored);
    QCOMPARE(t.grid.data(t.grid.index(1, 1), Qt::DisplayRole).toString(), shown);
}

void TestGridModel::saveChangesNeitherTableNorNextRow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Table t;
    for (int k = 1; k <= 3; ++k)
        t.record(volumeText(k), phText(k));

    SaveGridToFile(t.grid, dir.filePath("data.txt"));
    QCOMPARE(t.nextRow, 4);
    QCOMPARE(t.grid.rowCount(), 12);

    t.record("9", "8.00");
    QCOMPARE(t.grid.cell(1, 3), volumeText(3));
    QCOMPARE(t.grid.cell(1, 4), QByteArray("9"));
    QCOMPARE(t.grid.cell(2, 4), QByteArray("8.00"));
}

void TestGridModel::setCellRepaintsThatCell()
{
    Table t;
    QSignalSpy changed(&t.grid, &QAbstractItemModel::dataChanged);

    t.grid.setCell(2, 7, "7.02");

    QCOMPARE(changed.count(), 1);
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

    t.grid.setRowCount(5);
    QCOMPARE(t.grid.cell(1, 15), QByteArray());
    t.grid.setRowCount(20);

    QCOMPARE(t.grid.cell(1, 3), QByteArray("kept"));
    QCOMPARE(t.grid.cell(1, 15), QByteArray());
}

// Growing one row per recording must not copy the whole table each time.
void TestGridModel::manyRecordingsAllKept()
{
    GridModel grid(33, 12);
    qint32 nextRow = 1;
    for (int k = 1; k <= 50000; ++k)
        recordPoint(grid, nextRow, QByteArray::number(k), "7.00");

    QCOMPARE(grid.rowCount(), 50001);
    QCOMPARE(grid.cell(1, 1), QByteArray("1"));
    QCOMPARE(grid.cell(1, 25000), QByteArray("25000"));
    QCOMPARE(grid.cell(1, 50000), QByteArray("50000"));
    QCOMPARE(grid.cell(2, 50000), QByteArray("7.00"));
}

QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
