// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

class GridModel;

// The recorded rows of the logger's table as the analysis reads them: rows 1 … nextRow − 1,
// column 1 the volume and column 2 the pH, each cell's Latin-1 bytes as characters, numbered by
// their grid row. Rows beyond the grid are not read.
QList<CellRow> recordedRows(const GridModel& grid, qint32 nextRow);

// The rows of those that are points, in their order: the row of each point pointsFromRows gives.
QList<int> pointRows(const QList<CellRow>& rows);
