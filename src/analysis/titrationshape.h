// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QHash>
#include <QList>
#include <QString>

// The shape every reading of a titration must fit: titrant is only ever added, so the volume
// grows in the order of recording, and the pH moves one way. A point that breaks that shape by
// more than the meter's noise is doubtful: a mistyped volume or a wild reading, which no single
// point may be allowed to turn into a result.
//
// The rule, in the order it is applied:
//  1. After sorting by volume, the pH is followed in the curve's direction (from its first
//     point's pH towards its last one's). Wherever it steps back against that direction by more
//     than the tolerance, one of the two points of that step is doubtful when leaving it out
//     mends the step: its neighbours then lie in order within the tolerance. Of the two, the
//     one whose leaving out mends it better (then the one further from the line through its own
//     neighbours) is taken. A step back that no single point mends (a curve that drops and stays
//     down) names no point. A jump only ever goes the curve's way, so it is never doubtful.
//  2. The tolerance is six times the meter's noise, estimated from the curve itself (the median
//     distance of each point from the line through its two neighbours), and never below 0.1 pH
//     nor above 1 pH. Readings to 0.01 pH with ±0.02 pH of noise step back by at most 0.05 pH.
//  3. A doubtful point whose row breaks the recorded order of the volumes is named "volume out
//     of order": where the volumes rise row by row except for isolated rows (no two of them
//     neighbours, at most one in five), those rows break the order. Otherwise it is named
//     "reading off the curve". A row that is merely recorded out of order but whose pH fits the
//     curve at its volume is not doubtful: row order never changes a result.
//  At most one point in five is named; a curve with more such steps is left as it is.
struct DoubtfulPoint
{
    enum class Kind { VolumeOutOfOrder, OffTheCurve };

    qsizetype index = 0; // among the points in recorded order
    Kind kind = Kind::OffTheCurve;
    // Where it breaks the shape: "2.45 mL recorded between 24 and 24.8 mL", "pH 9.45 where the
    // curve is near 4.9".
    QString detail;

    // "volume out of order", "reading off the curve"
    QString why() const;
    // "row 16: 2.45 mL recorded between 24 and 24.8 mL"
    QString describe(int row) const;

    friend bool operator==(const DoubtfulPoint&, const DoubtfulPoint&) = default;
};

// The tolerance (pH) of rule 2 for these points, in any order.
double shapeTolerance(const QList<Point>& points);

// The doubtful points of a table's points (in recorded order), in recorded order; the details
// write the volumes with the digits they were recorded with, in the table's unit.
QList<DoubtfulPoint> doubtfulPoints(const PointTable& table);
QList<DoubtfulPoint> doubtfulPoints(const QList<Point>& points);

// The points without those at the indexes of `doubtful`.
QList<Point> withoutDoubtful(const QList<Point>& points, const QList<DoubtfulPoint>& doubtful);

// The table's doubtful points by row: rows[index] for the point at index, or index + 1 without
// rows.
QHash<int, DoubtfulPoint> doubtfulRows(const PointTable& table, const QList<int>& rows = {});
