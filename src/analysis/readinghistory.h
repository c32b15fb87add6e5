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

// The readings of the last two minutes, oldest first, and the moments points were recorded in
// them, for the stability strip. Bounded in time and in count: at the reading loop's ten readings
// a second, two minutes are 1 200 readings.
class ReadingHistory
{
public:
    static constexpr qint64 kSpanMsecs = 120'000;
    static constexpr std::size_t kCapacity = 1200;

    // Milliseconds on the steady clock that every user of a history goes by.
    static qint64 now();

    // Keeps the caption the reading loop shows when it is a number that can be a pH (-2 to 16);
    // readings older than the
    // span before it, and the oldest beyond the capacity, are dropped. Returns whether it kept it.
    bool addCaption(qint64 msecs, QStringView caption);
    void add(const Reading& reading);
    // A point was recorded at msecs.
    void markRecording(qint64 msecs);
    void clear();

    const std::deque<Reading>& readings() const { return m_readings; }
    const std::deque<qint64>& recordings() const { return m_recordings; }

private:
    void dropBefore(qint64 msecs);

    std::deque<Reading> m_readings;
    std::deque<qint64> m_recordings;
};
