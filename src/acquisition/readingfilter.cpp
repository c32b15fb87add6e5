// SPDX-License-Identifier: MIT
#include "readingfilter.h"

namespace {

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 32;
}
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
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
