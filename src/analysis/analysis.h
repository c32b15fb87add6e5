// SPDX-License-Identifier: MIT
#pragma once

#include "gran.h"
#include "points.h"

#include <QList>
#include <QString>

#include <optional>

// A point found on the curve: its volume (mL) and the pH (for a potential curve: the potential
// in mV) interpolated there.
struct CurveMark
{
    double volume = 0;
    double ph = 0;
};

struct Analysis
{
    // What the points' readings are; for a potential, every reading below (the curve, the
    // derivatives in mV/mL, the marks) is in mV.
    Signal signal = Signal::PH;
    // The points as recorded.
    QList<Point> recorded;
    // The points sorted by volume, points of the same volume averaged into one.
    QList<Point> curve;
    // The way the readings go, from the first point to the last (a potential falls as the pH
    // rises).
    Direction direction = Direction::Rising;
    // dpH/dV at the middle of each pair of neighbouring curve points (volume, value); a curve
    // of more than 1 000 points is first merged in equal groups of neighbours down to 1 000.
    QList<Point> firstDerivative;
    // d²pH/dV² between neighbouring first-derivative points.
    QList<Point> secondDerivative;
    // One per jump of the curve, in order of volume.
    QList<CurveMark> equivalencePoints;
    // One per equivalence point: empty, or why its volume may be off (a jump recorded only up
    // to its last point), for the user.
    QList<QString> cautions;
    // One per equivalence point: halfway between the previous one (for the first: the start of
    // the curve, its smallest volume) and it; for a weak acid or base its pH is the pKa.
    QList<CurveMark> halfEquivalence;
    // Why no equivalence point was found, for the user; empty when one was found.
    QString note;
    // One per equivalence point: its volume from Gran's plot, where the curve allows one.
    QList<std::optional<GranResult>> gran;
    // Why Gran's plot gives no volume, for the user; empty when it gives one.
    QString granNote;
    // The one equivalence point is Gran's plot's alone: the curve has no jump the derivative
    // finds, but its titrant's excess lies on Gran's line (a dilute sample's end point).
    bool granOnly = false;
};

// Analyses the recorded points (any order). initialVolume is the volume in the beaker before
// the first addition, in the points' unit, for Gran's plot of a strong acid or base; without it
// the titrant volume at the equivalence point is taken (a sample about as large as the titrant
// it needs). The notes write volumes as `volumes` says: the data's decimals and unit.
// A curve of potentials (mV) is analysed on its pH-like values (phLike), by the same rule with the
// same thresholds, and its results are given in mV; it has no half-equivalence points (no pKa) and
// no Gran's plot, which need the pH itself.
Analysis analyse(const QList<Point>& points, std::optional<double> initialVolume = std::nullopt,
    const VolumeNotation& volumes = {}, Signal signal = Signal::PH);

// The analysis of a table's points in use (all of them, or those not left out), in the table's
// unit and decimals, with the sample's volume given in mL.
Analysis analyseRun(
    const PointTable& table, const QList<Point>& used, std::optional<double> sampleMl);

// The pH on a curve sorted by volume at `volume`, linear between neighbouring points; the end
// values outside.
double phAt(const QList<Point>& curve, double volume);

// The numbers the concentration needs; none is assumed: a titrant or sample of 0 gives none.
struct ConcentrationInput
{
    double titrantMolPerL = 0;
    double sampleMl = 0;
    double ratio = 1.0; // mol of titrant that react with one mol of analyte
};

// The analyte's concentration (mol/L) from the first equivalence volume, measured from the
// start of the curve (its smallest volume, whatever the row order); none without an equivalence
// point or with inputs that are not positive.
std::optional<double> analyteConcentration(
    const Analysis& analysis, const ConcentrationInput& input);
