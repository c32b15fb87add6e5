// SPDX-License-Identifier: MIT
#include "benchtile.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// TITRATION_CLASS_TRACE names a file that gets a line for each run a tile takes and each time
// its curve is painted: "run|paint NANOSECONDS BENCH POINTS", the steady clock's (on Linux
// CLOCK_MONOTONIC, as another process reads it), so that make bench can time a point from the
// bench's file to the teacher's screen.
void trace(const char* what, const QString& bench, qsizetype points)
{
    static FILE* const file = [] {
        const QByteArray path = qgetenv("TITRATION_CLASS_TRACE");
        FILE* opened = path.isEmpty() ? nullptr : std::fopen(path.constData(), "a");
        if (opened)
            std::setvbuf(opened, nullptr, _IOLBF, 0);
        return opened;
    }();
    if (!file)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(file, "%s %lld %s %lld\n", what,
        static_cast<long long>(std::chrono::nanoseconds(now).count()), qPrintable(bench),
        static_cast<long long>(points));
}

} // namespace

// The points as a line on pH 0…14, the volumes spread over the width.
class BenchTile::MiniCurve : public QWidget
{
public:
    explicit MiniCurve(const QString& bench)
        : m_bench(bench)
    {
        setMinimumSize(160, 90);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Repaints only when the points changed: a reading alone leaves the curve as it is.
    void setPoints(const QList<Point>& points)
    {
        if (points == m_points)
            return;
        m_points = points;
        trace("run", m_bench, m_points.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(220, 220, 220));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (m_points.size() >= 2)
            drawCurve(painter);
        trace("paint", m_bench, m_points.size());
    }

private:
    void drawCurve(QPainter& painter) const
    {
        const auto [low, high] = std::minmax_element(m_points.cbegin(), m_points.cend(),
            [](const Point& a, const Point& b) { return a.volume < b.volume; });
        const double span = std::max(high->volume - low->volume, 1e-9);
        const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
        QPainterPath path;
        for (qsizetype i = 0; i < m_points.size(); ++i) {
            const QPointF at(area.left() + (m_points[i].volume - low->volume) / span * area.width(),
                area.bottom() - std::clamp(m_points[i].ph, 0.0, 14.0) / 14.0 * area.height());
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(31, 119, 180), 1.5));
        painter.drawPath(path);
    }

    QString m_bench;
    QList<Point> m_points;
};

BenchTile::BenchTile(const QString& bench, QWidget* parent)
    : QFrame(parent)
    , m_bench(bench)
{
    setObjectName(QStringLiteral("bench-") + bench);
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to open %1's curve in full").arg(bench));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_curve = new MiniCurve(bench);
    layout->addWidget(m_curve, 1);
    m_lines = new QLabel;
    m_lines->setTextFormat(Qt::PlainText);
    m_lines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the five lines of a bench with results, so that the curves of a row keep one
    // height whichever benches have a concentration yet.
    m_lines->setMinimumHeight(5 * m_lines->fontMetrics().lineSpacing());
    layout->addWidget(m_lines);
}

void BenchTile::setSummary(const BenchSummary& summary)
{
    QStringList lines { summary.name, summary.ph + QStringLiteral(" · ") + summary.stability,
        summary.equivalence };
    if (!summary.concentration.isEmpty())
        lines.append(summary.concentration);
    lines.append(summary.status);
    if (!summary.doubtful.isEmpty())
        lines.append(summary.doubtful);
    m_lines->setText(lines.join(u'\n'));
    QPalette palette = m_lines->palette();
    palette.setColor(
        QPalette::WindowText, summary.online ? QColor(0, 0, 0) : QColor(128, 128, 128));
    m_lines->setPalette(palette);
    m_curve->setPoints(summary.points);
}

QString BenchTile::text() const
{
    return m_lines->text();
}

void BenchTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(m_bench);
    QFrame::mouseReleaseEvent(event);
}
