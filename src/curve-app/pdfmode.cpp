// SPDX-License-Identifier: MIT
#include "pdfmode.h"

#include "curveplot.h"
#include "filename.h"
#include "filereport.h"
#include "inputvalues.h"
#include "keptinputs.h"
#include "keptstore.h"
#include "labreportexport.h"

#include <QSettings>

#include <cstdio>

namespace {

// Hands back the exit status so that a caller can report and leave in one statement.
int failed(const QString& message)
{
    std::fprintf(stderr, "titration-curve: %s\n", message.toUtf8().constData());
    return kExitFileFailed;
}

} // namespace

int runPdf(const CommandLine& command)
{
    const QString& path = command.files.constFirst();
    PointsFile file;
    try {
        file = readPointsFile(path);
    } catch (const PointsFileError& error) {
        return failed(printableFileName(path) + QStringLiteral(": ") + error.message());
    }
    const std::unique_ptr<QSettings> settings = openKeptInputs();
    const KeptInputs kept = loadKeptInputs(*settings, path, pointsOfRuns(file.runs));
    FileInputs inputs = withNumbersOf(kept.inputs, command.givenInputs);
    // The same points left out as --report leaves out.
    QMap<int, QList<int>> rows;
    try {
        const FileExclusions exclusions
            = fileExclusions(kept, file.runs, command.options.keptExclusions);
        inputs.includedRows = exclusions.included;
        const LeftOutByRun leftOut = leftOutOfRuns(
            file.runs, exclusions.kept, command.options.excludedRows, exclusions.marked);
        for (auto run = leftOut.cbegin(); run != leftOut.cend(); ++run)
            rows.insert(run.key(), run->keys());
    } catch (const ReportError& error) {
        return failed(printableFileName(path) + QStringLiteral(": ") + error.message());
    }
    setExcludedRowsByRun(inputs, rows);
    const FileReport report = fileReport(path, file, inputs, QDateTime::currentDateTime());

    LabReport labReport;
    try {
        labReport = buildLabReport(report.source);
    } catch (const ReportError& error) {
        return failed(printableFileName(path) + QStringLiteral(": ") + error.message());
    }

    CurvePlot plot;
    plot.showRuns(report.runs, report.analyses, 0, false);
    plot.markPoints(report.leftOut, {});
    const QString error
        = writeLabReportPdf(command.pdf, labReport, plot, QLocale::system(), { path });
    if (!error.isEmpty())
        return failed(
            QStringLiteral("cannot write %1: %2").arg(printableFileName(command.pdf), error));
    return kExitOk;
}
