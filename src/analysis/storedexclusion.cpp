// SPDX-License-Identifier: MIT
#include "storedexclusion.h"

#include "fileinputs.h"
#include "pointexclusion.h"

void restoreExclusion(QSettings& settings, const QString& path, PointExclusion& exclusion)
{
    exclusion.restoreChosenExclusions(excludedRowsByRun(loadFileInputs(settings, path)));
}

void storeExclusion(QSettings& settings, const QString& path, const PointExclusion& exclusion)
{
    FileInputs inputs = loadFileInputs(settings, path);
    setExcludedRowsByRun(inputs, exclusion.chosenExclusions());
    saveFileInputs(settings, path, inputs);
}
