// SPDX-License-Identifier: MIT
#include "filereport.h"

#include "pointexclusion.h"

#include <QFileInfo>

FileReport fileReport(
    const QString& path, const PointsFile& file, const FileInputs& inputs, const QDateTime& made)
{
    PointExclusion exclusion;
    for (int row : inputs.excludedRows)
        exclusion.setExcluded(row, true);

    FileReport report;
    report.runs = file.runs;
    for (const Run& run : file.runs) {
        const PointTable& table = run.table;
        std::optional<double> sample;
        if (inputs.sampleMl)
            sample = table.volumeUnit.fromMillilitres(*inputs.sampleMl);
        report.analyses.append(analyse(usedPoints(table.points, {}, exclusion), sample,
            { table.volumeDecimals, table.volumeUnit }));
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
        for (qsizetype i = 0; i < first.table.points.size(); ++i) {
            const int row = rowOfPoint({}, i);
            if (exclusion.isExcluded(row)) {
                source.excluded.insert(row, QString::fromUtf16(kLeftOutByUser));
                report.leftOut.append(first.table.points[i]);
            }
        }
    }
    return report;
}
