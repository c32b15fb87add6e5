// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"

#include <QString>

// What the operator should do next, from the points recorded so far: smaller steps while the
// curve steepens towards a jump, and after a jump the points the analysis still needs past it
// before it claims the equivalence point.
struct StepAdvice
{
    enum class Kind {
        None,
        Steepening, // the slope rises: the jump is coming
        PointsPastJump, // a jump was recorded that the analysis cannot claim yet
    };
    Kind kind = Kind::None;
    int points = 0; // PointsPastJump: how many more points the analysis needs

    // "The curve is steepening: add 0.1 mL at a time", "Record 2 more points past the jump",
    // or empty.
    QString text() const;

    friend bool operator==(const StepAdvice&, const StepAdvice&) = default;
};

StepAdvice stepAdvice(const Analysis& analysis);
