// SPDX-License-Identifier: MIT
#pragma once

#include "curvefit.h"
#include "points.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the curve fit reads in reports, the window and the lab report, with the volumes in the
// table's unit and decimals.

// "fit: Veq 25.00 ± 0.03 mL, pKa 4.75 ± 0.02 (weak monoprotic acid, RMS 0.012 pH)", then, where
// they apply, the fitted titrant, the concentration and what an assumed sample volume can move;
// or "fit: " and why there is none to trust.
QStringList fitLines(const FitOutcome& outcome, const PointTable& table);

// The fit as a JSON member's value: {"model": …, "equivalence_volumes": [{"value": …,
// "ci95": [lo, hi]}], "pka": […], "concentration": …, "rms_ph": …, …}; empty without a fit.
QByteArray fitJson(const FitOutcome& outcome, const PointTable& table);
