// SPDX-License-Identifier: MIT
#pragma once

#include "readinghistory.h"
#include "stability.h"

#include <QString>

#include <limits>
#include <optional>

// A reading is the meter's current one for this long after it arrived; a point recorded later
// pairs its volume with a pH that may be out of date.
inline constexpr qint64 kFreshReadingMsecs = 3000;

// The serial line as the reading's freshness needs it: readings from before it opened belong to
// an earlier connection (the logger shows "0" after a disconnection, not them).
struct LineState
{
    bool open = false;
    // When it opened; the lowest value when not known, so that every reading counts.
    qint64 openedMsecs = std::numeric_limits<qint64>::min();
};

// How current and how settled the reading on show is: what the live window's indicator says.
struct ReadingState
{
    enum class State {
        NotConnected, // the line is closed
        Stale, // open, but no numeric reading for more than kFreshReadingMsecs
        Waiting, // opened less than kFreshReadingMsecs ago, no reading yet: nothing is claimed
        Fresh, // a numeric reading within kFreshReadingMsecs; `stability` says how settled
    };
    State state = State::NotConnected;
    // Stale: since the last reading on this line, or since the line opened when none came.
    qint64 silentMsecs = 0;
    bool anyReading = false; // a reading came on this line
    std::optional<double> ph; // the last reading on this line
    Stability stability; // Fresh only

    bool fresh() const { return state == State::Fresh; }
    // A point recorded now is left out of the analysis unless the user takes it in.
    bool doubtful() const { return !fresh(); }
    bool drifting() const { return fresh() && stability.state == Stability::State::Drifting; }

    // "Not connected", "No reading for 8 s", the stability's text, or empty when nothing is
    // claimed.
    QString text(const StabilityRule& rule) const;
};

ReadingState readingStateOf(const ReadingHistory& history, const LineState& line, qint64 nowMsecs,
    const StabilityRule& rule = {});

// What was known of the reading when a point was recorded.
struct RecordingNote
{
    ReadingState reading;
    QString indicator; // the indicator's text at that moment, e.g. "Drifting (+0.06 pH in 5 s)"

    static RecordingNote at(const ReadingHistory& history, const LineState& line, qint64 nowMsecs,
        const StabilityRule& rule);

    // Worth a line under the results: recorded on a reading that was not fresh, or drifting.
    bool listed() const { return reading.doubtful() || reading.drifting(); }
    // Left out of the analysis unless the user takes it in.
    bool leftOutByDefault() const { return reading.doubtful(); }

    // "recorded 8 s after the last reading", "recorded while not connected", "recorded before
    // the first reading", "recorded while drifting (+0.06 pH in 5 s)"; empty when not listed.
    QString describe() const;
};
