// SPDX-License-Identifier: MIT
#include "gridmodel.h"

#include <algorithm>

GridModel::GridModel(int colCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent)
    , m_colCount(std::max(colCount, 0))
    , m_rowCount(std::max(rowCount, 0))
    , m_cells(std::size_t(m_colCount) * std::size_t(m_rowCount))
{
}

void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rowCount)
        return;

    const std::size_t size = std::size_t(m_colCount) * std::size_t(rows);
    if (rows > m_rowCount) {
        beginInsertRows(QModelIndex(), m_rowCount, rows - 1);
        // Grow the storage geometrically so that adding one row at a time stays amortised O(1).
        if (size > m_cells.capacity())
            m_cells.reserve(std::max(size, 2 * m_cells.capacity()));
        m_cells.resize(size);
        m_rowCount = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, m_rowCount - 1);
        m_cells.resize(size);
        m_rowCount = rows;
        endRemoveRows();
    }
}

QByteArray GridModel::cell(int col, int row) const
{
    return contains(col, row) ? m_cells[offset(col, row)] : QByteArray();
}

void GridModel::setCell(int col, int row, const QByteArray& text)
{
    if (!contains(col, row))
        return;
    m_cells[offset(col, row)] = text;
    const QModelIndex changed = index(row, col);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colCount;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return QString::fromLatin1(m_cells[offset(index.column(), index.row())]);
}

bool GridModel::contains(int col, int row) const
{
    return col >= 0 && col < m_colCount && row >= 0 && row < m_rowCount;
}

void recordPoint(GridModel& grid, qint32& nextRow, const QByteArray& volume, const QByteArray& ph)
{
    if (nextRow >= grid.rowCount())
        grid.setRowCount(nextRow + 1);
    grid.setCell(1, nextRow, volume);
    grid.setCell(2, nextRow, ph);
    ++nextRow;
}
