// SPDX-License-Identifier: MIT
#pragma once

#include "meterline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Characters one tick takes from the line while it keeps up with the meter.
inline constexpr int kCharsPerTick = 5;
// A cleaned chunk shorter than this is dropped.
inline constexpr int kShortestReading = 4;

// Control characters (bytes 0 to 31, unsigned) collapse: a run that starts the text or follows a
// character above 32 becomes one space, a run that follows a space disappears. Nothing else
// changes; the result is never longer, and never empty when the input is not.
QByteArray CollapseControlChars(QByteArray text);

// Removes bytes 0 to 32 from both ends.
QByteArray trimControlAndSpace(const QByteArray& text);

// A line of the meter's that the tick read, as the memo logs it, with what it says.
struct LineReading
{
    QString line;
    MeterValues values;

    bool operator==(const LineReading&) const = default;
};

// What one tick of the reading loop does with the chunk it read.
struct TickDecision
{
    // Memo lines appended first: what the tick skipped to reach the newest reading, or every line
    // it took from a meter whose lines are longer than a chunk.
    QStringList skippedLines;
    bool addMemoLine = false;
    QString memoLine;
    bool setCaption = false;
    QString caption;
    // The caption shown and the lines read whose pH, temperature or potential could be told,
    // oldest first, for the log of the meter's readings.
    QList<LineReading> readings;

    bool operator==(const TickDecision&) const = default;
};

TickDecision decideTick(const QByteArray& chunk);

// A meter's line ends: CR and LF, and the STX and ETX that frame some meters' records.
bool isLineEnd(char c);

// Where a tick's chunk lies in the bytes that wait for it: `skip` bytes are dropped, the next
// `take` bytes are the chunk, the rest waits for the next tick.
struct TickSpan
{
    qsizetype skip = 0;
    qsizetype take = 0;

    bool operator==(const TickSpan&) const = default;
};

// While at most kCharsPerTick bytes wait, the chunk is all of them. When more wait, the meter is
// ahead of the tick, and the chunk is the start of its newest line, so that what is shown is a
// whole reading no older than what has arrived: the newest complete line that holds a visible
// character, cut after its line end or at kCharsPerTick. A line counts only where its start is
// known: after a line end, or at the first byte when `atLineStart` says that the bytes taken
// before it ended a line. With no such line, the bytes up to the last line end go and the line
// being received waits; with no line end at all, the chunk is the newest kCharsPerTick bytes.
// (Lines longer than a chunk are read whole by the reading loop, never cut to a chunk.)
TickSpan planTick(const QByteArray& waiting, bool atLineStart);

// The memo lines of skipped bytes: each line of them cleaned and trimmed as a chunk is, blank ones
// left out.
QStringList skippedLines(const QByteArray& skipped);

// A line as the memo logs it: cleaned and trimmed.
QByteArray cleanedLine(QByteArrayView line);

// Whether the bytes waiting show a meter whose lines are longer than a chunk: a line between two
// line ends, or one being received whose start is known, that is longer than kCharsPerTick.
bool holdsLongLine(const QByteArray& waiting, bool atLineStart);
