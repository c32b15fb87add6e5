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

// The longest line of a meter's that the loop waits for: bytes beyond it without a line end are
// not a line (the meter sends none).
inline constexpr qsizetype kLongestLine = 256;

// What the reading loop keeps between ticks. A meter that sends no more than a chunk a tick
// leaves nothing here: each tick reads at most kCharsPerTick characters and decides on them alone.
// A meter that is ahead of the tick would otherwise leave a growing backlog on the line; instead
// the tick reads everything that has arrived and takes its chunk from the newest reading
// (planTick), logging what it skips. What follows the chunk waits here for the next tick, as it
// would have waited on the line.
//
// A meter whose lines are longer than a chunk (labels, units, temperature, dates: most bench
// meters) would show a fragment of each line. Once the loop has seen such a line, and from the
// start when the meter answers requests, it reads whole lines: each tick logs every complete line
// and shows the pH of the newest one that holds one (readMeterLine), with the meter's own
// digits, or the newest status text ("Err", "OVER") in place of a reading. A line whose start it
// has not seen (the first after the line opened while the meter was sending) is logged only.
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
    // Whether the loop reads whole lines (see the class).
    bool readsWholeLines() const { return m_wholeLines; }
    // The meter answers requests rather than sending by itself: it is not a bare-number meter,
    // and its answers are read as whole lines from the start.
    void setAnswersRequests(bool answers);

private:
    TickDecision takeLines();
    void consume(qsizetype bytes);

    QByteArray m_waiting;
    bool m_atLineStart = true; // the bytes taken last ended a line, or none were taken yet
    // The next byte is known to start a line: a line end was taken, or the line was quiet.
    bool m_lineStartSeen = false;
    bool m_wholeLines = false;
    bool m_answersRequests = false;
    bool m_endsNoLines = false; // more than the longest line came without a line end
    // The bytes taken of the line not yet ended, and whether its start was seen.
    QByteArray m_lineSoFar;
    bool m_lineSoFarStartSeen = false;
};

// A line without digits that a meter sends in place of a reading: an error or range word
// ("Err", "Error", "OVER", "UNDER", "Or", "Ur", "+OVR", "BUSY") or a display's dashes ("----",
// "--.--"). Other such lines (headers, sample names, separators, "*OK" replies) are not.
bool isStatusText(QByteArrayView cleanedLine);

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
