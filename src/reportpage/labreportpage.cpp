// SPDX-License-Identifier: MIT
#include "labreportpage.h"

#include "papersize.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Sizes in points. Fonts are sized in the painter's units (points, as it is scaled), so that a
// device of any resolution shows them alike.
constexpr int kTitleSize = 16;
constexpr int kDetailsSize = 10;
constexpr int kHeadingSize = 11;
constexpr int kTextSize = 9;
constexpr int kTableSize = 8;
// The title's line and the details' three lines, with a gap before the plot.
constexpr double kHeaderHeight = 72;
constexpr double kPlotShare = 0.4; // of the paintable height
constexpr double kGap = 8;
// A group of table columns (row, volume, pH, mark) is at least this wide: as many groups side by
// side as the width holds.
constexpr double kMinGroupWidth = 160;
constexpr std::array kColumnShares = { 0.14, 0.40, 0.20, 0.26 };
// A table that would start with fewer rows than this under its heading starts on the next page.
constexpr int kMinTableRows = 3;

QFont fontOf(int size, bool bold = false, bool fixedWidth = false)
{
    QFont font(fixedWidth ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(fixedWidth ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

// Where the next line goes, and a new page when it does not fit.
class PageFlow
{
public:
    PageFlow(QPagedPaintDevice& device, QPainter& painter, const QSizeF& paintable)
        : m_device(device)
        , m_painter(painter)
        , m_paintable(paintable)
    {
    }

    double y() const { return m_y; }
    void advance(double height) { m_y += height; }
    double left() const { return m_paintable.height() - m_y; }
    double width() const { return m_paintable.width(); }
    bool ok() const { return m_ok; }

    // A new page when less than `height` is left, unless the page is still empty.
    void keep(double height)
    {
        if (height > left() && m_y > 0)
            newPage();
    }

    void newPage()
    {
        m_ok = m_ok && m_device.newPage();
        m_y = 0;
    }

    // The text wrapped to the width (a word longer than the width broken), line by line: a
    // paragraph longer than the page goes on on the next one.
    void text(const QString& text, const QFont& font)
    {
        m_painter.setFont(font);
        QTextLayout layout(text, font, m_painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        // A short paragraph stays on one page.
        if (height <= m_paintable.height())
            keep(height);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            keep(line.height());
            line.draw(&m_painter, QPointF(0, m_y - line.y()));
            m_y += line.height();
        }
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    QSizeF m_paintable;
    double m_y = 0;
    bool m_ok = true;
};

void paintHeader(QPainter& painter, const LabReport& report, double width)
{
    const QFont title = fontOf(kTitleSize, true);
    painter.setFont(title);
    const QFontMetricsF titleMetrics(title);
    painter.drawText(QRectF(0, 0, width, titleMetrics.height()), Qt::AlignLeft,
        titleMetrics.elidedText(report.title, Qt::ElideRight, width));
    const QFont details = fontOf(kDetailsSize);
    painter.setFont(details);
    const QFontMetricsF detailsMetrics(details);
    double y = titleMetrics.height() + 4;
    for (const QString& line : report.details) {
        painter.drawText(QRectF(0, y, width, detailsMetrics.height()), Qt::AlignLeft,
            detailsMetrics.elidedText(line, Qt::ElideRight, width));
        y += detailsMetrics.height();
    }
}

void paintTable(PageFlow& flow, QPainter& painter, const LabReport& report)
{
    if (report.table.isEmpty())
        return;
    const QFont heading = fontOf(kHeadingSize, true);
    const QFont cells = fontOf(kTableSize);
    const QFont header = fontOf(kTableSize, true);
    const double rowHeight = QFontMetricsF(cells).height() + 1;
    const double headingHeight = QFontMetricsF(heading).height() + 2;
    const int groups = std::max(1, int(flow.width() / kMinGroupWidth));
    const double groupWidth = flow.width() / groups;

    qsizetype next = 0;
    bool continued = false;
    while (next < report.table.size() && flow.ok()) {
        flow.keep(headingHeight + rowHeight * (1 + kMinTableRows));
        painter.setFont(heading);
        painter.drawText(QRectF(0, flow.y(), flow.width(), headingHeight), Qt::AlignLeft,
            continued ? QStringLiteral("Points (continued)") : QStringLiteral("Points"));
        flow.advance(headingHeight);
        const int rowsPerGroup = std::max(1, int(flow.left() / rowHeight) - 1);
        const double top = flow.y();
        for (int group = 0; group < groups && next < report.table.size(); ++group) {
            const auto paintRow = [&](const QStringList& row, double y) {
                double x = group * groupWidth;
                for (qsizetype c = 0; c < row.size() && c < qsizetype(kColumnShares.size()); ++c) {
                    const double w = (groupWidth - kGap) * kColumnShares[std::size_t(c)];
                    // Numbers right-aligned, so that their decimals line up; the mark after them.
                    const Qt::Alignment align = c < 3 ? Qt::AlignRight : Qt::AlignLeft;
                    painter.drawText(
                        QRectF(x, y, w - 4, rowHeight), align | Qt::AlignVCenter, row[c]);
                    x += w;
                }
            };
            painter.setFont(header);
            paintRow(report.tableHeader, top);
            painter.drawLine(QPointF(group * groupWidth, top + rowHeight - 0.5),
                QPointF((group + 1) * groupWidth - kGap, top + rowHeight - 0.5));
            painter.setFont(cells);
            for (int r = 0; r < rowsPerGroup && next < report.table.size(); ++r, ++next)
                paintRow(report.table[next], top + rowHeight * (r + 1));
        }
        flow.advance(rowHeight * (rowsPerGroup + 1));
        continued = true;
        if (next < report.table.size())
            flow.newPage();
    }
}

// One unit a point, whatever the device's resolution; the paintable area's size in points.
QSizeF scaleToPoints(QPainter& painter, const QPagedPaintDevice& device)
{
    const double scaleX = device.logicalDpiX() / 72.0;
    const double scaleY = device.logicalDpiY() / 72.0;
    painter.scale(scaleX, scaleY);
    painter.setPen(Qt::black);
    return { device.width() / scaleX, device.height() / scaleY };
}

} // namespace

QRectF labReportPlotArea(const QSizeF& paintable)
{
    return QRectF(0, kHeaderHeight, paintable.width(), paintable.height() * kPlotShare);
}

bool paintLabReport(
    QPainter& painter, QPagedPaintDevice& device, const LabReport& report, const PlotPainter& plot)
{
    const QSizeF paintable = scaleToPoints(painter, device);

    paintHeader(painter, report, paintable.width());
    const QRectF plotArea = labReportPlotArea(paintable);
    if (plot) {
        painter.save();
        plot(painter, plotArea);
        painter.restore();
    }

    PageFlow flow(device, painter, paintable);
    flow.advance(plotArea.bottom() + kGap);
    const QFont heading = fontOf(kHeadingSize, true);
    const QFont text = fontOf(kTextSize);
    const double headingHeight = QFontMetricsF(heading).height() + 2;
    for (const LabReportSection& section : report.sections) {
        // A heading stays with its first line.
        flow.keep(headingHeight + QFontMetricsF(text).height() * 2);
        flow.text(section.heading, heading);
        for (const QString& line : section.lines)
            flow.text(line, text);
        flow.advance(kGap / 2);
    }
    flow.advance(kGap / 2);
    paintTable(flow, painter, report);
    return flow.ok();
}

bool paintTextPage(QPainter& painter, QPagedPaintDevice& device, const TextPage& page)
{
    PageFlow flow(device, painter, scaleToPoints(painter, device));
    flow.text(page.title, fontOf(kTitleSize, true));
    flow.advance(kGap);
    const QFont text = fontOf(kTextSize, false, true);
    for (const QString& line : page.lines)
        flow.text(line, text);
    return flow.ok();
}

void setUpForLabReport(QPdfWriter& writer, const QLocale& locale, const QString& title)
{
    writer.setPageSize(QPageSize(reportPageSize(locale)));
    writer.setPageMargins(
        QMarginsF(kLabReportMarginMm, kLabReportMarginMm, kLabReportMarginMm, kLabReportMarginMm),
        QPageLayout::Millimeter);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("titration-curve"));
}
