// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"
#include "precision.h"

#include <QList>
#include <QString>

#include <optional>

enum class Direction {
    Rising, // an acid titrated with a base
    Falling, // a base titrated with an acid
};

// Which part of the curve Gran's function straightens.
enum class GranRegion {
    // The buffer of a weak acid (or base) before the equivalence point: v·[H⁺] (v·[OH⁻] for a
    // base) falls in a straight line to zero at the equivalence volume, whatever the volume in
    // the beaker.
    BeforeEquivalence,
    // The excess of the strong titrant after the equivalence point: (V₀ + v)·[OH⁻] ((V₀ + v)·[H⁺]
    // for an acid titrant) rises in a straight line from zero at the equivalence volume.
    AfterEquivalence,
};

// The equivalence volume from Gran's linearisation of one part of the curve.
struct GranResult
{
    GranRegion region = GranRegion::BeforeEquivalence;
    // Where the fitted line meets zero (mL, on the recorded volumes' scale).
    double volume = 0;
    // How straight the points lie: 1 - (squared distances from the line) / (squared distances
    // from their mean).
    double r2 = 0;
    // The points used: recorded volume and Gran's function there (mmol: mL × mol/L).
    QList<Point> points;
    // The fitted line, G = slope × volume + intercept, for the Gran plot.
    double slope = 0;
    double intercept = 0;
    // For AfterEquivalence: the volume in the beaker at the start (mL) that the function used.
    double initialVolume = 0;
    // Empty, or why the volume is not to be trusted as it stands: it disagrees with the
    // derivative by more than the recording's resolution.
    QString warning;
};

// Fewer points than this in the region give no fit.
inline constexpr qsizetype kMinGranPoints = 4;

// Gran's function for the buffer before the equivalence point, fitted on the curve's points
// from 30 % to 95 % of the way from start to equivalence (the derivative's estimate). None with
// fewer than kMinGranPoints points there; granRefusal() tells whether the line gives a volume.
std::optional<GranResult> granBefore(
    const QList<Point>& curve, Direction direction, double start, double equivalence);

// Gran's function for the titrant's excess, fitted on the curve's points beyond volume
// afterJump (where the jump has levelled off), with initialVolume mL in the beaker at start.
// None with fewer than kMinGranPoints points there; granRefusal() tells whether the line gives a
// volume.
std::optional<GranResult> granAfter(const QList<Point>& curve, Direction direction, double start,
    double afterJump, double initialVolume);

// Gran's plot of the titrant's excess on a curve without a jump (a dilute sample such as a lake
// water's alkalinity, whose end point the derivative cannot see): the points where the excess
// ion dominates (pH 4 or below for an acid titrant, 10 or above for a base), with initialVolume
// in the beaker at start. The volume, or why there is none.
struct GranAlone
{
    std::optional<GranResult> gran;
    QString note;
};
// Without initialVolume the dilution of the excess is not known: no volume then, and a note
// that asks for it where the curve reaches the excess.
GranAlone granWithoutJump(const QList<Point>& curve, Direction direction,
    std::optional<double> initialVolume, const VolumeNotation& volumes = {});

// Why the fitted line gives no equivalence volume for a curve recorded from volume start to end,
// in words for the user (volumes written as `volumes` says): before the jump
// Gran's function must fall to zero, after it rise from zero, and the line must meet zero after
// the start and no later than the end of the recording. Empty when the line gives a volume.
QString granRefusal(
    const GranResult& gran, double start, double end, const VolumeNotation& volumes = {});
