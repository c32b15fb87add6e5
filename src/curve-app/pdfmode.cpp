// SPDX-License-Identifier: MIT
#include "pdfmode.h"

#include "curveplot.h"
#include "filename.h"
#include "filereport.h"
#include "granplotview.h"
#include "labreportexport.h"

#include <cstdio>

namespace {

int failed(const QString& message)
{
    std::fprintf(stderr, "titration-curve: %s\n", message.toUtf8().constData());
    return kExitFileFailed;
}

} // namespace

int runPdf(const CommandLine& command)
{
    QString reason;
    const std::optional<FileReport> found = commandReport(command, &reason);
    if (!found)
        return failed(reason);
    const FileReport& report = *found;
    const QString& path = command.files.constFirst();

    LabReport labReport;
    try {
        labReport = buildLabReport(report.source);
    } catch (const ReportError& error) {
        return failed(printableFileName(path) + QStringLiteral(": ") + error.message());
    }

    CurvePlot plot;
    plot.showRuns(report.runs, report.analyses, 0, false);
    plot.markPoints(report.leftOut, {});
    const PointTable& table = report.source.table;
    GranPlotView gran;
    gran.setAnalysis(
        report.source.analysis,
        [&table](double volume) {
            return volumeWithUnit(volume, table.volumeDecimals, table.volumeUnit);
        },
        table.volumeUnit);
    const QString error = writeLabReportPdf(
        command.pdf, labReport, plot, QLocale::system(), { path }, gran.drawnPlot());
    if (!error.isEmpty())
        return failed(
            QStringLiteral("cannot write %1: %2").arg(printableFileName(command.pdf), error));
    return kExitOk;
}
