// SPDX-License-Identifier: MIT
#include "analysis.h"
#include "pointpicking.h"
#include "pointstable.h"
#include "pointstablemodel.h"
#include "tabseparated.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

using Slopes = QList<std::optional<double>>;

PointTable tableOf(const QList<Point>& points, int volumeDecimals = -1, int phDecimals = -1)
{
    PointTable table;
    table.points = points;
    table.volumeDecimals = volumeDecimals;
    table.phDecimals = phDecimals;
    return table;
}

// The content as the window makes it: the curve from the analysis of the points in use.
PointsTableContent contentOf(const PointTable& table, const QList<int>& rows = {},
    const QList<int>& excluded = {}, int run = 0)
{
    PointExclusion exclusion;
    for (const int row : excluded)
        exclusion.setExcluded(row, true, run);
    const Analysis analysis = analyse(usedPoints(table.points, rows, exclusion, run));
    return pointsTableContent(table, rows, exclusion, run, analysis.curve);
}

// The model's texts a line, cells separated by " | ", the check box as "[x]" or "[ ]".
QStringList modelLines(const QAbstractItemModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            const QVariant check = index.data(Qt::CheckStateRole);
            cells.append(check.isValid()
                    ? (check.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                    : index.data().toString());
        }
        lines.append(cells.join(QStringLiteral(" | ")));
    }
    return lines;
}

QList<int> selectedRows(const QItemSelectionModel& selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestPointsTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slopesAndUse_data();
    void slopesAndUse();
    void refilledOnlyForTheSameLines_data();
    void refilledOnlyForTheSameLines();
    void texts_data();
    void texts();
    void tickingAsksForTheChange();
    void selectionKeptAcrossUpdates_data();
    void selectionKeptAcrossUpdates();
    void tabSeparated_data();
    void tabSeparated();
    void potentialHeaders();
    void copiedWithCtrlC();
    void picked_data();
    void picked();
};

void TestPointsTable::slopesAndUse_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<int>>("shownRows");
    QTest::addColumn<QList<bool>>("used");
    QTest::addColumn<Slopes>("slopes");

    // Recorded out of order: each point's slope is from the point below it in volume.
    QTest::newRow("recorded order, slopes by volume")
        << QList<Point> { { 0, 2 }, { 10, 6 }, { 5, 3 } } << QList<int> {} << QList<int> {}
        << QList<int> { 1, 2, 3 } << QList<bool> { true, true, true }
        << Slopes { std::nullopt, 0.6, 0.2 };
    QTest::newRow("a point left out is skipped by its neighbour's slope")
        << QList<Point> { { 0, 2 }, { 5, 3 }, { 10, 6 } } << QList<int> {} << QList<int> { 2 }
        << QList<int> { 1, 2, 3 } << QList<bool> { true, false, true }
        << Slopes { std::nullopt, std::nullopt, 0.4 };
    QTest::newRow("the first point left out")
        << QList<Point> { { 0, 2 }, { 5, 3 }, { 10, 6 } } << QList<int> {} << QList<int> { 1 }
        << QList<int> { 1, 2, 3 } << QList<bool> { false, true, true }
        << Slopes { std::nullopt, std::nullopt, 0.6 };
    QTest::newRow("one volume twice: both from their mean")
        << QList<Point> { { 0, 2 }, { 5, 3 }, { 5, 5 } } << QList<int> {} << QList<int> {}
        << QList<int> { 1, 2, 3 } << QList<bool> { true, true, true }
        << Slopes { std::nullopt, 0.4, 0.4 };
    QTest::newRow("table rows, one that is no point between them")
        << QList<Point> { { 0, 7 }, { 2, 6 }, { 4, 4 } } << QList<int> { 2, 4, 5 }
        << QList<int> { 4 } << QList<int> { 2, 4, 5 } << QList<bool> { true, false, true }
        << Slopes { std::nullopt, std::nullopt, -0.75 };
}

void TestPointsTable::slopesAndUse()
{
    QFETCH(QList<Point>, points);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<int>, shownRows);
    QFETCH(QList<bool>, used);
    QFETCH(Slopes, slopes);

    // In the second run of a file: the first run's choices are not this one's.
    const PointsTableContent content = contentOf(tableOf(points), rows, excluded, 1);
    QCOMPARE(content.rows.size(), points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const PointsTableRow& line = content.rows.at(i);
        QCOMPARE(line.row, shownRows.at(i));
        QCOMPARE(line.point, points.at(i));
        QCOMPARE(line.used, used.at(i));
        QCOMPARE(line.slope.has_value(), slopes.at(i).has_value());
        if (line.slope)
            QVERIFY2(std::abs(*line.slope - *slopes.at(i)) < 1e-12,
                qPrintable(QString::number(*line.slope)));
    }

    // Refilled in place from the lines shown before the choice, the same content.
    PointsTableContent refilled = contentOf(tableOf(points), rows, {}, 1);
    PointExclusion exclusion;
    for (const int row : excluded)
        exclusion.setExcluded(row, true, 1);
    const QList<Point> curve = analyse(usedPoints(points, rows, exclusion, 1)).curve;
    QVERIFY(refillPointsTableContent(refilled, tableOf(points), rows, exclusion, 1, curve));
    QCOMPARE(refilled, content);
}

// Lines are refilled only where they stay the same lines; otherwise the content is left alone.
void TestPointsTable::refilledOnlyForTheSameLines_data()
{
    QTest::addColumn<PointTable>("table");
    QTest::addColumn<QList<int>>("rows");

    const QList<Point> points { { 0, 2 }, { 5, 3 }, { 10, 6 } };
    QTest::newRow("a point more") << tableOf(points + QList<Point> { { 12, 7 } }) << QList<int> {};
    QTest::newRow("a point fewer") << tableOf(points.first(2)) << QList<int> {};
    QTest::newRow("other rows") << tableOf(points) << QList<int> { 2, 3, 4 };
    QTest::newRow("other decimals") << tableOf(points, 2, 2) << QList<int> {};
}

void TestPointsTable::refilledOnlyForTheSameLines()
{
    QFETCH(PointTable, table);
    QFETCH(QList<int>, rows);

    const PointsTableContent before = contentOf(tableOf({ { 0, 2 }, { 5, 3 }, { 10, 6 } }));
    PointsTableContent content = before;
    const PointExclusion none;
    QVERIFY(!refillPointsTableContent(
        content, table, rows, none, 0, analyse(usedPoints(table.points, rows, none, 0)).curve));
    QCOMPARE(content, before);
}

void TestPointsTable::texts_data()
{
    QTest::addColumn<PointTable>("table");
    QTest::addColumn<QString>("volumeHeader");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("as recorded: 5.00 stays 5.00, pH 8.7 stays 8.7")
        << tableOf({ { 5, 8.7 }, { 10, 9.1 }, { 12.5, 12.3 } }, 2, 1)
        << QStringLiteral("Volume (mL)")
        << QStringList { "1 | 5.00 | 8.7 |  | [x]", "2 | 10.00 | 9.1 | 0.0800 | [x]",
               "3 | 12.50 | 12.3 | 1.28 | [x]" };
    QTest::newRow("decimals not known: four figures, pH to 0.01")
        << tableOf({ { 0.5, 3 }, { 20, 11 } }) << QStringLiteral("Volume (mL)")
        << QStringList { "1 | 0.5000 | 3.00 |  | [x]", "2 | 20.00 | 11.00 | 0.410 | [x]" };
    PointTable litres = tableOf({ { 0.021, 4.5 }, { 0.022, 9.5 } }, 3, 1);
    litres.volumeUnit = { QStringLiteral("L"), 1000 };
    QTest::newRow("the table's unit")
        << litres << QStringLiteral("Volume (L)")
        << QStringList { "1 | 0.021 | 4.5 |  | [x]", "2 | 0.022 | 9.5 | 5000 | [x]" };
    QTest::newRow("a falling curve's negative slope")
        << tableOf({ { 0, 12 }, { 4, 11.5 } }, 1, 1) << QStringLiteral("Volume (mL)")
        << QStringList { "1 | 0.0 | 12.0 |  | [x]", "2 | 4.0 | 11.5 | -0.125 | [x]" };
}

void TestPointsTable::texts()
{
    QFETCH(PointTable, table);
    QFETCH(QString, volumeHeader);
    QFETCH(QStringList, lines);

    PointsTableModel model;
    model.setContent(contentOf(table));
    QCOMPARE(
        model.headerData(PointsTableModel::VolumeColumn, Qt::Horizontal).toString(), volumeHeader);
    QCOMPARE(modelLines(model), lines);
}

void TestPointsTable::tickingAsksForTheChange()
{
    PointsTableModel model;
    model.setContent(contentOf(tableOf({ { 0, 2 }, { 5, 3 }, { 10, 6 } }), { 3, 4, 7 }, { 4 }));
    QSignalSpy asked(&model, &PointsTableModel::exclusionRequested);
    const QModelIndex second = model.index(1, PointsTableModel::UsedColumn);
    const QModelIndex third = model.index(2, PointsTableModel::UsedColumn);
    QVERIFY(model.flags(third) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(2, PointsTableModel::PhColumn)) & Qt::ItemIsUserCheckable));

    QVERIFY(model.setData(third, Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(model.setData(second, int(Qt::Checked), Qt::CheckStateRole)); // as a view sends it
    QVERIFY(model.setData(third, Qt::Checked, Qt::CheckStateRole)); // already used: no change
    QVERIFY(!model.setData(model.index(0, PointsTableModel::PhColumn), 5.0, Qt::EditRole));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0), (QVariantList { 7, true }));
    QCOMPARE(asked.at(1), (QVariantList { 4, false }));
    // The table shows what the window decides, not the click.
    QCOMPARE(third.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestPointsTable::selectionKeptAcrossUpdates_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<int>>("selected");

    // Rows 1 and 2 of three selected, then:
    QTest::newRow("a point left out") << QList<Point> { { 0, 2 }, { 5, 3 }, { 10, 6 } }
                                      << QList<int> {} << QList<int> { 2 } << QList<int> { 0, 1 };
    QTest::newRow("a point recorded") << QList<Point> { { 0, 2 }, { 5, 3 }, { 10, 6 }, { 15, 7 } }
                                      << QList<int> {} << QList<int> {} << QList<int> { 0, 1 };
    QTest::newRow("other rows: another file")
        << QList<Point> { { 0, 2 }, { 5, 3 }, { 10, 6 } } << QList<int> { 1, 3, 4 } << QList<int> {}
        << QList<int> {};
    QTest::newRow("fewer points") << QList<Point> { { 0, 2 }, { 5, 3 } } << QList<int> {}
                                  << QList<int> {} << QList<int> {};
}

void TestPointsTable::selectionKeptAcrossUpdates()
{
    QFETCH(QList<Point>, points);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<int>, selected);

    PointsTableModel model;
    model.setContent(contentOf(tableOf({ { 0, 2 }, { 5, 3 }, { 10, 6 } })));
    QItemSelectionModel selection(&model);
    selection.select(
        QItemSelection(model.index(0, 0), model.index(1, PointsTableModel::UsedColumn)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(selectedRows(selection), (QList<int> { 0, 1 }));

    const PointsTableContent content = contentOf(tableOf(points), rows, excluded);
    model.setContent(content);
    QCOMPARE(model.content(), content);
    QCOMPARE(model.rowCount(), int(points.size()));
    QCOMPARE(selectedRows(selection), selected);
}

void TestPointsTable::tabSeparated_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("text");

    const QString header = QStringLiteral("Row\tVolume (mL)\tpH\tdpH/dV\tUsed\n");
    const QString first = QStringLiteral("1\t0.00\t2.00\t\tyes\n");
    const QString second = QStringLiteral("2\t5.00\t3.00\t\tno\n");
    const QString third = QStringLiteral("3\t10.00\t6.00\t0.400\tyes\n");
    QTest::newRow("none selected: all") << QList<int> {} << header + first + second + third;
    QTest::newRow("one") << QList<int> { 1 } << header + second;
    QTest::newRow("in the table's order, each once")
        << QList<int> { 2, 0, 2 } << header + first + third;
    QTest::newRow("rows beyond the table are none") << QList<int> { 2, 9, -1 } << header + third;
}

void TestPointsTable::tabSeparated()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, text);

    PointsTableModel model;
    model.setContent(contentOf(tableOf({ { 0, 2 }, { 5, 3 }, { 10, 6 } }, 2, 2), {}, { 2 }));
    QCOMPARE(tabSeparatedRows(model, rows), text);
}

// A table of potentials is headed by them, the same model's header changing with the table.
void TestPointsTable::potentialHeaders()
{
    PointsTableModel model;
    model.setContent(contentOf(tableOf({ { 0, 2 }, { 5, 3 }, { 10, 6 } }, 2, 2)));
    PointTable potentials = tableOf({ { 0, 300 }, { 5, 280 }, { 10, 100 } }, 2, 1);
    potentials.signal = Signal::Potential;
    potentials.volumeUnit = { QStringLiteral("µL"), 0.001 };
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    model.setContent(contentOf(potentials));
    QVERIFY(!header.isEmpty()); // a view shows the new header
    QCOMPARE(tabSeparatedRows(model, {}).section(u'\n', 0, 0),
        QStringLiteral("Row\tVolume (µL)\tPotential (mV)\tdE/dV (mV/µL)\tUsed"));
}

// As the user copies: rows selected in the view, Ctrl+C, the clipboard holds them with the header.
void TestPointsTable::copiedWithCtrlC()
{
    PointsTable table;
    table.setContent(contentOf(tableOf({ { 0, 2 }, { 5, 3 }, { 10, 6 } }, 1, 1)));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QApplication::clipboard()->clear();

    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text().count(u'\n'), 4);

    table.selectRow(1);
    table.selectionModel()->select(
        table.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->setCurrentIndex(
        table.model()->index(2, PointsTableModel::PhColumn), QItemSelectionModel::NoUpdate);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
        QStringLiteral("Row\tVolume (mL)\tpH\tdpH/dV\tUsed\n2\t5.0\t3.0\t0.200\tyes\n"
                       "3\t10.0\t6.0\t0.600\tyes\n"));
}

void TestPointsTable::picked_data()
{
    QTest::addColumn<QList<QPointF>>("pixels");
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<int>("picked"); // -1: none

    const QList<QPointF> three { { 100, 200 }, { 120, 150 }, { 130, 140 } };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("on a point") << three << QPointF(120, 150) << 1;
    QTest::newRow("8 px away") << three << QPointF(100, 208) << 0;
    QTest::newRow("farther than 8 px") << three << QPointF(106, 206) << -1;
    QTest::newRow("the nearer of two within reach") << three << QPointF(126, 144) << 2;
    QTest::newRow("as near as two: the first")
        << QList<QPointF> { { 10, 10 }, { 20, 10 } } << QPointF(15, 10) << 0;
    QTest::newRow("a point off the scale")
        << QList<QPointF> { { nan, nan }, { 50, 50 } } << QPointF(52, 50) << 1;
    QTest::newRow("no points") << QList<QPointF> {} << QPointF(0, 0) << -1;
}

void TestPointsTable::picked()
{
    QFETCH(QList<QPointF>, pixels);
    QFETCH(QPointF, click);
    QFETCH(int, picked);

    const std::optional<qsizetype> index = pickedPoint(pixels, click);
    QCOMPARE(index ? int(*index) : -1, picked);
}

QTEST_MAIN(TestPointsTable)
#include "tst_pointstable.moc"
