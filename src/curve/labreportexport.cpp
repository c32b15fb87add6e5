// SPDX-License-Identifier: MIT
#include "labreportexport.h"

#include "savefile.h"

#include <QPdfWriter>
#include <QPrinter>

#include "qcustomplotinclude.h"

namespace {

// The curve's share of the width beside a Gran plot, and the gap between the two (points).
constexpr double kCurveShare = 0.6;
constexpr double kFigureGap = 12;

// In the device's pixels: the plot's fonts are sized in points, which the device turns into its
// pixels, so a scaled painter would scale them twice.
void paintPlot(QCPPainter& painter, QCustomPlot& plot, const QRectF& area)
{
    const QTransform points = painter.transform();
    const QRect pixels = points.mapRect(area).toRect();
    painter.resetTransform();
    painter.translate(pixels.topLeft());
    plot.toPainter(&painter, pixels.width(), pixels.height());
    painter.setTransform(points);
}

} // namespace

bool paintLabReportWithPlot(
    QPagedPaintDevice& device, const LabReport& report, QCustomPlot& plot, QCustomPlot* gran)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    const bool painted
        = paintLabReport(painter, device, report, [&](QPainter&, const QRectF& area) {
              if (!gran) {
                  paintPlot(painter, plot, area);
                  return;
              }
              QRectF curve = area;
              curve.setWidth(area.width() * kCurveShare);
              QRectF granArea = area;
              granArea.setLeft(curve.right() + kFigureGap);
              paintPlot(painter, plot, curve);
              paintPlot(painter, *gran, granArea);
          });
    return painter.end() && painted;
}

QString writeLabReportPdf(const QString& path, const LabReport& report, QCustomPlot& plot,
    const QLocale& locale, const QStringList& inputs, QCustomPlot* gran)
{
    return saveFile(
        path,
        [&](QIODevice& file) {
            QPdfWriter writer(&file);
            setUpForLabReport(writer, locale, report.title);
            writer.setResolution(plot.logicalDpiX());
            return paintLabReportWithPlot(writer, report, plot, gran);
        },
        inputs);
}

bool printLabReport(
    QPrinter& printer, const LabReport& report, QCustomPlot& plot, QCustomPlot* gran)
{
    printer.setDocName(report.title);
    printer.setResolution(plot.logicalDpiX());
    return paintLabReportWithPlot(printer, report, plot, gran);
}
