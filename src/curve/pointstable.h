// SPDX-License-Identifier: MIT
#pragma once

#include "pointstablemodel.h"

#include <QTableView>

// The points of the run shown, one a line in recorded order: rows selectable, Ctrl+C copies
// them (all of them when none is selected) as tab-separated text for a spreadsheet, and the
// "Used" check box leaves a point out or takes it in.
class PointsTable : public QTableView
{
    Q_OBJECT

public:
    explicit PointsTable(QWidget* parent = nullptr);

    void setContent(const PointsTableContent& content);
    // As PointsTableModel::showPoints.
    void showPoints(const PointTable& table, const QList<int>& rows,
        const PointExclusion& exclusion, int run, const QList<Point>& curve)
    {
        m_model.showPoints(table, rows, exclusion, run, curve);
    }
    const PointsTableModel& points() const { return m_model; }

    // The selected lines (all of them when none is selected) as copy puts them on the clipboard.
    QString selectedText() const;
    void copy();

    // Room for a few points: the plot above it takes the rest.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user asked for the point of the row to be left out (excluded) or taken in.
    void exclusionRequested(int row, bool excluded);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PointsTableModel m_model;
};
