// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>

#include <vector>

// The cells of a string grid: 8-bit text (Latin-1), addressed as (column, row) from 0; column 0
// and row 0 are header cells. A cell never written is empty.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    GridModel(int colCount, int rowCount, QObject* parent = nullptr);

    int colCount() const { return m_colCount; }
    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);

    QByteArray cell(int col, int row) const;
    void setCell(int col, int row, const QByteArray& text);

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_colCount;
    int m_rowCount;
    std::vector<QByteArray> m_cells; // row by row
};

// Puts one titration point into row nextRow (column 1 the volume, column 2 the pH) and advances
// nextRow. A row past the last one grows the grid by one row first, so no point is ever lost.
void recordPoint(GridModel& grid, qint32& nextRow, const QByteArray& volume, const QByteArray& ph);
