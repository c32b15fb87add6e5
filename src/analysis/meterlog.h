// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <deque>

// A line of the meter's that held a value, as the reading loop read it: when it came (steady
// clock for ages, wall clock for the export), its values as the meter wrote them (empty where
// the line held none) and the line itself.
struct MeterReading
{
    qint64 msecs = 0;
    qint64 wallMsecs = 0; // milliseconds since the epoch
    QString ph;
    QString celsius;
    QString millivolts;
    QString line;

    bool operator==(const MeterReading&) const = default;
};

// The meter's readings of the session, oldest first, for the live window's temperature and
// potential and for the readings export. Bounded: past kCapacity the oldest go (at ten
// readings a second, almost three hours).
class MeterLog
{
public:
    static constexpr std::size_t kCapacity = 100'000;

    void add(const MeterReading& reading);
    const std::deque<MeterReading>& readings() const { return m_readings; }

    // The newest temperature or potential no older than maxAgeMsecs at nowMsecs; empty if none.
    QString latestCelsius(qint64 nowMsecs, qint64 maxAgeMsecs) const;
    QString latestMillivolts(qint64 nowMsecs, qint64 maxAgeMsecs) const;

private:
    std::deque<MeterReading> m_readings;
};

// The readings as CSV: a header "time,ph,temperature_c,mv,line", then one row a reading with its
// local time (ISO 8601 with milliseconds), its values as the meter wrote them ("." decimals) and
// the line in quotes.
QByteArray meterReadingsCsv(const MeterLog& log);

// What the live window shows beside the pH: "25.0 °C · −12.3 mV", either part alone, or empty.
QString sideValuesText(const QString& celsius, const QString& millivolts);
