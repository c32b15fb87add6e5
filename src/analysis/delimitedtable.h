// SPDX-License-Identifier: MIT
#pragma once

#include "pointsfile.h"
#include "tabletext.h"

#include <QByteArrayView>
#include <QList>

// One titration of a table as read, with or without points; `problem` says why a run whose
// columns are incomplete has none.
struct TableRun
{
    Run run;
    QString problem;
};

// The runs of a table of cells separated by tabs, semicolons, commas or spaces, in file order.
// Throws PointsFileError where the columns cannot be told apart, where columns taken by position
// do not hold volumes and pH readings, and for a run with more than 1000 rows that are not points.
QList<TableRun> readDelimitedTable(QByteArrayView text, tabletext::Encoding encoding);
