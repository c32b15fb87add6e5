// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QList>
#include <QObject>
#include <QPoint>

class QCustomPlot;
class QMouseEvent;

// Clicks on a plot's points, given in its volume and pH axes' coordinates: a left button pressed
// and released at one place (a drag moves the view instead) within reach of a point picks it.
// The release that ends a double click, which shows the whole curve, picks nothing.
class PointClicks : public QObject
{
    Q_OBJECT

public:
    explicit PointClicks(QCustomPlot* plot);

    void setPoints(const QList<Point>& points) { m_points = points; }

Q_SIGNALS:
    // The point at index (of those set) was clicked.
    void pointClicked(qsizetype index);

private:
    void pressed(QMouseEvent* event);
    void released(QMouseEvent* event);

    QCustomPlot* m_plot = nullptr;
    QList<Point> m_points;
    QPoint m_pressedAt;
    bool m_pressed = false;
};
