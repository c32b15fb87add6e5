// SPDX-License-Identifier: MIT
#include "meterline.h"
#include "readingfilter.h"
#include "readingloop.h"

#include <QTest>

// Lines as real meters and pH boards send them, each from the manual or public driver named
// beside it; the pH, temperature and potential a chemist reads in each.
class TestMeterLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layouts_data();
    void layouts();
    void status_data();
    void status();
};

namespace {

const double kNone = qQNaN();

} // namespace

void TestMeterLine::layouts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("ph");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("millivolts");

    const QString none;

    // Atlas Scientific EZO-pH, UART continuous output and reply to "R" (EZO-pH datasheet, "9.560";
    // Atlas-Scientific/Ezo_uart_lib reads up to the CR).
    QTest::newRow("EZO-pH") << QByteArray("9.560") << "9.560" << kNone << kNone;
    // Hanna HI 9624 remote commands (user guide p. 30): "PH?" answers "14.00"; "MV?" and "TM?"
    // answer -399.9 and 100.0, outside the pH range, so never a pH.
    QTest::newRow("Hanna PH?") << QByteArray("14.00") << "14.00" << kNone << kNone;
    QTest::newRow("Hanna MV?") << QByteArray("-399.9") << none << kNone << kNone;
    QTest::newRow("Hanna TM?") << QByteArray("100.0") << none << kNone << kNone;
    // DFRobot Gravity pH SEN0161 sample sketch: Serial.print("Voltage:") ... ("    pH value: ").
    QTest::newRow("DFRobot V1") << QByteArray("Voltage:2.51    pH value: 7.02") << "7.02" << kNone
                                << kNone;
    // The same sketch with a DS18S20: the temperature is printed without a line end, so it
    // starts the next line.
    QTest::newRow("DFRobot V1 with temperature")
        << QByteArray("Temperature:24.50Voltage:2.51    pH value: 7.02") << "7.02" << 24.5 << kNone;
    // DFRobot/DFRobot_PH example/DFRobot_PH_Test.ino: "temperature:" ... "^C  pH:".
    QTest::newRow("DFRobot V2") << QByteArray("temperature:25.0^C  pH:7.02") << "7.02" << 25.0
                                << kNone;
    // MathishaAkashmika/industrial-pond-management-iot ArduinoMega/phsensor.ino: "    pH:" value "
    // ".
    QTest::newRow("Arduino pH:") << QByteArray("    pH:7.02 ") << "7.02" << kNone << kNone;
    // MakeMagazinDE/Umweltsensoren ph_0-14.ino: voltage, " V\tpH ", pH.
    QTest::newRow("volts, tab, pH") << QByteArray("2.51 V\tpH 7.02") << "7.02" << kNone << kNone;
    // egardener/ISE_Probe examples/Basic: a record of "pH: ", "pOH: ", "mV: " and "-----" lines.
    QTest::newRow("uFire pH line") << QByteArray("pH: 7.02") << "7.02" << kNone << kNone;
    QTest::newRow("uFire pOH line") << QByteArray("pOH: 6.98") << none << kNone << kNone;
    QTest::newRow("uFire mV line") << QByteArray("mV: -1.23") << none << kNone << -1.23;
    // TPS WP-80 manual p. 30: LLLL log number (0 for an instant reading), pH with "pH", "oC",
    // dd/mm/yy, hh:mm:ss.
    QTest::newRow("TPS WP-80 instant")
        << QByteArray("   0   7.02pH    25.0oC  20/02/23 11:12:00") << "7.02" << 25.0 << kNone;
    QTest::newRow("TPS WP-80 logged")
        << QByteArray("  12   7.02pH    25.0oC  20/02/23 11:12:00") << "7.02" << 25.0 << kNone;
    // A handheld meter's Send/Print line, two-digit years and seconds.
    QTest::newRow("handheld print")
        << QByteArray("   0  7.02pH    25.0oC   29/01/24  13:19:57") << "7.02" << 25.0 << kNone;
    // TPS 901-PH manual p. 16: "DDDDDDUUssssTTTTTToCm"; "oCm" for a manual temperature; a space
    // for the decimal point while not calibrated, which is no reading that can be told.
    QTest::newRow("TPS 901-PH") << QByteArray("  7.02pH    25.0oC") << "7.02" << 25.0 << kNone;
    QTest::newRow("TPS 901-PH manual temperature")
        << QByteArray("  7.02pH    25.0oCm") << "7.02" << 25.0 << kNone;
    QTest::newRow("TPS 901-PH not calibrated")
        << QByteArray("  7 02pH    25.0oC") << none << 25.0 << kNone;
    // TPS WP-81 manual p. 30: conductivity before the pH.
    QTest::newRow("TPS WP-81") << QByteArray("   0  1413uS   7.02pH    25.0oC  20/02/23 11:12:00")
                               << "7.02" << 25.0 << kNone;
    // Consort C731 manual p. 16: tab-separated columns "# VALUE UNIT C CH H D" under a header.
    QTest::newRow("Consort print")
        << QByteArray("0001\t7.34\tpH\t23.7\t2\t13:19:57\t29/01/95") << "7.34" << kNone << kNone;
    QTest::newRow("Consort identification")
        << QByteArray("Identification No: 037") << none << kNone << kNone;
    // Sper Scientific 850055 manual pp. 33-34: "pxx.xxpH: mxx.xxmV:Txxx.xC@ date time", and the
    // memory transmit "Pxx.xxpH: Txxx.xC#xx@date time".
    QTest::newRow("Sper online") << QByteArray("p07.02pH: m012.3mV:T025.0C@ 2024-04-18 18:48:48")
                                 << "7.02" << 25.0 << 12.3;
    QTest::newRow("Sper online, negative mV")
        << QByteArray("p07.00pH: m-12.3mV:T025.0C@ 2007-04-18 18:48:48") << "7.00" << 25.0 << -12.3;
    QTest::newRow("Sper memory") << QByteArray("P07.00pH: T025.0C#01@2007-04-18 18:48:48") << "7.00"
                                 << 25.0 << kNone;
    QTest::newRow("Sper error") << QByteArray("E01Nul: E01Nul: E01Nul @ 2007-04-18 18:48:48")
                                << none << kNone << kNone;
    // ebbcarbon/openalk lib/services/ph/orion_star.py: the Orion Star A215's answer to GETMEAS.
    QTest::newRow("Orion Star GETMEAS")
        << QByteArray("A215 pH,X51250,3.04,ABCDE,12/07/23 09:30:40,---,CH-1,pH,4.61,pH,111.2, "
                      "mV,25.0,C,89.1,%,M100,#1")
        << "4.61" << 25.0 << 111.2;
    // A bench meter's print captured in hex in a public serial driver (PHMeter.cs): the degree
    // sign in code page 437, then date and time lines.
    QTest::newRow("bench print, CP437 degree") << QByteArray("3.01pH 25.5\xf8"
                                                             "C ATC")
                                               << "3.01" << 25.5 << kNone;
    QTest::newRow("bench print, date") << QByteArray("20-Feb-2023") << none << kNone << kNone;
    QTest::newRow("bench print, time") << QByteArray("11:11") << none << kNone << kNone;
    // EDT RE357 manual p. 10, reply to RD: "pH 7.00pH", "T 21.5 °C", "mV 0.2mV" lines.
    QTest::newRow("EDT RE357 pH") << QByteArray("pH\t7.00pH") << "7.00" << kNone << kNone;
    QTest::newRow("EDT RE357 temperature") << QByteArray("T\t21.5\xb0"
                                                         "C")
                                           << none << 21.5 << kNone;
    QTest::newRow("EDT RE357 mV") << QByteArray("mV\t0.2mV") << none << kNone << 0.2;
    // crdietrich/orion_pH: the Orion 290A+ record's second line, "0.1mV 21.0C".
    QTest::newRow("Orion 290A+ mV line") << QByteArray("0.1mV 21.0C") << none << 21.0 << 0.1;
    // The same degree sign in UTF-8, as boards that print "°C" from a UTF-8 sketch send it.
    QTest::newRow("UTF-8 degree") << QByteArray("pH 7.02  25.0 \xc2\xb0"
                                                "C")
                                  << "7.02" << 25.0 << kNone;

    // The meter's own digits, never cut to a chunk.
    QTest::newRow("right-aligned") << QByteArray(" 12.36") << "12.36" << kNone << kNone;
    QTest::newRow("three decimals") << QByteArray("10.512") << "10.512" << kNone << kNone;
    QTest::newRow("unit after, trailing space")
        << QByteArray("  7.02pH    25.0oC ") << "7.02" << 25.0 << kNone;
    QTest::newRow("sign and leading zero") << QByteArray("+07.02") << "7.02" << kNone << kNone;
    QTest::newRow("decimal comma") << QByteArray("pH: 7,02") << "7,02" << kNone << kNone;

    // Lines that hold no pH that can be told.
    QTest::newRow("pH, then mV and temperature")
        << QByteArray("-12.3 25.0") << none << kNone << kNone;
    QTest::newRow("labels, then values")
        << QByteArray("pH 7.02 mV -12.3 T 25.0") << "7.02" << 25.0 << -12.3;
    QTest::newRow("two unmarked") << QByteArray("7.02 6.98") << none << kNone << kNone;
    QTest::newRow("two channels") << QByteArray("CH1 7.02pH CH2 6.98pH") << none << kNone << kNone;
    QTest::newRow("comma-separated, unmarked")
        << QByteArray("7.02,25.0,-12.3") << none << kNone << kNone;
    QTest::newRow("out of range, marked") << QByteArray("pH 110.00") << none << kNone << kNone;
    QTest::newRow("out of range, unmarked") << QByteArray("-12.30") << none << kNone << kNone;
    QTest::newRow("a count alone") << QByteArray("0001") << none << kNone << kNone;
    QTest::newRow("a whole number alone") << QByteArray("12") << none << kNone << kNone;
    QTest::newRow("a model number") << QByteArray("HI98191 pH 7.02") << "7.02" << kNone << kNone;
    QTest::newRow("a date with points") << QByteArray("18.04.2024") << none << kNone << kNone;
    QTest::newRow("no digits") << QByteArray("----") << none << kNone << kNone;
}

void TestMeterLine::layouts()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, ph);
    QFETCH(double, celsius);
    QFETCH(double, millivolts);

    const MeterValues values = readMeterLine(cleanedLine(line));
    QCOMPARE(values.ph, ph);
    QCOMPARE(!values.celsius.isEmpty(), !qIsNaN(celsius));
    if (!values.celsius.isEmpty())
        QCOMPARE(values.celsius.toDouble(), celsius);
    QCOMPARE(!values.millivolts.isEmpty(), !qIsNaN(millivolts));
    if (!values.millivolts.isEmpty())
        QCOMPARE(values.millivolts.toDouble(), millivolts);
}

void TestMeterLine::status_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("status");

    for (const char* status :
        { "----", "--.--", "Err", "ERROR", "OVER", "Or", "Ur", "+OVR", "-OVR", "BUSY" })
        QTest::newRow(status) << QByteArray(status) << true;
    // Lines of a record or a reply that stand for no reading: a separator, a header, a sample
    // name, an echoed request, an acknowledgement.
    for (const char* other : { "-----", "Auto EP Standard", "Blank", "GETMEAS", "*OK", "*ER",
             "Ready", "pH meter experiment!", "" })
        QTest::newRow(other) << QByteArray(other) << false;
}

void TestMeterLine::status()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, status);
    QCOMPARE(isStatusText(line), status);
}

QTEST_APPLESS_MAIN(TestMeterLine)
#include "tst_meterline.moc"
