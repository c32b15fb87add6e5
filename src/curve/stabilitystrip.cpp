// SPDX-License-Identifier: MIT
#include "stabilitystrip.h"

#include "report.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// Paints a small chart of pH against time from a stored StripPicture. setPicture() keeps the data
// and asks for a repaint; paintEvent() then works out the plot area from the font's size, maps
// seconds and pH to pixels with two lambdas, and paints in layers: background, shaded window, axes
// and labels, recording marks, and the readings on top. Time runs up to 0 at the right, so earlier
// moments are negative.
constexpr int kTickSecs = 30;
const QColor kLineColour(31, 119, 180); // as the curve's pH line
const QColor kRecordingColour(148, 103, 189);
const QColor kWindowColour(0, 0, 0, 20);

} // namespace

StabilityStrip::StabilityStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stabilityStrip"));
    setAccessibleName(QStringLiteral("Readings of the last two minutes"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt no longer clears the widget before painting, so paintEvent() has to fill the whole
    // rectangle itself, even when it then returns early.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StabilityStrip::setPicture(const StripPicture& picture, double windowSecs)
{
    m_picture = picture;
    m_windowSecs = windowSecs;
    update();
}

QSize StabilityStrip::sizeHint() const
{
    return { 400, minimumSizeHint().height() };
}

QSize StabilityStrip::minimumSizeHint() const
{
    // Six text lines leave room for the plot between its margins: at a font height of 16 that is
    // 96, less 8 above and 36 below, so 52.
    return { 200, 6 * fontMetrics().height() };
}

void StabilityStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // The left margin fits the pH labels and the bottom one two lines, tick labels and axis title.
    // The right margin leaves room for the half of the last tick label that passes the frame.
    const QRect area = rect().adjusted(
        metrics.horizontalAdvance(QStringLiteral("14.00")) + 8, line / 2, -line, -2 * line - 4);
    if (area.width() < 10 || area.height() < 10)
        return;

    const AxisRange& secs = m_picture.seconds;
    const AxisRange& ph = m_picture.ph;
    const auto x = [&](double s) {
        // Needs upper and lower to differ. With a range of -120 to 0 and a width of 400, -30 s
        // lands 90 / 120 * 400 = 300 pixels from the left edge.
        return area.left() + (s - secs.lower) / (secs.upper - secs.lower) * area.width();
    };
    const auto y = [&](double p) {
        return area.bottom() - (p - ph.lower) / (ph.upper - ph.lower) * area.height();
    };

    // The readings the stability is judged on.
    const double windowStart = std::max(secs.lower, secs.upper - m_windowSecs);
    // A window of 5 s with the range ending at 0 shades -5 to 0; one longer than the range starts
    // at the left edge.
    painter.fillRect(
        QRectF(QPointF(x(windowStart), area.top()), QPointF(x(0), area.bottom())), kWindowColour);

    // Axes: a tick every 30 s, the pH at the bottom and top of the strip.
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area);
    painter.setPen(text);
    for (int s = -int(kStripSecs); s <= 0; s += kTickSecs) {
        const int at = qRound(x(s));
        painter.drawLine(at, area.bottom(), at, area.bottom() + 3);
        const QString label = QString::number(s);
        const int width = metrics.horizontalAdvance(label);
        painter.drawText(at - width / 2, area.bottom() + 4 + metrics.ascent(), label);
    }
    const QString axisLabel = QStringLiteral("Time (s)");
    painter.drawText(QRect(area.left(), area.bottom() + 4 + line, area.width(), line),
        Qt::AlignHCenter | Qt::AlignTop, axisLabel);
    const QRect phLabels(0, area.top(), area.left() - 4, area.height());
    painter.drawText(phLabels, Qt::AlignRight | Qt::AlignTop, formatNumber(ph.upper));
    painter.drawText(phLabels, Qt::AlignRight | Qt::AlignBottom, formatNumber(ph.lower));
    painter.drawText(phLabels, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("pH"));

    // Set only now, as the labels lie outside the area; marks and readings beyond the ranges are
    // cut off at the frame.
    painter.setClipRect(area);
    painter.setPen(QPen(kRecordingColour, 1, Qt::DashLine));
    for (const double s : std::as_const(m_picture.recordings)) {
        const int at = qRound(x(s));
        painter.drawLine(at, area.top(), at, area.bottom());
    }

    // One pixel wide: the raster engine's fast path for thin lines. A wider antialiased line
    // zigzagging with the meter's last digit takes some 20 ms at 1 200 readings.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLineColour, 1));
    QPolygonF polyline;
    for (const QList<QPointF>& run : std::as_const(m_picture.lines)) {
        polyline.clear();
        polyline.reserve(run.size());
        for (const QPointF& point : run)
            polyline.append({ x(point.x()), y(point.y()) });
        // A polyline of one point draws nothing, so a lone reading is drawn as a dot.
        if (polyline.size() == 1)
            painter.drawPoint(polyline.constFirst());
        else
            painter.drawPolyline(polyline);
    }
}
