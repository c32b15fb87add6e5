// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"

#include <QList>
#include <QString>

#include <optional>

// The chemistry a titration curve is fitted to: an acid (the curve rises) or a base (it falls)
// with one to three protons to give or take, titrated with a strong base or acid.
struct FitModel
{
    int protons = 1;
    // Its protons leave (or join) completely: a strong acid or base, no pKa.
    bool strong = false;
    bool base = false;

    // "weak monoprotic acid", "strong monoprotic base", "diprotic acid", ...
    QString name() const;
    friend bool operator==(const FitModel&, const FitModel&) = default;
};

// A fitted value and its 95 % confidence interval.
struct Estimate
{
    double value = 0;
    double low = 0;
    double high = 0;
};

// How far one point lies from the fitted curve: measured pH minus the fitted one.
struct FitResidual
{
    double volume = 0;
    double residualPh = 0;
};

// What the fit is told besides the points: each value given replaces a fitted or assumed one.
struct FitInputs
{
    std::optional<double> titrantMolPerL;
    // The volume in the beaker before the first addition, in the points' volume unit.
    std::optional<double> sampleVolume;
};

// The inputs with the sample's volume given in millilitres, for points in `unit`.
FitInputs fitInputs(
    std::optional<double> titrantMolPerL, std::optional<double> sampleMl, const VolumeUnit& unit);

struct CurveFit
{
    FitModel model;
    // The equivalence volumes within the recorded range, as the burette reads them (the points'
    // unit), and every pKa, strongest first.
    QList<Estimate> equivalenceVolumes;
    QList<Estimate> pKa;
    // Fitted when not given (mol/L).
    std::optional<Estimate> titrantMolPerL;
    // The analyte's concentration (mol/L) when both the titrant and the sample are given.
    std::optional<double> concentration;
    // The root mean square of the residuals, in pH.
    double rmsPh = 0;
    // The sample's volume the dilution was computed with (points' unit), and whether it was
    // assumed for want of one given; then how much the results move from half that volume to
    // twice it: the largest shift of an equivalence volume (points' unit) and of a pKa.
    double sampleVolume = 0;
    bool sampleAssumed = false;
    double dilutionVolumeShift = 0;
    double dilutionPkaShift = 0;
    // The points of the curve, and how many of them were fitted: at most kMaxFittedPoints, spread
    // evenly along the curve, so that a logger's dense stream fits as fast as a bench's
    // titration (the intervals are those of the points fitted, wider than all would give).
    qsizetype curvePoints = 0;
    qsizetype fittedPoints = 0;
    // One per point fitted, and the fitted curve over the recorded range for the plot.
    QList<FitResidual> residuals;
    QList<Point> fittedCurve;
};

// The most points a fit takes of a curve.
inline constexpr qsizetype kMaxFittedPoints = 200;

// The fit, or why there is none to be trusted.
struct FitOutcome
{
    std::optional<CurveFit> fit;
    QString refusal;
};

// Every point of the analysis's curve fitted to the charge balance of each model of its
// direction (strong and weak monoprotic, diprotic, triprotic), the titrant's dilution of the
// sample included, by weighted nonlinear least squares; the model with the lowest corrected
// Akaike information criterion among those whose parameters stay within what a pH curve can
// show is kept. Refused, with the reason, when no model converges, when its residuals run in
// long stretches of one sign, or when a parameter lies at the edge of its range. A potential (mV)
// curve is refused: the model gives the pH.
FitOutcome fitCurve(const Analysis& analysis, const FitInputs& inputs = {});

// The pH of the model's charge balance after `titrant` of titrant (points' unit, from the first
// point), with one equivalence volume of `perProton` per proton; pKa as the model needs them.
double modelPh(const FitModel& model, double perProton, const QList<double>& pKa,
    double titrantMolPerL, double sampleVolume, double titrant);
