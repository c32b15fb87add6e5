// SPDX-License-Identifier: MIT
#pragma once

#include "gridmodel.h"

#include <QTableView>

// A grid of text cells drawn like a classic string grid: column 0 and row 0 as raised header
// cells, 64 × 24 pixel cells with grid lines, the current cell (1, 1) in the selection colours.
// Display only: the operator cannot select, edit or scroll it.
class TStringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TStringGrid(int colCount, int rowCount, QWidget* parent = nullptr);

    GridModel& cells() { return m_model; }
    const GridModel& cells() const { return m_model; }

private:
    GridModel m_model;
};
