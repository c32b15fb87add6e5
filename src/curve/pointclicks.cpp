// SPDX-License-Identifier: MIT
#include "pointclicks.h"

#include "pointpicking.h"

#include <QApplication>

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
    QList<QPointF> pixels;
    pixels.reserve(m_points.size());
    for (const Point& point : std::as_const(m_points))
        pixels.append(
            { m_plot->xAxis->coordToPixel(point.volume), m_plot->yAxis->coordToPixel(point.ph) });
    if (const std::optional<qsizetype> index = pickedPoint(pixels, at))
        Q_EMIT pointClicked(*index);
}
