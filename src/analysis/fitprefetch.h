// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "curvefit.h"

#include <functional>
#include <optional>

// A fit begun before it is asked for: the file named on the window's command line is analysed
// and fitted on another core while the window is made. A fit is a function of the curve, its
// jumps and direction, and the titrant and sample given, so the window takes the outcome begun
// when its own analysis and inputs are the same, and fits anew otherwise (the user's own choices
// kept for the file differ from what was begun).
class FitPrefetch
{
public:
    struct Fitted
    {
        Analysis analysis;
        FitInputs inputs;
    };

    // Runs `analyse` on another thread, then fits what it gives (nothing: no fit is begun).
    static void start(std::function<std::optional<Fitted>()> analyse);
    // The outcome of the fit begun, if it is of this analysis with these inputs, waited for while
    // it is being made; taken once: none after that, and none when none was begun for them.
    static std::optional<FitOutcome> take(const Analysis& analysis, const FitInputs& inputs);
};
