// SPDX-License-Identifier: MIT
#include "storedexclusion.h"

#include "fileinputs.h"
#include "pointexclusion.h"

// Keeps a file's left-out rows inside its stored FileInputs record: reading loads the record and
// extracts the rows, and the PointExclusion functions pass their choices through the same two map
// functions.
QMap<int, QList<int>> storedExclusions(QSettings& settings, const QString& path)
{
    return excludedRowsByRun(loadFileInputs(settings, path));
}

void storeExclusions(QSettings& settings, const QString& path, const QMap<int, QList<int>>& rows)
{
    // Load, change, save: starting from a fresh record instead would lose the file's other inputs.
    FileInputs inputs = loadFileInputs(settings, path);
    setExcludedRowsByRun(inputs, rows);
    saveFileInputs(settings, path, inputs);
}

void restoreExclusion(QSettings& settings, const QString& path, PointExclusion& exclusion)
{
    exclusion.restoreChosenExclusions(storedExclusions(settings, path));
}

void storeExclusion(QSettings& settings, const QString& path, const PointExclusion& exclusion)
{
    storeExclusions(settings, path, exclusion.chosenExclusions());
}
