// SPDX-License-Identifier: MIT
#include "pointclicks.h"

#include "pointpicking.h"

#include <QApplication>

#include <cmath>

#include "qcustomplotinclude.h"

PointClicks::PointClicks(QCustomPlot* plot)
    : QObject(plot)
    , m_plot(plot)
{
    connect(plot, &QCustomPlot::mousePress, this, &PointClicks::pressed);
    connect(plot, &QCustomPlot::mouseRelease, this, &PointClicks::released);
    connect(plot, &QCustomPlot::mouseDoubleClick, this, [this] { m_pressed = false; });
}

void PointClicks::pressed(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressedAt = event->position().toPoint();
}

void PointClicks::released(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const QPoint at = event->position().toPoint();
    if ((at - m_pressedAt).manhattanLength() > QApplication::startDragDistance())
        return;
    // Only the points within reach along the volume can be picked: of a long run, few.
    QList<QPointF> pixels;
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const double x = m_plot->xAxis->coordToPixel(m_points.at(i).volume);
        if (!(std::abs(x - at.x()) <= kPickReachPx))
            continue;
        pixels.append({ x, m_plot->yAxis->coordToPixel(m_points.at(i).ph) });
        indexes.append(i);
    }
    if (const std::optional<qsizetype> index = pickedPoint(pixels, at))
        Q_EMIT pointClicked(indexes.at(*index));
}
