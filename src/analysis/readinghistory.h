// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

#include <deque>

// One reading shown by the logger: when (milliseconds on a steady clock) and its pH.
struct Reading
{
    qint64 msecs = 0;
    double ph = 0;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// The readings of the last two minutes, oldest first, for the stability strip. Bounded in time
// and in count: at the reading loop's ten readings a second, two minutes are 1 200 readings.
class ReadingHistory
{
public:
    static constexpr qint64 kSpanMsecs = 120'000;
    static constexpr std::size_t kCapacity = 1200;

    // Keeps the caption the reading loop shows when it is a number; readings older than the
    // span before it, and the oldest beyond the capacity, are dropped. Returns whether it kept it.
    bool addCaption(qint64 msecs, QStringView caption);
    void add(const Reading& reading);
    void clear() { m_readings.clear(); }

    const std::deque<Reading>& readings() const { return m_readings; }

private:
    std::deque<Reading> m_readings;
};
