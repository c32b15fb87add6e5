// SPDX-License-Identifier: MIT
#include "labreportexport.h"

#include "savefile.h"

#include <QPdfWriter>
#include <QPrinter>

#include "qcustomplotinclude.h"

bool paintLabReportWithPlot(QPagedPaintDevice& device, const LabReport& report, QCustomPlot& plot)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    const bool painted
        = paintLabReport(painter, device, report, [&](QPainter&, const QRectF& area) {
              // In the device's pixels: the plot's fonts are sized in points, which the device
              // turns into its pixels, so a scaled painter would scale them twice.
              const QRect pixels = painter.transform().mapRect(area).toRect();
              painter.resetTransform();
              painter.translate(pixels.topLeft());
              plot.toPainter(&painter, pixels.width(), pixels.height());
          });
    return painter.end() && painted;
}

QString writeLabReportPdf(const QString& path, const LabReport& report, QCustomPlot& plot,
    const QLocale& locale, const QStringList& inputs)
{
    return saveFile(
        path,
        [&](QIODevice& file) {
            QPdfWriter writer(&file);
            setUpForLabReport(writer, locale, report.title);
            writer.setResolution(plot.logicalDpiX());
            return paintLabReportWithPlot(writer, report, plot);
        },
        inputs);
}

bool printLabReport(QPrinter& printer, const LabReport& report, QCustomPlot& plot)
{
    printer.setDocName(report.title);
    printer.setResolution(plot.logicalDpiX());
    return paintLabReportWithPlot(printer, report, plot);
}
