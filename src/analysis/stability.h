// SPDX-License-Identifier: MIT
#pragma once

#include "readinghistory.h"

#include <QString>

// When a reading counts as settled: over the last windowSecs its readings span at most maxSpanPh.
struct StabilityRule
{
    double windowSecs = 5;
    double maxSpanPh = 0.02;

    friend bool operator==(const StabilityRule&, const StabilityRule&) = default;
};

struct Stability
{
    enum class State {
        Unknown, // disconnected, or fewer than three readings in the window: nothing is claimed
        Stable,
        Drifting,
    };
    State state = State::Unknown;
    double change = 0; // pH from the window's first reading to its last
    double span = 0; // pH from the window's lowest reading to its highest

    // "Stable", "Drifting (+0.06 pH in 5 s)", "Drifting (0.03 pH span in 5 s)" when the readings
    // moved more than their net change, or empty for Unknown.
    QString text(const StabilityRule& rule) const;
};

inline constexpr int kMinStabilityReadings = 3;

// The stability of the readings in the window that ends at nowMsecs.
Stability stabilityOf(
    const ReadingHistory& history, qint64 nowMsecs, bool connected, const StabilityRule& rule = {});
