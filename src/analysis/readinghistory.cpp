// SPDX-License-Identifier: MIT
#include "readinghistory.h"

#include "number.h"
#include "phrange.h"

#include <chrono>

// Keeps a sliding window of pH readings and recording times in two deques, adding at the back and
// dropping from the front. A new entry of either kind trims both deques by its own time, so times
// should come from now() and be added in increasing order.
qint64 ReadingHistory::now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool ReadingHistory::addCaption(qint64 msecs, QStringView caption)
{
    const std::optional<double> ph = parseNumber(caption);
    if (!ph || *ph < kLowestPh || *ph > kHighestPh)
        return false;
    add({ msecs, *ph });
    return true;
}

void ReadingHistory::add(const Reading& reading)
{
    m_readings.push_back(reading);
    if (m_readings.size() > kCapacity)
        m_readings.pop_front();
    dropBefore(reading.msecs - kSpanMsecs);
}

void ReadingHistory::markRecording(qint64 msecs)
{
    m_recordings.push_back(msecs);
    if (m_recordings.size() > kCapacity)
        m_recordings.pop_front();
    dropBefore(msecs - kSpanMsecs);
}

void ReadingHistory::clear()
{
    m_readings.clear();
    m_recordings.clear();
}

void ReadingHistory::dropBefore(qint64 msecs)
{
    // The comparison is strict: an entry at 130000 drops those before 10000 and keeps one at
    // exactly 10000.
    while (!m_readings.empty() && m_readings.front().msecs < msecs)
        m_readings.pop_front();
    while (!m_recordings.empty() && m_recordings.front() < msecs)
        m_recordings.pop_front();
}
