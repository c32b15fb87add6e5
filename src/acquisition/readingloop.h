// SPDX-License-Identifier: MIT
#pragma once

#include "readingfilter.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class TComPort;

// The reading loop: while the line is open, a timer ticks every kTickInterval; each tick reads
// what has arrived, never waiting, and ReadingLoop says what becomes of it.
inline constexpr std::chrono::milliseconds kTickInterval { 100 };
// Lines of the hidden log that the loop keeps; older lines are dropped past this.
inline constexpr int kMemoLineLimit = 100000;
// The most a tick reads from the line: more than a tick's worth at the fastest line speed offered
// (256000 bit/s, 2 560 characters), and the whole of the kernel's input queue.
inline constexpr qint64 kMostReadPerTick = 65536;

// What the reading loop keeps between ticks. A meter that sends no more than a chunk a tick
// leaves nothing here: each tick reads at most kCharsPerTick characters and decides on them alone.
// A meter that is ahead of the tick would otherwise leave a growing backlog on the line; instead
// the tick reads everything that has arrived and takes its chunk from the newest reading
// (planTick), logging what it skips. What follows the chunk waits here for the next tick, as it
// would have waited on the line.
class ReadingLoop
{
public:
    // How many bytes this tick reads, given how many wait unread on the line: up to a chunk while
    // the loop keeps up, everything that waits once it has fallen behind.
    qint64 bytesToRead(qint64 waitingOnLine) const;
    // One tick over the bytes it has just read: what the memo and the caption receive.
    TickDecision take(const QByteArray& read);
    // One tick on an open line: reads without waiting, then take(). A failing read changes
    // nothing and is thrown on (EComPort).
    TickDecision tick(TComPort& port);
    // The line was opened or closed: nothing read before belongs to what comes next.
    void clear();
    // Bytes read and not yet taken.
    qsizetype held() const { return m_waiting.size(); }

private:
    QByteArray m_waiting;
    bool m_atLineStart = true; // the bytes taken last ended a line, or none were taken yet
};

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
