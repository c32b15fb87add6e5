// SPDX-License-Identifier: MIT
#pragma once

#include "pointexclusion.h"
#include "points.h"
#include "volumeunit.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

// One line of the points table: a recorded point, its row, its slope and whether it is used.
struct PointsTableRow
{
    int row = 0;
    Point point;
    // dpH/dV from the curve's previous point to this one, as a spreadsheet column of differences
    // gives it; none for the curve's first point and for a point left out.
    std::optional<double> slope;
    bool used = true;

    friend bool operator==(const PointsTableRow&, const PointsTableRow&) = default;
};

// What the points table shows of one run: its points in recorded order, written with the
// decimals they were recorded with.
struct PointsTableContent
{
    QList<PointsTableRow> rows;
    int volumeDecimals = -1; // -1 when unknown
    int phDecimals = -1;
    VolumeUnit volumeUnit;
    Signal signal = Signal::PH; // what the readings are, for the headers

    friend bool operator==(const PointsTableContent&, const PointsTableContent&) = default;
};

// The table of a run's points (rows[i] the row of table.points[i], as rowOfPoint reads it) with
// the curve its used points make (sorted by volume, one point a volume, as the analysis gives
// it).
PointsTableContent pointsTableContent(const PointTable& table, const QList<int>& rows,
    const PointExclusion& exclusion, int run, const QList<Point>& curve);

// The same content written into `content` in place, without allocating, when it holds the same
// lines (the same rows in the same order, with the same decimals and unit); false, and content
// unchanged, otherwise.
bool refillPointsTableContent(PointsTableContent& content, const PointTable& table,
    const QList<int>& rows, const PointExclusion& exclusion, int run, const QList<Point>& curve);

// The points as a table: row, volume, pH, dpH/dV, and a check box that says whether the point is
// used. Unticking or ticking a point asks for it to be left out or taken in; what the table shows
// changes only with the next setContent.
class PointsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { RowColumn, VolumeColumn, PhColumn, SlopeColumn, UsedColumn, ColumnCount };

    explicit PointsTableModel(QObject* parent = nullptr);

    // Shows the content. Lines that stay (the same rows, perhaps more after them, as a point
    // recorded or a file grown) keep their place, so a selection in a view keeps them too.
    void setContent(const PointsTableContent& content);
    const PointsTableContent& content() const { return m_content; }
    // Shows pointsTableContent(table, rows, exclusion, run, curve); the lines shown already are
    // refilled in place (a point left out changes only its line and its neighbours' slopes).
    void showPoints(const PointTable& table, const QList<int>& rows,
        const PointExclusion& exclusion, int run, const QList<Point>& curve);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The user asked for the point of the row to be left out (excluded) or taken in.
    void exclusionRequested(int row, bool excluded);

private:
    QString text(const PointsTableRow& line, int column) const;

    PointsTableContent m_content;
};
