// SPDX-License-Identifier: MIT
#include "fitprefetch.h"

#include <algorithm>
#include <future>
#include <mutex>

namespace {

struct Begun
{
    FitPrefetch::Fitted fitted;
    FitOutcome outcome;
};

std::mutex mutex;
// Its destructor, at the program's end, waits for a fit begun and never taken.
std::future<std::optional<Begun>> begun;

// What the fit reads of the analysis and the inputs.
bool sameFit(const FitPrefetch::Fitted& begun, const Analysis& analysis, const FitInputs& inputs)
{
    const Analysis& a = begun.analysis;
    const auto sameMarks = [](const QList<CurveMark>& x, const QList<CurveMark>& y) {
        return std::equal(
            x.cbegin(), x.cend(), y.cbegin(), y.cend(), [](const CurveMark& m, const CurveMark& n) {
                return m.volume == n.volume && m.ph == n.ph;
            });
    };
    return a.signal == analysis.signal && a.direction == analysis.direction
        && a.curve == analysis.curve && sameMarks(a.equivalencePoints, analysis.equivalencePoints)
        && begun.inputs.titrantMolPerL == inputs.titrantMolPerL
        && begun.inputs.sampleVolume == inputs.sampleVolume;
}

} // namespace

void FitPrefetch::start(std::function<std::optional<Fitted>()> analyse)
{
    const std::lock_guard lock(mutex);
    begun = std::async(std::launch::async, [analyse = std::move(analyse)] {
        // A file that cannot be read begins nothing: the window says why when it opens it.
        std::optional<Begun> result;
        try {
            if (std::optional<Fitted> fitted = analyse()) {
                FitOutcome outcome = fitCurve(fitted->analysis, fitted->inputs);
                result = Begun { std::move(*fitted), std::move(outcome) };
            }
        } catch (...) {
        }
        return result;
    });
}

std::optional<FitOutcome> FitPrefetch::take(const Analysis& analysis, const FitInputs& inputs)
{
    const std::lock_guard lock(mutex);
    if (!begun.valid())
        return std::nullopt;
    std::optional<Begun> result = begun.get();
    if (!result || !sameFit(result->fitted, analysis, inputs))
        return std::nullopt;
    return std::move(result->outcome);
}
