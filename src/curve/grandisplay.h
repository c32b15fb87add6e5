// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the window shows of Gran's method, decided without widgets.

// A volume as the window shows it, with its unit: e.g. with the data's precision, "25.03 mL".
using VolumeFormat = std::function<QString(double volume)>;

// The results panel's lines for Gran's method: per equivalence point its volume and r²
// ("25.03 mL, r² 0.9991"), each followed by its warning when it has one; with several
// equivalence points each line names the point ("2: 42.10 mL, r² 0.9987"). Without a Gran
// volume: the analysis's reason, or "None" when there are no points to analyse.
QStringList granLines(const Analysis& analysis, const VolumeFormat& volume);

// The function that the region straightens, for the direction: "V × 10^(−pH)".
QString granFunctionText(GranRegion region, Direction direction);

// The Gran plot's values (mmol) multiplied by factor, so the axis's numbers are plain: the
// largest below 100 and at least 0.01, with the unit to name ("10⁻⁴ mmol").
struct GranScale
{
    double factor = 1;
    QString unit = QStringLiteral("mmol");
};
GranScale granScale(double largest);
