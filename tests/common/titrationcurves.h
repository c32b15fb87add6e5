// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QList>

// Titration curves computed from the chemistry: the pH of the solution from its charge balance
// (Kw = 1e-14, concentrations for activities), for an analyte titrated with a strong titrant.
struct Titration
{
    const char* name = "";
    double analyteMolPerL = 0.1;
    double sampleMl = 25;
    double titrantMolPerL = 0.1;
    // pKa of each proton of the analyte's fully protonated form, strongest first; a strong acid
    // is an acid with a very low pKa.
    QList<double> pKa;
    // The analyte is a base (neutral when it holds none of its protons, e.g. NH₃ or CO₃²⁻ with
    // its two Na⁺) titrated with a strong acid; otherwise an acid titrated with a strong base.
    bool baseAnalyte = false;
    // Equivalence points with a visible jump (phosphoric acid's third one has none).
    int visibleEquivalences = 1;
    // Strong acid (mol/L) already in the sample beside the analyte, e.g. the proton that makes
    // bicarbonate of carbonate; negative for a strong base.
    double strongAcidMolPerL = 0;
};

// The exact pH after titrantMl of titrant.
double phAfter(const Titration& titration, double titrantMl);

// The stoichiometric volumes of the visible equivalence points (the strong acid or base in the
// sample counted with the analyte's first proton).
QList<double> equivalenceVolumes(const Titration& titration);

// As an operator records: every 1 mL from 0 to endMl, and every 0.1 mL within 0.6 mL of each
// equivalence volume.
QList<double> operatorVolumes(const QList<double>& equivalences, double endMl);

// The titration recorded at operatorVolumes up to 10 mL past the last equivalence point, as a
// meter reads it: up to ±0.01 pH of noise (uniform, from seed), rounded to 0.01.
QList<Point> recordTitration(const Titration& titration, unsigned seed);

// The titration recorded with a pH electrode's potential instead of the pH, at operatorVolumes up
// to 10 mL past the last equivalence point: E = e0Mv - 59.16 mV · pH, with up to ±noiseMv of
// noise (uniform, from seed), rounded to 0.1 mV, as a titrator exports it.
QList<Point> recordPotentials(
    const Titration& titration, double e0Mv, double noiseMv, unsigned seed);

// The titration recorded at the given volumes, in that order: up to ±noise pH (uniform, from
// seed) on each reading, rounded to 0.01.
QList<Point> recordAt(
    const Titration& titration, const QList<double>& volumes, double noise, unsigned seed);

// The titrations of the accuracy tests.
Titration strongAcid();
Titration aceticAcid();
Titration ammonia();
Titration phosphoricAcid();

// The class's acetic acid titration: 25 mL of 0.1000 mol/L acetic acid with 0.1 mol/L sodium
// hydroxide (equivalence at 25.00 mL, pKa 4.76), and the 28 volumes a student records it at,
// 24.5 mL on row 16 between 24 and 24.8 mL.
Titration classAceticAcid();
QList<double> classVolumes();

// Glycine hydrochloride (H₂Gly⁺ Cl⁻) titrated with sodium hydroxide: two protons, pKa 2.35
// and 9.78; only the first equivalence point shows a jump.
Titration glycine();
// Sodium carbonate with sodium bicarbonate titrated with hydrochloric acid: two drops, near
// pH 8.3 and 4.3.
Titration carbonate();

// The volumes from `from` to `to` (included) in steps of `step`.
QList<double> evenSteps(double from, double to, double step);
