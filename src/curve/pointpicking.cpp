// SPDX-License-Identifier: MIT
#include "pointpicking.h"

#include <cmath>

std::optional<qsizetype> pickedPoint(const QList<QPointF>& pixels, QPointF click, double reach)
{
    std::optional<qsizetype> nearest;
    double nearestDistance = 0;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        const QPointF offset = pixels.at(i) - click;
        const double distance = std::hypot(offset.x(), offset.y());
        // Not finite: a point off any scale the axes can draw.
        if (std::isfinite(distance) && distance <= reach
            && (!nearest || distance < nearestDistance)) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}
