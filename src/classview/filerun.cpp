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
