// SPDX-License-Identifier: MIT
#include "readingloop.h"

#include "comport.h"

#include <algorithm>

namespace {

// The chunk a tick would take at the start of a line: its first characters, with the line end
// where the line is shorter than a chunk.
QByteArray chunkOfLine(QByteArrayView raw, char lineEnd)
{
    QByteArray chunk = raw.first(std::min<qsizetype>(raw.size(), kCharsPerTick)).toByteArray();
    if (chunk.size() < kCharsPerTick)
        chunk += lineEnd;
    return chunk;
}

} // namespace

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
    if (read.isEmpty() && m_waiting.isEmpty()) {
        // Nothing is on its way: whatever comes next starts a line.
        m_lineStartSeen = true;
        return {};
    }
    m_waiting += read;
    // More than a chunk of a line whose end has not come (unless the meter ends none) is a line
    // longer than a chunk, as is any longer complete line.
    if (!m_wholeLines && m_waiting.size() > kCharsPerTick
        && (holdsLongLine(m_waiting, m_atLineStart)
            || (!m_endsNoLines && std::none_of(m_waiting.begin(), m_waiting.end(), isLineEnd))))
        m_wholeLines = true;
    if (m_wholeLines)
        return takeLines();

    const TickSpan span = planTick(m_waiting, m_atLineStart);
    TickDecision decision = decideTick(m_waiting.mid(span.skip, span.take));
    decision.skippedLines = skippedLines(m_waiting.first(span.skip));
    if (decision.setCaption && !decision.caption.isEmpty())
        decision.readings << LineReading { decision.caption,
            readMeterLine(decision.caption.toLatin1()) };
    consume(span.skip + span.take);
    return decision;
}

TickDecision ReadingLoop::takeLines()
{
    TickDecision decision;
    const auto show = [&decision](const QString& caption) {
        decision.setCaption = true;
        decision.caption = caption;
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (!isLineEnd(m_waiting[i]))
            continue;
        const QByteArrayView raw = QByteArrayView(m_waiting).sliced(start, i - start);
        // The first line may have begun in bytes taken earlier, a chunk at a time: it is read
        // whole, with that start.
        const bool continued = start == 0 && !m_lineSoFar.isEmpty();
        const bool startSeen = start > 0 || (continued ? m_lineSoFarStartSeen : m_lineStartSeen);
        const QByteArray whole = continued ? m_lineSoFar + raw.toByteArray() : QByteArray();
        start = i + 1;
        const QByteArray line = cleanedLine(raw);
        const QByteArray judged = continued ? cleanedLine(whole) : line;
        if (!line.isEmpty())
            decision.skippedLines << QString::fromLatin1(line);
        if (!startSeen || judged.isEmpty())
            continue;
        const QString text = QString::fromLatin1(judged);
        const MeterValues values = readMeterLine(judged);
        if (!values.ph.isEmpty()) {
            show(values.ph);
        } else if (!values.hasDigit && isStatusText(judged)) {
            const TickDecision status
                = decideTick(chunkOfLine(continued ? QByteArrayView(whole) : raw, m_waiting[i]));
            if (status.setCaption)
                show(status.caption);
        }
        if (!values.ph.isEmpty() || !values.celsius.isEmpty() || !values.millivolts.isEmpty())
            decision.readings << LineReading { text, values };
    }
    consume(start);

    if (m_waiting.size() > kLongestLine) {
        // No line end within the longest line: this meter ends no lines. Its newest chunk is
        // taken, as for any meter without line ends, and lines are no longer waited for.
        const qsizetype skip = m_waiting.size() - kCharsPerTick;
        const TickDecision tail = decideTick(m_waiting.sliced(skip));
        decision.skippedLines << skippedLines(m_waiting.first(skip));
        decision.addMemoLine = tail.addMemoLine;
        decision.memoLine = tail.memoLine;
        if (tail.setCaption)
            show(tail.caption);
        consume(m_waiting.size());
        m_wholeLines = m_answersRequests;
        m_endsNoLines = true;
    }
    return decision;
}

void ReadingLoop::consume(qsizetype bytes)
{
    if (bytes <= 0)
        return;
    // The start of a line that the bytes taken leave unfinished, for the whole line's reading
    // once its end comes.
    const QByteArrayView taken = QByteArrayView(m_waiting).first(bytes);
    qsizetype lastEnd = bytes;
    while (lastEnd > 0 && !isLineEnd(taken[lastEnd - 1]))
        --lastEnd;
    if (lastEnd > 0) {
        m_lineSoFar = taken.sliced(lastEnd).toByteArray();
        m_lineSoFarStartSeen = true;
    } else {
        if (m_lineSoFar.isEmpty())
            m_lineSoFarStartSeen = m_lineStartSeen;
        m_lineSoFar += taken.toByteArray();
    }
    if (m_lineSoFar.size() > kLongestLine) {
        m_lineSoFar.clear();
        m_lineSoFarStartSeen = false;
    }
    m_atLineStart = isLineEnd(m_waiting[bytes - 1]);
    m_lineStartSeen = m_atLineStart;
    m_waiting.remove(0, bytes);
}

TickDecision ReadingLoop::tick(TComPort& port)
{
    return take(port.read(int(bytesToRead(port.bytesWaiting()))));
}

void ReadingLoop::clear()
{
    m_waiting.clear();
    m_atLineStart = true;
    m_lineStartSeen = false;
    m_lineSoFar.clear();
    m_lineSoFarStartSeen = false;
    m_wholeLines = m_answersRequests;
    m_endsNoLines = false;
}

void ReadingLoop::setAnswersRequests(bool answers)
{
    m_answersRequests = answers;
    m_wholeLines = answers || m_wholeLines;
}

bool isStatusText(QByteArrayView line)
{
    const QByteArray text = line.trimmed().toByteArray().toLower();
    if (text.isEmpty())
        return false;
    const auto dashes = text.count('-');
    if (dashes >= 2 && dashes <= 4 && text.size() <= kCharsPerTick
        && std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || c == '.'; }))
        return true;
    QByteArray word = text;
    if (word.startsWith('+') || word.startsWith('-'))
        word.remove(0, 1);
    for (const char* status :
        { "err", "error", "over", "under", "or", "ur", "ovr", "ol", "busy", "hold", "wait" })
        if (word == status)
            return true;
    return false;
}

bool ReadFailureReports::shouldShow(const QString& message)
{
    if (m_shown == message)
        return false;
    m_shown = message;
    return true;
}
