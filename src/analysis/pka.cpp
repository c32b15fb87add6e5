// SPDX-License-Identifier: MIT
#include "pka.h"

namespace {

// The share of the way to the equivalence point's pH that a buffer has covered at half the
// volume: acetic acid's is 0.28 to 0.35 from 0.01 to 1 mol/L (phosphoric acid's second proton's
// 0.5), a strong acid's 0.08 to 0.18, the most with a titrant ten times as dilute.
constexpr double kMinBufferShare = 0.23;

} // namespace

bool halfEquivalenceIsPka(const Analysis& analysis, qsizetype index)
{
    if (index < 0 || index >= analysis.halfEquivalence.size()
        || index >= analysis.equivalencePoints.size() || analysis.curve.isEmpty())
        return false;
    const double from
        = index == 0 ? analysis.curve.constFirst().ph : analysis.equivalencePoints[index - 1].ph;
    const double sign = analysis.direction == Direction::Rising ? 1.0 : -1.0;
    const double toHalf = sign * (analysis.halfEquivalence[index].ph - from);
    const double toEquivalence = sign * (analysis.equivalencePoints[index].ph - from);
    return toEquivalence > 0 && toHalf >= kMinBufferShare * toEquivalence;
}
