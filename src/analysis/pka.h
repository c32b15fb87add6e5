// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"

#include <QtGlobal>

// Whether the pH at the half-equivalence point `index` is the pKa of a weak acid or base: the
// curve is a buffer there. In a buffer the pH has already come a good part of its way to the
// equivalence point at half the volume (about a third of it), while a strong acid or base
// changes little until just before the jump (log 3 ≈ 0.5 pH of the 6 to come).
// The way starts at the curve's start for the first point, at the previous equivalence point
// for the others. False for an index without a half-equivalence point.
bool halfEquivalenceIsPka(const Analysis& analysis, qsizetype index);
