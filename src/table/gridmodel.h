// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>

#include <span>
#include <vector>

// The cells of a string grid: 8-bit text (Latin-1), addressed as (column, row) from 0; column 0
// and row 0 are header cells. A cell never written is empty. Columns come before rows in every
// call of its own; only Qt's index(row, column) keeps Qt's order.
class GridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    GridModel(int columnCount, int rowCount, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Adds empty rows at the end or drops rows from the end.
    void setRowCount(int rows);

    // Empty for a cell outside the grid.
    QByteArray cell(int column, int row) const;
    // Ignored for a cell outside the grid.
    void setCell(int column, int row, const QByteArray& text);

    // The cells of row 0 <= row < rowCount(), column 0 first, read in place (for bulk readers);
    // valid until the grid changes.
    std::span<const QByteArray> rowCells(int row) const
    {
        Q_ASSERT(row >= 0 && row < m_rowCount);
        return { m_cells.data() + offset(0, row), std::size_t(m_columnCount) };
    }

    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool contains(int column, int row) const;
    std::size_t offset(int column, int row) const
    {
        return std::size_t(row) * std::size_t(m_columnCount) + std::size_t(column);
    }

    int m_columnCount;
    int m_rowCount;
    std::vector<QByteArray> m_cells; // row by row
};

// Puts one titration point into row nextRow (column 1 the volume, column 2 the pH) and advances
// nextRow. A row past the last one grows the grid by one row first, so no point is ever lost.
void recordPoint(GridModel& grid, qint32& nextRow, const QByteArray& volume, const QByteArray& ph);
