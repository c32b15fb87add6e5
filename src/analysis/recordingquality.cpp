// SPDX-License-Identifier: MIT
#include "recordingquality.h"

#include <limits>

namespace {

// Whole seconds, as a count the user reads: 3.9 s is "3 s".
qint64 wholeSeconds(qint64 msecs)
{
    return msecs / 1000;
}

} // namespace

QString ReadingState::text(const StabilityRule& rule) const
{
    switch (state) {
    case State::NotConnected:
        return QStringLiteral("Not connected");
    case State::Stale:
        return QStringLiteral("No reading for %1 s").arg(wholeSeconds(silentMsecs));
    case State::Waiting:
        return {};
    case State::Fresh:
        break;
    }
    return stability.text(rule);
}

ReadingState readingStateOf(const ReadingHistory& history, const LineState& line, qint64 nowMsecs,
    const StabilityRule& rule)
{
    ReadingState result;
    if (!line.open)
        return result;
    const auto& readings = history.readings();
    result.anyReading = !readings.empty() && readings.back().msecs >= line.openedMsecs;
    if (result.anyReading)
        result.ph = readings.back().ph;
    if (!result.anyReading && line.openedMsecs == std::numeric_limits<qint64>::min()) {
        // Open since a moment not known, and nothing came yet: nothing can be claimed.
        result.state = ReadingState::State::Waiting;
        return result;
    }
    const qint64 since = result.anyReading ? readings.back().msecs : line.openedMsecs;
    result.silentMsecs = nowMsecs - since;
    if (result.silentMsecs > kFreshReadingMsecs)
        result.state = ReadingState::State::Stale;
    else if (!result.anyReading)
        result.state = ReadingState::State::Waiting;
    else {
        result.state = ReadingState::State::Fresh;
        result.stability = stabilityOf(history, nowMsecs, true, rule);
    }
    return result;
}

RecordingNote RecordingNote::at(const ReadingHistory& history, const LineState& line,
    qint64 nowMsecs, const StabilityRule& rule)
{
    RecordingNote note;
    note.reading = readingStateOf(history, line, nowMsecs, rule);
    note.indicator = note.reading.text(rule);
    return note;
}

QString RecordingNote::describe() const
{
    switch (reading.state) {
    case ReadingState::State::NotConnected:
        return QStringLiteral("recorded while not connected");
    case ReadingState::State::Stale:
        if (!reading.anyReading)
            return QStringLiteral("recorded %1 s after connecting, before the first reading")
                .arg(wholeSeconds(reading.silentMsecs));
        return QStringLiteral("recorded %1 s after the last reading")
            .arg(wholeSeconds(reading.silentMsecs));
    case ReadingState::State::Waiting:
        return QStringLiteral("recorded before the first reading");
    case ReadingState::State::Fresh:
        break;
    }
    if (!reading.drifting())
        return {};
    // "Drifting (+0.06 pH in 5 s)" as part of a sentence.
    QString text = indicator;
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return QStringLiteral("recorded while ") + text;
}
