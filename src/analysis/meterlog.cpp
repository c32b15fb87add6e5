// SPDX-License-Identifier: MIT
#include "meterlog.h"

#include <QDateTime>

namespace {

template <typename Field>
QString latest(
    const std::deque<MeterReading>& readings, qint64 nowMsecs, qint64 maxAgeMsecs, Field field)
{
    for (auto it = readings.rbegin(); it != readings.rend(); ++it) {
        if (nowMsecs - it->msecs > maxAgeMsecs)
            break;
        if (!((*it).*field).isEmpty())
            return (*it).*field;
    }
    return {};
}

QByteArray csvNumber(const QString& text)
{
    return text.toLatin1().replace(',', '.');
}

QByteArray quoted(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QString displayed(const QString& number)
{
    QString text = number;
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, QChar(0x2212));
    return text;
}

} // namespace

void MeterLog::add(const MeterReading& reading)
{
    m_readings.push_back(reading);
    if (m_readings.size() > kCapacity)
        m_readings.pop_front();
}

QString MeterLog::latestCelsius(qint64 nowMsecs, qint64 maxAgeMsecs) const
{
    return latest(m_readings, nowMsecs, maxAgeMsecs, &MeterReading::celsius);
}

QString MeterLog::latestMillivolts(qint64 nowMsecs, qint64 maxAgeMsecs) const
{
    return latest(m_readings, nowMsecs, maxAgeMsecs, &MeterReading::millivolts);
}

QByteArray meterReadingsCsv(const MeterLog& log)
{
    QByteArray csv = "time,ph,temperature_c,mv,line\r\n";
    for (const MeterReading& r : log.readings()) {
        csv += QDateTime::fromMSecsSinceEpoch(r.wallMsecs)
                   .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                   .toLatin1();
        csv += ',' + csvNumber(r.ph) + ',' + csvNumber(r.celsius) + ',' + csvNumber(r.millivolts)
            + ',' + quoted(r.line) + "\r\n";
    }
    return csv;
}

QString sideValuesText(const QString& celsius, const QString& millivolts)
{
    QStringList parts;
    if (!celsius.isEmpty())
        parts << displayed(celsius) + QStringLiteral(" °C");
    if (!millivolts.isEmpty())
        parts << displayed(millivolts) + QStringLiteral(" mV");
    return parts.join(QStringLiteral("  ·  "));
}
