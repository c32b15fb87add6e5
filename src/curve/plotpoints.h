// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QList>

class QCPGraph;

// Sets the graph's data to the points, volume as key and pH (or any value) as value, in the
// order given, which must be by volume.
void setGraphPoints(QCPGraph* graph, const QList<Point>& points);
