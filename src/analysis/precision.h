// SPDX-License-Identifier: MIT
#pragma once

#include "volumeunit.h"

#include <QString>

// Numbers as the program shows and writes them, with the precision the data carries.

// A number as written to files and reports: "." as decimal separator whatever the locale,
// rounded to the given decimals, never "-0.00".
QString formatNumber(double value, int decimals = 2);

// The decimals that show value with at least `figures` significant figures and at least
// minDecimals decimals (at most 12).
int decimalsFor(double value, int figures, int minDecimals = 0);

// A volume with the precision the data carries: at least four significant figures and at least
// the decimals of the data's volumes (dataDecimals, -1 when unknown). A table in litres gives
// "0.02219", one in millilitres typed to 0.1 mL "25.33".
QString formatVolume(double volume, int dataDecimals = -1);

// The volume as formatVolume gives it, followed by its unit: "25.33 mL", "0.02219 L".
QString volumeWithUnit(double volume, int dataDecimals, const VolumeUnit& unit);

// How notes write a volume: with the data's decimals and its unit ("25.33 mL", "0.02219 L").
struct VolumeNotation
{
    int decimals = -1; // the data's, -1 when unknown
    VolumeUnit unit;

    QString operator()(double volume) const { return volumeWithUnit(volume, decimals, unit); }
};

// A pH with two decimals, or with the data's decimals where the data has fewer (dataDecimals,
// -1 when unknown).
QString formatPh(double ph, int dataDecimals = -1);

// A number as it was recorded, with the decimals typed after its separator ("5.00" stays "5.00",
// "5,5" becomes "5.5"): "." as separator, never an exponent, "-0" as "0". With unknown decimals
// (-1), or fewer than the value needs to read back the same, the shortest such form.
QString formatRecorded(double value, int decimals);

// The decimals of a concentration (mol/L) with four significant figures: one decimal fewer when
// rounding carries into a new digit (0.099996 is "0.1000", not "0.10000"); four for zero.
int concentrationDecimals(double molPerL);

// A concentration (mol/L) with concentrationDecimals: the one form of the window, the reports and
// the lab report.
QString formatConcentration(double molPerL);
