// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the window shows of Gran's method, decided without widgets.

// A volume as the window shows it, e.g. with the data's precision.
using VolumeFormat = std::function<QString(double volume)>;

// The results panel's lines for Gran's method: per equivalence point its volume and r²
// ("25.03 mL, r² 0.9991"), each followed by its warning when it has one; with several
// equivalence points each line names the point ("2: 42.10 mL, r² 0.9987"). Without a Gran
// volume: the analysis's reason, or "None" when there are no points to analyse.
QStringList granLines(const Analysis& analysis, const VolumeFormat& volume);

// The Gran plot's value axis: the function that the region straightens, for the direction.
QString granAxisLabel(GranRegion region, Direction direction);
