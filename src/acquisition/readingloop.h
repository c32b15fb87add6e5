// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The reading loop: while the line is open, a timer ticks every kTickInterval; each tick reads at
// most kCharsPerTick bytes that have arrived, never waiting, and decideTick() says what becomes
// of them.
inline constexpr std::chrono::milliseconds kTickInterval { 100 };
inline constexpr int kCharsPerTick = 5;
// A cleaned chunk shorter than this is dropped.
inline constexpr int kShortestReading = 4;
// Lines of the hidden log that the loop keeps; older lines are dropped past this.
inline constexpr int kMemoLineLimit = 100000;

// Which failed reads reach the operator. A failure is shown once; one with the same message is
// not shown again until a read succeeds or the line is opened again, so that an unplugged meter
// does not open a box at every tick. A failure with another message is shown.
class ReadFailureReports
{
public:
    // Whether the failure of this read is shown.
    bool shouldShow(const QString& message);
    // A read succeeded, or the line was opened: the next failure is shown.
    void clear() { m_shown.reset(); }

private:
    std::optional<QString> m_shown; // the message of the last failure shown, until cleared
};
