// SPDX-License-Identifier: MIT
#include "plotpoints.h"

#include "qcustomplotinclude.h"

void setGraphPoints(QCPGraph* graph, const QList<Point>& points)
{
    QList<double> keys;
    QList<double> values;
    keys.reserve(points.size());
    values.reserve(points.size());
    for (const Point& point : points) {
        keys.append(point.volume);
        values.append(point.ph);
    }
    graph->setData(keys, values, true);
}
