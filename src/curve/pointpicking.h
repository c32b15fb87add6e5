// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPointF>

#include <optional>

// How far from a point's marker, in pixels, a click still picks it.
inline constexpr double kPickReachPx = 8;

// Of points drawn at the given pixel positions, the index of the one nearest the click when it
// lies within reach (of several as near, the first); none for a click beside them all.
std::optional<qsizetype> pickedPoint(
    const QList<QPointF>& pixels, QPointF click, double reach = kPickReachPx);
