// SPDX-License-Identifier: MIT
#include "recordedrows.h"

#include "gridmodel.h"

#include <algorithm>

// Copies the grid's filled rows out as text cells, then tells which of them the points parser
// accepts.
QList<CellRow> recordedRows(const GridModel& grid, qint32 nextRow)
{
    const int end = std::min(nextRow, grid.rowCount());
    QList<CellRow> rows;
    rows.reserve(std::max(end - 1, 0));
    for (int row = 1; row < end; ++row)
        rows.append({ row, QString::fromLatin1(grid.cell(1, row)),
            QString::fromLatin1(grid.cell(2, row)) });
    return rows;
}

QList<int> pointRows(const QList<CellRow>& rows)
{
    QList<int> numbers;
    for (const CellRow& row : rows) {
        // Parsing one row at a time ties the result to that row's number.
        if (!pointsFromRows({ row }).points.isEmpty())
            numbers.append(row.row);
    }
    return numbers;
}
