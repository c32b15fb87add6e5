// SPDX-License-Identifier: MIT
#include "readinghistory.h"

#include "number.h"

bool ReadingHistory::addCaption(qint64 msecs, QStringView caption)
{
    const std::optional<double> ph = parseNumber(caption);
    if (!ph)
        return false;
    add({ msecs, *ph });
    return true;
}

void ReadingHistory::add(const Reading& reading)
{
    m_readings.push_back(reading);
    while (m_readings.size() > kCapacity || m_readings.front().msecs < reading.msecs - kSpanMsecs)
        m_readings.pop_front();
}
