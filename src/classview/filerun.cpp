// SPDX-License-Identifier: MIT
#include "filerun.h"

#include "inputvalues.h"
#include "keptinputs.h"
#include "pointsfile.h"

#include <QFileInfo>
#include <QSettings>

SharedRun sharedRunOfFile(const QString& path)
{
    const PointsFile file = readPointsFile(path);
    QSettings settings(QStringLiteral("Vornak"), QStringLiteral("titration-curve"));
    const FileInputs inputs = loadKeptInputs(settings, path, pointsOfRuns(file.runs)).inputs;
    ReportOptions options;
    options.sampleMl = inputs.sampleMl;
    options.concentration = concentrationInput(inputs);
    const QList<RunReport> runs
        = analyseRuns(file, options, leftOutOfRuns(file.runs, excludedRowsByRun(inputs), {}));
    return { QFileInfo(path).fileName(), runs.constFirst(), inputs };
}

RunReport reportOfPoints(
    const PointTable& table, const QMap<int, QString>& leftOut, const FileInputs& inputs)
{
    ReportOptions options;
    options.sampleMl = inputs.sampleMl;
    options.concentration = concentrationInput(inputs);
    PointsFile file;
    file.runs.append(Run { QString(), table });
    return analyseRuns(file, options, { { 0, leftOut } }).constFirst();
}

SharedRun sharedRunOfTable(const QString& source, const PointTable& table,
    const QList<LeftOutPoint>& leftOut, const FileInputs& inputs)
{
    QMap<int, QString> numbered;
    for (const LeftOutPoint& point : leftOut)
        numbered.insert(int(point.index) + 1, point.reason);
    return { QFileInfo(source).fileName(), reportOfPoints(table, numbered, inputs), inputs };
}

SharedReading sharedReadingOf(const ReadingState& reading, qint64 ageMs)
{
    SharedReading shared;
    shared.ph = reading.ph;
    shared.ageMs = reading.anyReading ? ageMs : 0;
    switch (reading.state) {
    case ReadingState::State::NotConnected:
        shared.stability = QStringLiteral("not connected");
        break;
    case ReadingState::State::Stale:
        shared.stability = QStringLiteral("stale");
        break;
    case ReadingState::State::Waiting:
        shared.stability = QStringLiteral("unknown");
        break;
    case ReadingState::State::Fresh:
        shared.stability = reading.stability.state == Stability::State::Stable
            ? QStringLiteral("stable")
            : reading.stability.state == Stability::State::Drifting ? QStringLiteral("drifting")
                                                                    : QStringLiteral("unknown");
        break;
    }
    return shared;
}
