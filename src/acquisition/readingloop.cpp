// SPDX-License-Identifier: MIT
#include "readingloop.h"

#include "comport.h"

#include <algorithm>

// Passes the line's bytes through a buffer, a chunk per tick: tick() reads as many as
// bytesToRead() allows, and take() appends them, has planTick() choose the chunk and keeps what
// follows it.
qint64 ReadingLoop::bytesToRead(qint64 waitingOnLine) const
{
    const qint64 room = kCharsPerTick - m_waiting.size();
    // With 2 bytes held and none waiting this asks for 3; with 40 waiting, for all 40.
    return std::clamp(std::max(waitingOnLine, room), qint64(0), kMostReadPerTick);
}

TickDecision ReadingLoop::take(const QByteArray& read)
{
    m_waiting += read;
    const TickSpan span = planTick(m_waiting, m_atLineStart);
    TickDecision decision = decideTick(m_waiting.mid(span.skip, span.take));
    decision.skippedLines = skippedLines(m_waiting.first(span.skip));
    const qsizetype used = span.skip + span.take;
    if (used > 0) {
        // Has to look at the last used byte before remove() drops it. A tick that uses nothing
        // keeps the flag.
        m_atLineStart = isLineEnd(m_waiting[used - 1]);
        m_waiting.remove(0, used);
    }
    return decision;
}

TickDecision ReadingLoop::tick(TComPort& port)
{
    return take(port.read(int(bytesToRead(port.bytesWaiting()))));
}

void ReadingLoop::clear()
{
    m_waiting.clear();
    m_atLineStart = true;
}

bool ReadFailureReports::shouldShow(const QString& message)
{
    if (m_shown == message)
        return false;
    m_shown = message;
    return true;
}
