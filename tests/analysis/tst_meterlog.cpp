// SPDX-License-Identifier: MIT
#include "meterlog.h"

#include <QDateTime>
#include <QTest>

// The log of the meter's lines: what the live window shows beside the pH and what it exports.
class TestMeterLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void latestWithinAge();
    void bounded();
    void csv();
    void sideValues_data();
    void sideValues();
};

void TestMeterLog::latestWithinAge()
{
    MeterLog log;
    QCOMPARE(log.latestCelsius(0, 3000), QString());
    // A record in lines: pH, then temperature, then potential.
    log.add({ 1000, 0, "7.02", {}, {}, "pH: 7.02" });
    log.add({ 1000, 0, {}, "25.0", {}, "T: 25.0 C" });
    log.add({ 1100, 0, {}, {}, "-12.3", "mV: -12.3" });
    log.add({ 2000, 0, "7.03", {}, {}, "pH: 7.03" });
    QCOMPARE(log.latestCelsius(2000, 3000), QStringLiteral("25.0"));
    QCOMPARE(log.latestMillivolts(2000, 3000), QStringLiteral("-12.3"));
    // Older than the age asked: not current any more.
    QCOMPARE(log.latestCelsius(4001, 3000), QString());
    QCOMPARE(log.latestMillivolts(4100, 3000), QStringLiteral("-12.3"));
    log.add({ 5000, 0, {}, "26.5", {}, "T: 26.5 C" });
    QCOMPARE(log.latestCelsius(5000, 3000), QStringLiteral("26.5"));
}

void TestMeterLog::bounded()
{
    MeterLog log;
    for (std::size_t i = 0; i < MeterLog::kCapacity + 10; ++i)
        log.add({ qint64(i), 0, "7.00", {}, {}, "7.00" });
    QCOMPARE(log.readings().size(), MeterLog::kCapacity);
    QCOMPARE(log.readings().front().msecs, 10);
}

void TestMeterLog::csv()
{
    MeterLog log;
    const QDateTime at(QDate(2027, 1, 2), QTime(9, 30, 40, 125));
    log.add({ 0, at.toMSecsSinceEpoch(), "7.02", "25.0", "-12.3",
        "p07.02pH: m-12.3mV:T025.0C@ 2024-04-18 18:48:48" });
    log.add({ 0, at.addMSecs(1000).toMSecsSinceEpoch(), "7,03", {}, {}, "pH \"7,03\"" });
    QCOMPARE(meterReadingsCsv(log),
        QByteArray("time,ph,temperature_c,mv,line\r\n"
                   "2027-01-02T09:30:40.125,7.02,25.0,-12.3,"
                   "\"p07.02pH: m-12.3mV:T025.0C@ 2024-04-18 18:48:48\"\r\n"
                   "2027-01-02T09:30:41.125,7.03,,,\"pH \"\"7,03\"\"\"\r\n"));
}

void TestMeterLog::sideValues_data()
{
    QTest::addColumn<QString>("celsius");
    QTest::addColumn<QString>("millivolts");
    QTest::addColumn<QString>("text");

    QTest::newRow("both") << "25.0"
                          << "-12.3" << QStringLiteral("25.0 °C  ·  \u221212.3 mV");
    QTest::newRow("temperature") << "25.0"
                                 << "" << QStringLiteral("25.0 °C");
    QTest::newRow("potential") << ""
                               << "111.2" << QStringLiteral("111.2 mV");
    QTest::newRow("neither") << ""
                             << "" << QString();
}

void TestMeterLog::sideValues()
{
    QFETCH(QString, celsius);
    QFETCH(QString, millivolts);
    QFETCH(QString, text);
    QCOMPARE(sideValuesText(celsius, millivolts), text);
}

QTEST_GUILESS_MAIN(TestMeterLog)
#include "tst_meterlog.moc"
