// SPDX-License-Identifier: MIT
#include "inputvalues.h"

#include <utility>

#include "report.h"

// Feeds a file's stored inputs to the concentration and merges changed inputs back into what is
// stored, the numbers and the left-out rows being handled apart.
std::optional<ConcentrationInput> concentrationInput(const FileInputs& inputs)
{
    if (!inputs.titrantMolPerL || !inputs.sampleMl)
        return std::nullopt;
    return ConcentrationInput { *inputs.titrantMolPerL, *inputs.sampleMl,
        inputs.ratio.value_or(1) };
}

std::optional<double> analyteConcentration(
    const Analysis& analysis, const FileInputs& inputs, const VolumeUnit& unit)
{
    const std::optional<ConcentrationInput> input = concentrationInput(inputs);
    return input ? analyteConcentration(analysis, *input, unit) : std::nullopt;
}

FileInputs withNumbersOf(FileInputs stored, const FileInputs& given)
{
    // A number missing from `given` leaves the stored one as it is, so a call can replace a number
    // but not clear it.
    if (given.titrantMolPerL)
        stored.titrantMolPerL = given.titrantMolPerL;
    if (given.sampleMl)
        stored.sampleMl = given.sampleMl;
    if (given.ratio)
        stored.ratio = given.ratio;
    return stored;
}

FileInputs withGivenInputs(FileInputs stored, const FileInputs& given)
{
    stored = withNumbersOf(std::move(stored), given);
    for (const auto field :
        { &FileInputs::sampleName, &FileInputs::operatorName, &FileInputs::notes }) {
        if (!(given.*field).isEmpty())
            stored.*field = given.*field;
    }
    return stored;
}

FileInputs withMethodData(FileInputs inputs, const MethodData& method)
{
    if (!inputs.sampleMl)
        inputs.sampleMl = method.sampleMl;
    if (!inputs.titrantMolPerL)
        inputs.titrantMolPerL = method.titrantMolPerL;
    return inputs;
}

void saveSampleInputs(QSettings& settings, const QString& path, const FileInputs& edited)
{
    FileInputs inputs = edited;
    // Rows carried by `edited` are discarded for the stored ones, which must be read before the
    // save below replaces them.
    setExcludedRowsByRun(inputs, excludedRowsByRun(loadFileInputs(settings, path)));
    saveFileInputs(settings, path, inputs);
}
