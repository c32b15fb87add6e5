// SPDX-License-Identifier: MIT
#pragma once

// Points and skipped rows in QtTest's data tables and in its messages on a failed comparison.

#include "points.h"

#include <QList>
#include <QTest>

Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(SkippedRow)

inline char* toString(const Point& p)
{
    return qstrdup(
        qPrintable(QStringLiteral("(%1, %2)").arg(p.volume, 0, 'g', 17).arg(p.ph, 0, 'g', 17)));
}

inline char* toString(const SkippedRow& s)
{
    return qstrdup(s.describe().toUtf8().constData());
}

using Points = QList<Point>;
using Skipped = QList<SkippedRow>;
