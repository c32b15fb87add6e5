// SPDX-License-Identifier: MIT
#include "readingfilter.h"

#include <algorithm>

namespace {

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 32;
}
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

bool holdsVisible(const QByteArray& text, qsizetype begin, qsizetype end)
{
    return std::any_of(
        text.begin() + begin, text.begin() + end, [](char c) { return !isBlankOrControl(c); });
}

} // namespace

QByteArray CollapseControlChars(QByteArray text)
{
    // Scanning from the end means the character before position i is always still the input's
    // own, so a run of control characters is judged by what precedes the whole run.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!isControl(text[i]))
            continue;
        if (i == 0 || !isBlankOrControl(text[i - 1]))
            text[i] = ' ';
        else
            text.remove(i, 1);
    }
    return text;
}

QByteArray trimControlAndSpace(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

TickDecision decideTick(const QByteArray& chunk)
{
    TickDecision decision;
    if (chunk.isEmpty())
        return decision;
    const QByteArray cleaned = CollapseControlChars(chunk);
    if (cleaned.size() < kShortestReading)
        return decision;
    const QString reading = QString::fromLatin1(trimControlAndSpace(cleaned));
    decision.addMemoLine = true;
    decision.memoLine = reading;
    // A chunk that starts with "." is a fragment of a reading: logged, not shown.
    if (cleaned.front() != '.') {
        decision.setCaption = true;
        decision.caption = reading;
    }
    return decision;
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\x02' || c == '\x03';
}

QByteArray cleanedLine(QByteArrayView line)
{
    return trimControlAndSpace(CollapseControlChars(line.toByteArray()));
}

bool holdsLongLine(const QByteArray& waiting, bool atLineStart)
{
    qsizetype start = 0;
    bool startKnown = atLineStart;
    for (qsizetype i = 0; i <= waiting.size(); ++i) {
        const bool end = i == waiting.size();
        if (!end && !isLineEnd(waiting[i]))
            continue;
        // A complete line counts whatever its start: the whole of it is longer still.
        if (i - start > kCharsPerTick && (!end || startKnown))
            return true;
        start = i + 1;
        startKnown = true;
    }
    return false;
}

TickSpan planTick(const QByteArray& waiting, bool atLineStart)
{
    const qsizetype size = waiting.size();
    if (size <= kCharsPerTick)
        return { 0, size };

    // The line being received: everything after the last line end.
    qsizetype receiving = size;
    while (receiving > 0 && !isLineEnd(waiting[receiving - 1]))
        --receiving;
    // Complete lines, newest first: [start, end) is a line's text, [end, next) its line ends.
    for (qsizetype next = receiving; next > 0;) {
        qsizetype end = next;
        while (end > 0 && isLineEnd(waiting[end - 1]))
            --end;
        qsizetype start = end;
        while (start > 0 && !isLineEnd(waiting[start - 1]))
            --start;
        if ((start > 0 || atLineStart) && holdsVisible(waiting, start, end))
            return { start, std::min(start + kCharsPerTick, next) - start };
        next = start;
    }

    if (receiving > 0)
        return { receiving, 0 };
    return { size - kCharsPerTick, kCharsPerTick };
}

QStringList skippedLines(const QByteArray& skipped)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < skipped.size()) {
        qsizetype end = start;
        while (end < skipped.size() && !isLineEnd(skipped[end]))
            ++end;
        const QString line
            = QString::fromLatin1(cleanedLine(QByteArrayView(skipped).sliced(start, end - start)));
        if (!line.isEmpty())
            lines << line;
        start = end + 1;
    }
    return lines;
}
