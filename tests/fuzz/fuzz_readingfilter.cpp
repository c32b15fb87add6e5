// SPDX-License-Identifier: MIT
// libFuzzer target: CollapseControlChars and decideTick keep their invariants for any chunk,
// planTick for any bytes waiting, and the reading loop shows only pH values within range when it
// reads whole lines.
#include "meterline.h"
#include "readingfilter.h"
#include "readingloop.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// True for the bytes 0 to 31. The cast matters where char is signed: without it bytes from 0x80 up
// would be negative and count as control characters. Space (32) and delete (127) are not in the
// range.
bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 32;
}
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// The collapsing rule written forwards, run by run, as a second opinion on the real one.
QByteArray collapseModel(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (!isControl(in[i])) {
            out.append(in[i]);
            continue;
        }
        // A run gives one space, and only at the start of the text or after a visible character:
        // "a\r\nb" gives "a b", and "a \nb" gives "a b" too, as the blank before the run already
        // separates. The loop below skips the rest of the run, so the byte looked at here is never
        // a control character itself.
        if (i == 0 || !isBlankOrControl(in[i - 1]))
            out.append(' ');
        while (i + 1 < in.size() && isControl(in[i + 1]))
            ++i;
    }
    return out;
}

[[noreturn]] void fail(const char* what, const QByteArray& chunk)
{
    // Written as hex because the chunk may hold zero bytes and control characters. The abort that
    // follows is what makes libFuzzer report the input and keep it.
    std::fprintf(stderr, "invariant broken: %s; chunk (hex) %s\n", what, chunk.toHex().constData());
    std::abort();
}

void check(bool ok, const char* what, const QByteArray& chunk)
{
    if (!ok)
        fail(what, chunk);
}

bool isVisible(char c)
{
    return static_cast<unsigned char>(c) > 32;
}

// Whether `text` from `from` on holds a complete line with a visible character whose start is
// known: after a line end within the text, or at `from` when `startsLine`.
bool holdsWholeLine(const QByteArray& text, qsizetype from, bool startsLine)
{
    // Text before the first line end may be the tail of a line whose start is gone, so it counts
    // only with `startsLine`. For "12\n34\n" the answer comes at the first line end when the start
    // is known, at the second when it is not. A last line without its line end never counts.
    bool inKnownLine = startsLine;
    bool visible = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isLineEnd(text[i])) {
            if (inKnownLine && visible)
                return true;
            inKnownLine = true;
            visible = false;
        } else if (isVisible(text[i])) {
            visible = true;
        }
    }
    return false;
}

void checkPlan(const QByteArray& waiting, bool atLineStart)
{
    const TickSpan span = planTick(waiting, atLineStart);
    const qsizetype used = span.skip + span.take;
    check(span.skip >= 0 && span.take >= 0 && used <= waiting.size(), "span outside the bytes",
        waiting);
    check(span.take <= kCharsPerTick, "chunk longer than a tick takes", waiting);
    // A wait that fits in one tick must be taken whole, so nothing is left for the checks below.
    if (waiting.size() <= kCharsPerTick) {
        check(
            span.skip == 0 && span.take == waiting.size(), "a short wait not taken whole", waiting);
        return;
    }
    // The chunk may close with several line ends, such as "\r\n", but after the first of them no
    // other byte may follow.
    bool lineEnded = false;
    for (qsizetype i = span.skip; i < used; ++i) {
        check(!lineEnded || isLineEnd(waiting[i]), "chunk reaches into the next line", waiting);
        lineEnded = lineEnded || isLineEnd(waiting[i]);
    }
    // The test of `used` comes first so that the byte before index 0 is never read.
    const bool restStartsLine = used > 0 && isLineEnd(waiting[used - 1]);
    check(!holdsWholeLine(waiting, used, restStartsLine), "a newer whole line is left waiting",
        waiting);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray chunk(reinterpret_cast<const char*>(data), qsizetype(size));

    const QByteArray cleaned = CollapseControlChars(chunk);
    for (char c : cleaned)
        check(!isControl(c), "a control character is left", chunk);
    check(cleaned.size() <= chunk.size(), "cleaning made the text longer", chunk);
    check(chunk.isEmpty() || !cleaned.isEmpty(), "cleaning emptied a non-empty text", chunk);
    check(cleaned == collapseModel(chunk), "cleaning differs from the run-by-run rule", chunk);

    const TickDecision tick = decideTick(chunk);
    const bool kept = !chunk.isEmpty() && cleaned.size() >= kShortestReading;
    check(tick.addMemoLine == kept, "a chunk is dropped iff its cleaned length is below 4", chunk);
    check(!tick.setCaption || tick.addMemoLine, "caption set without a memo line", chunk);
    if (tick.addMemoLine) {
        check(tick.memoLine == QString::fromLatin1(trimControlAndSpace(cleaned)),
            "the memo line is not the trimmed cleaned chunk", chunk);
        check(tick.setCaption == (cleaned.front() != '.'),
            "caption shown iff the cleaned chunk does not start with '.'", chunk);
    } else {
        check(tick.memoLine.isEmpty() && !tick.setCaption && tick.caption.isEmpty(),
            "a dropped chunk left text behind", chunk);
    }
    if (tick.setCaption)
        check(tick.caption == tick.memoLine, "caption and memo line differ", chunk);

    checkPlan(chunk, true);
    checkPlan(chunk, false);

    const auto inRange = [](const QString& ph) {
        bool ok = false;
        const double value = QString(ph).replace(',', '.').toDouble(&ok);
        return ok && value >= kLowestPh && value <= kHighestPh;
    };
    const MeterValues values = readMeterLine(cleaned);
    check(values.ph.isEmpty() || inRange(values.ph), "a pH outside the range", chunk);

    // The bytes in three arrivals to a loop that reads whole lines from the start.
    ReadingLoop loop;
    loop.setAnswersRequests(true);
    const qsizetype third = chunk.size() / 3;
    for (const QByteArray& part :
        { chunk.first(third), chunk.sliced(third, third), chunk.sliced(2 * third) }) {
        const TickDecision d = loop.take(part);
        if (d.setCaption)
            check(inRange(d.caption) || isStatusText(d.caption.toLatin1()) || d.caption.size() <= 5,
                "a whole line's caption is neither a pH nor a chunk", chunk);
        check(loop.held() <= kLongestLine, "a line longer than the longest held", chunk);
    }
    return 0;
}
