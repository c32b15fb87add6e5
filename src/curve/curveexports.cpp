// SPDX-License-Identifier: MIT
#include "curveexports.h"

#include "plotcaption.h"
#include "report.h"
#include "savefile.h"

#include <QPageSize>
#include <QPdfWriter>

#include "qcustomplotinclude.h"

namespace {

constexpr double kPngScale = 2.0; // exported pictures at twice the screen's detail
const QSize kExportSizeWhenHidden(900, 560);

QSize exportSize(const QCustomPlot& plot)
{
    return plot.isVisible() ? plot.size() : kExportSizeWhenHidden;
}

} // namespace

QString writePlotPng(
    QCustomPlot& plot, const QString& path, const QStringList& caption, const QStringList& inputs)
{
    const QSize size = exportSize(plot);
    QFont font = plot.font();
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * kPngScale));
    else
        font.setPointSizeF(font.pointSizeF() * kPngScale);
    const QImage picture = withCaption(
        plot.toPixmap(size.width(), size.height(), kPngScale).toImage(), caption, font);
    return saveFile(
        path, [&](QIODevice& file) { return picture.save(&file, "PNG"); }, inputs);
}

QString writePlotPdf(
    QCustomPlot& plot, const QString& path, const QString& title, const QStringList& inputs)
{
    const QSize size = exportSize(plot);
    const auto write = [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("titration-curve"));
        // One page the size of the plot as the screen shows it: at the screen's resolution a
        // pixel of the plot is a pixel of the page, so text keeps its size beside the lines.
        const int dpi = plot.logicalDpiX();
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(
            QSizeF(size) * 72.0 / dpi, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF());
        QCPPainter painter;
        if (!painter.begin(&writer))
            return false;
        painter.setMode(QCPPainter::pmVectorized);
        plot.toPainter(&painter, size.width(), size.height());
        return painter.end();
    };
    return saveFile(path, write, inputs);
}

QString writePointsCsv(const PointTable& table, const QString& path, const QList<int>& rows,
    const QList<int>& excludedRows, const QStringList& inputs)
{
    const QByteArray csv = pointsCsv(table, rows, excludedRows);
    return saveFile(
        path, [&](QIODevice& file) { return file.write(csv) == csv.size(); }, inputs);
}
