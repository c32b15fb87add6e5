// SPDX-License-Identifier: MIT
#include "filerun.h"

#include "inputvalues.h"
#include "keptinputs.h"
#include "keptstore.h"
#include "pointsfile.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <memory>

SharedRun sharedRunOfFile(const QString& path)
{
    const PointsFile file = readPointsFile(path);
    const std::unique_ptr<QSettings> settings = openKeptInputs();
    const KeptInputs kept = loadKeptInputs(*settings, path, pointsOfRuns(file.runs));
    // What a block of method data above the table names stands in for the inputs not kept, as
    // in the window.
    const FileInputs inputs = file.runs.isEmpty()
        ? kept.inputs
        : withMethodData(kept.inputs, file.runs.constFirst().table.method);
    ReportOptions options;
    options.sampleMl = inputs.sampleMl;
    options.concentration = concentrationInput(inputs);
    // The points left out and the doubtful points taken in, as --report and --pdf use them.
    const FileExclusions exclusions = fileExclusions(kept, file.runs);
    const QList<RunReport> runs = analyseRuns(file, options,
        leftOutOfRuns(file.runs, exclusions.kept, {}, exclusions.marked), exclusions.included);
    return { QFileInfo(path).fileName(), runs.constFirst(), inputs };
}

RunReport reportOfPoints(const PointTable& table, const QMap<int, QString>& leftOut,
    const FileInputs& inputs, const QList<int>& takenIn)
{
    ReportOptions options;
    options.sampleMl = inputs.sampleMl;
    options.concentration = concentrationInput(inputs);
    PointsFile file;
    file.runs.append(Run { QString(), table });
    return analyseRuns(file, options, { { 0, leftOut } }, { { 0, takenIn } }).constFirst();
}

QList<int> otherPoints(const PointTable& table, const QList<QMap<int, QString>>& maps)
{
    QList<int> others;
    for (int row = 1; row <= int(table.points.size()); ++row) {
        if (std::none_of(maps.cbegin(), maps.cend(),
                [row](const QMap<int, QString>& map) { return map.contains(row); }))
            others.append(row);
    }
    return others;
}

SharedRun sharedRunOfTable(const QString& source, const PointTable& table,
    const QList<LeftOutPoint>& leftOut, const FileInputs& inputs)
{
    QMap<int, QString> numbered;
    for (const LeftOutPoint& point : leftOut)
        numbered.insert(int(point.index) + 1, point.reason);
    // The window's own choice: every point it does not leave out is used, doubtful or not.
    return { QFileInfo(source).fileName(),
        reportOfPoints(table, numbered, inputs, otherPoints(table, { numbered })), inputs };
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
