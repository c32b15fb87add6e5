// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "fileinputs.h"
#include "points.h"

#include <optional>

class QSettings;

// What the analysis and the report take from a file's inputs.

// The concentration's inputs when the titrant's concentration and the sample's volume are both
// given; an absent ratio is 1.
std::optional<ConcentrationInput> concentrationInput(const FileInputs& inputs);

// The analyte's concentration from an analysis of volumes in `unit` with the inputs; none while
// the titrant or the sample's volume is missing.
std::optional<double> analyteConcentration(
    const Analysis& analysis, const FileInputs& inputs, const VolumeUnit& unit);

// What the concentration reads while its inputs are missing.
inline constexpr char16_t kEnterConcentrationInputs[] = u"enter titrant and sample volume";

// The inputs with the numbers given in `given` (e.g. on the command line) in place of those stored.
FileInputs withNumbersOf(FileInputs stored, const FileInputs& given);
// The same with the sample's name, operator and notes given (not empty) in place of those stored.
FileInputs withGivenInputs(FileInputs stored, const FileInputs& given);

// The inputs with the sample's volume and the titrant's concentration that a block of method data
// above the table names, where the inputs have none: the defaults of a file's inputs.
FileInputs withMethodData(FileInputs inputs, const MethodData& method);

// Stores the sample's description and the concentration's inputs as `edited` has them, keeping
// the points the file's runs leave out as stored.
void saveSampleInputs(QSettings& settings, const QString& path, const FileInputs& edited);
