// SPDX-License-Identifier: MIT
#include "filereport.h"

#include "pointexclusion.h"

#include <QFileInfo>

FileReport fileReport(
    const QString& path, const PointsFile& file, const FileInputs& inputs, const QDateTime& made)
{
    PointExclusion exclusion;
    exclusion.restoreChosenExclusions(excludedRowsByRun(inputs));

    FileReport report;
    report.runs = file.runs;
    for (const Run& run : file.runs) {
        const int index = int(report.analyses.size());
        report.analyses.append(analyseRun(
            run.table, usedPoints(run.table.points, {}, exclusion, index), inputs.sampleMl));
    }

    LabReportSource& source = report.source;
    source.fileName = QFileInfo(path).fileName();
    source.made = made;
    source.inputs = inputs;
    if (!file.runs.isEmpty()) {
        const Run& first = file.runs.constFirst();
        source.runName = first.name;
        source.table = first.table;
        source.analysis = report.analyses.constFirst();
        source.fit = fitCurve(source.analysis,
            fitInputs(inputs.titrantMolPerL, inputs.sampleMl, first.table.volumeUnit));
        for (const LeftOutPoint& point : leftOutPoints(first.table.points.size(), {}, exclusion)) {
            source.excluded.insert(point.row, point.reason);
            report.leftOut.append(first.table.points[point.index]);
        }
    }
    return report;
}
