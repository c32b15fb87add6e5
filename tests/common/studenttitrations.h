// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QList>

#include <cmath>

// Anna's titration: 30 points, 1 mL apart, the jump between rows 21 and 23.
inline QList<Point> annasPoints()
{
    QList<Point> points;
    for (int i = 0; i < 30; ++i) {
        const double ph = i < 21 ? 3.0 + i * 0.1 : i == 21 ? 7.5 : 11.0 + (i - 22) * 0.05;
        points.append({ double(i), std::round(ph * 100) / 100 });
    }
    return points;
}

// The next student's, saved at the same path: the same volumes, their own readings.
inline QList<Point> nextStudentsPoints()
{
    QList<Point> points = annasPoints();
    for (qsizetype i = 1; i < points.size(); ++i)
        points[i].ph += 0.03;
    return points;
}
