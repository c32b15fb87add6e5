// SPDX-License-Identifier: MIT
#pragma once

#include "gridmodel.h"

#include <QTableView>

// A grid of text cells drawn like a classic string grid: column 0 and row 0 as raised header
// cells, 64 × 24 pixel cells with grid lines, the current cell (1, 1) in the selection colours.
// Display only: the operator cannot select, edit or scroll it. Cells keep their normal colours
// when the grid is disabled. Rows added to the model are scrolled into view.
class TStringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TStringGrid(int columnCount, int rowCount, QWidget* parent = nullptr);

    GridModel& cells() { return *m_model; }
    const GridModel& cells() const { return *m_model; }

protected:
    void changeEvent(QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    void keepColoursWhenDisabled();

    GridModel* m_model; // child of the grid, so it outlives the view's use of it
};
