// SPDX-License-Identifier: MIT
#include "gridmodel.h"

#include <algorithm>

// Keeps a table of byte strings in one flat vector, row after row, and serves it to Qt views as
// Latin-1 text. The vector's size must stay columns times rows, since contains() checks only the
// two counts before offset() picks an element. Negative counts become 0. Recording a point grows
// the table if needed, then writes the cells, and each write tells the views.
GridModel::GridModel(int columnCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columnCount(std::max(columnCount, 0))
    , m_rowCount(std::max(rowCount, 0))
    , m_cells(std::size_t(m_columnCount) * std::size_t(m_rowCount))
{
}

void GridModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rowCount)
        return;

    const std::size_t size = std::size_t(m_columnCount) * std::size_t(rows);
    if (rows > m_rowCount) {
        // Qt takes the first and last new row, both inclusive: growing from 3 rows to 5 announces
        // 3 to 4. The count changes before endInsertRows(), because views ask for it then.
        beginInsertRows(QModelIndex(), m_rowCount, rows - 1);
        // The vector grows its storage geometrically, so adding one row at a time stays
        // amortised O(1). (A reserve() of the exact size here would copy every cell each time.)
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

QByteArray GridModel::cell(int column, int row) const
{
    return contains(column, row) ? m_cells[offset(column, row)] : QByteArray();
}

void GridModel::setCell(int column, int row, const QByteArray& text)
{
    if (!contains(column, row))
        return;
    m_cells[offset(column, row)] = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // checkIndex() also turns away indexes of another model or out of range, so offset() stays
    // within the vector.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return QString::fromLatin1(m_cells[offset(index.column(), index.row())]);
}

bool GridModel::contains(int column, int row) const
{
    return column >= 0 && column < m_columnCount && row >= 0 && row < m_rowCount;
}

void recordPoint(GridModel& grid, qint32& nextRow, const QByteArray& volume, const QByteArray& ph)
{
    // Growing comes first because setCell() drops writes outside the grid.
    if (nextRow >= grid.rowCount())
        grid.setRowCount(nextRow + 1);
    grid.setCell(1, nextRow, volume);
    grid.setCell(2, nextRow, ph);
    ++nextRow;
}
