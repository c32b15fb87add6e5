// SPDX-License-Identifier: MIT
#include "labreportexport.h"

#include "classreport.h"
#include "curveplot.h"
#include "granplotview.h"
#include "pointexclusion.h"
#include "precision.h"
#include "savefile.h"

#include <QPdfWriter>
#include <QPrinter>

#include <memory>
#include <vector>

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

// The report from the top of the device's current page, the painter's state as it was after.
bool paintOneReport(QCPPainter& painter, QPagedPaintDevice& device, const LabReport& report,
    QCustomPlot& plot, QCustomPlot* gran)
{
    painter.save();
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
    painter.restore();
    return painted;
}

// A bench's figures as --pdf draws a file's: its curve with the points left out marked, and
// Gran's plot when there is one.
struct BenchFigures
{
    std::unique_ptr<CurvePlot> plot = std::make_unique<CurvePlot>();
    std::unique_ptr<GranPlotView> gran = std::make_unique<GranPlotView>();
};

void drawFigures(BenchFigures& figures, const LabReportSource& source)
{
    QList<Point> leftOut;
    for (qsizetype i = 0; i < source.table.points.size(); ++i) {
        if (source.excluded.contains(rowOfPoint(source.rows, i)))
            leftOut.append(source.table.points[i]);
    }
    figures.plot->showRuns({ Run { source.runName, source.table } }, { source.analysis }, 0, false);
    figures.plot->markPoints(leftOut, {});
    figures.gran->setAnalysis(source.analysis,
        VolumeNotation { source.table.volumeDecimals, source.table.volumeUnit },
        source.table.volumeUnit);
}

} // namespace

bool paintLabReportWithPlot(
    QPagedPaintDevice& device, const LabReport& report, QCustomPlot& plot, QCustomPlot* gran)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    const bool painted = paintOneReport(painter, device, report, plot, gran);
    return painter.end() && painted;
}

bool paintLabReportsWithPlots(
    QPagedPaintDevice& device, const QList<LabReportFigures>& reports, const TextPage& closing)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    bool painted = true;
    for (qsizetype i = 0; i < reports.size(); ++i) {
        if (i > 0)
            painted = painted && device.newPage();
        const LabReportFigures& figures = reports[i];
        painted = painted
            && paintOneReport(painter, device, *figures.report, *figures.plot, figures.gran);
    }
    if (!reports.isEmpty())
        painted = painted && device.newPage();
    painter.save();
    painted = painted && paintTextPage(painter, device, closing);
    painter.restore();
    return painter.end() && painted;
}

QString writeClassReportPdf(
    const QString& path, const ClassReportPages& pages, const QLocale& locale)
{
    std::vector<BenchFigures> figures(std::size_t(pages.benches.size()));
    QList<LabReportFigures> reports;
    for (qsizetype i = 0; i < pages.benches.size(); ++i) {
        BenchFigures& drawn = figures[std::size_t(i)];
        drawFigures(drawn, pages.benches[i].source);
        reports.append({ &pages.benches[i].report, drawn.plot.get(), drawn.gran->drawnPlot() });
    }
    const int dpi
        = figures.empty() ? CurvePlot().logicalDpiX() : figures.front().plot->logicalDpiX();
    return saveFile(path, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        setUpForLabReport(writer, locale, pages.title);
        writer.setResolution(dpi);
        return paintLabReportsWithPlots(writer, reports, { pages.summaryTitle, pages.summary });
    });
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
