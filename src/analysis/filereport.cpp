// SPDX-License-Identifier: MIT
#include "filereport.h"

#include "pointexclusion.h"
#include "titrationshape.h"

#include <QFileInfo>

FileReport fileReport(
    const QString& path, const PointsFile& file, const FileInputs& inputs, const QDateTime& made)
{
    PointExclusion exclusion;
    exclusion.restoreChosenExclusions(excludedRowsByRun(inputs), inputs.includedRows);

    // The points that break the titration's shape are left out unless the user took them in.
    QList<QHash<int, QString>> reasons;
    for (qsizetype index = 0; index < file.runs.size(); ++index) {
        const PointTable& table = file.runs[index].table;
        QSet<int> rows;
        QHash<int, QString>& why = reasons.emplace_back();
        for (const DoubtfulPoint& point : doubtfulPoints(table)) {
            const int row = rowOfPoint({}, point.index);
            rows.insert(row);
            why.insert(row, point.why() + QStringLiteral(": ") + point.detail);
        }
        exclusion.setLeftOutByDefault(rows, int(index));
    }

    FileReport report;
    report.runs = file.runs;
    for (const Run& run : file.runs) {
        const int index = int(report.analyses.size());
        report.analyses.append(analyseRun(
            run.table, usedPoints(run.table.points, {}, exclusion, index), inputs.sampleMl));
    }

    LabReportSource& source = report.source;
    source.fileName = QFileInfo(path).fileName();
    source.filePath = QFileInfo(path).absoluteFilePath();
    source.made = made;
    source.measured = QFileInfo(path).lastModified();
    source.inputs = inputs;
    if (!file.runs.isEmpty()) {
        const Run& first = file.runs.constFirst();
        source.runName = first.name;
        source.table = first.table;
        source.analysis = report.analyses.constFirst();
        source.fit = fitCurve(source.analysis,
            fitInputs(inputs.titrantMolPerL, inputs.sampleMl, first.table.volumeUnit));
        for (const LeftOutPoint& point :
            leftOutPoints(first.table.points.size(), {}, exclusion, 0, reasons.constFirst())) {
            source.excluded.insert(point.row, point.reason);
            report.leftOut.append(first.table.points[point.index]);
        }
    }
    return report;
}
