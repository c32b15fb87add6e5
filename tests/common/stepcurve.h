// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QList>

// A jump from pH 3 to 11 with its points placed symmetrically about `equivalence`, which the
// analysis then finds to the last digit: the start (0) and twice the volume, and 10, 4, 1 and 0.1
// of `unit` either side (a thousandth for volumes in litres).
inline QList<Point> stepCurve(double equivalence, double unit = 1)
{
    QList<Point> points;
    for (const double offset : { -equivalence / unit, -10.0, -4.0, -1.0, -0.1 })
        points.append({ equivalence + offset * unit, 3 });
    for (const double offset : { 0.1, 1.0, 4.0, 10.0, equivalence / unit })
        points.append({ equivalence + offset * unit, 11 });
    return points;
}
