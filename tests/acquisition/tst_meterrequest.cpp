// SPDX-License-Identifier: MIT
#include "meterrequest.h"

#include <QTest>

// The requests the logger sends to meters that answer only when asked.
class TestMeterRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presets_data();
    void presets();
    void typed_data();
    void typed();
    void schedule();
};

void TestMeterRequest::presets_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<qint64>("interval");

    // The bytes and pace each manual gives (see the README's "Connecting a meter").
    QTest::newRow("Atlas Scientific EZO-pH") << QByteArray("R\r") << qint64(1000);
    QTest::newRow("Thermo Orion Star A") << QByteArray("GETMEAS\r") << qint64(2000);
    QTest::newRow("Hanna HI 9624 family") << QByteArray("PH?\r") << qint64(1000);
    QTest::newRow("TPS 901-PH, WP-80") << QByteArray("?D\r") << qint64(1000);
}

void TestMeterRequest::presets()
{
    QFETCH(QByteArray, request);
    QFETCH(qint64, interval);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<MeterRequest>& presets = meterRequestPresets();
    const auto it = std::find_if(presets.begin(), presets.end(),
        [&](const MeterRequest& preset) { return preset.name.startsWith(name); });
    QVERIFY2(it != presets.end(), qPrintable(name));
    QCOMPARE(it->request, request);
    QCOMPARE(it->intervalMsecs, interval);
    // Each name says what is sent, as the operator compares it with the meter's manual.
    QVERIFY(it->name.contains(QString::fromLatin1(request.trimmed())));
}

void TestMeterRequest::typed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("text and CR") << "GETMEAS\\r" << QByteArray("GETMEAS\r") << QString();
    QTest::newRow("CR LF") << "pr\\r\\n" << QByteArray("pr\r\n") << QString();
    QTest::newRow("no line end") << "ACT" << QByteArray("ACT") << QString();
    QTest::newRow("a byte") << "\\x1bP"
                            << QByteArray("\x1b"
                                          "P")
                            << QString();
    QTest::newRow("tab and backslash") << "a\\t\\\\" << QByteArray("a\t\\") << QString();
    QTest::newRow("unknown escape")
        << "R\\q" << QByteArray() << "Unknown escape \\q: use \\r, \\n, \\t, \\\\ or \\xHH";
    QTest::newRow("short hexadecimal")
        << "\\x2" << QByteArray() << "\\x needs two hexadecimal digits, as in \\x02";
    QTest::newRow("backslash at the end")
        << "R\\" << QByteArray() << "Unknown escape \\: use \\r, \\n, \\t, \\\\ or \\xHH";
    QTest::newRow("outside Latin-1")
        << "pH\u2009?" << QByteArray() << "\"\u2009\" cannot be sent: only Latin-1 characters can";
    QTest::newRow("empty") << "" << QByteArray() << "The request is empty";
}

void TestMeterRequest::typed()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QString why;
    QCOMPARE(requestBytes(typed, &why), bytes);
    QCOMPARE(why, error);
    if (!bytes.isEmpty())
        QCOMPARE(requestBytes(requestText(bytes), nullptr), bytes);
}

void TestMeterRequest::schedule()
{
    RequestSchedule schedule;
    schedule.start();
    QVERIFY(schedule.due(10'000, 1000)); // the first tick after the line opens
    QVERIFY(!schedule.due(10'100, 1000));
    QVERIFY(!schedule.due(10'999, 1000));
    QVERIFY(schedule.due(11'000, 1000));
    QVERIFY(!schedule.due(11'500, 1000));
    schedule.start(); // the line opened again, or another request chosen
    QVERIFY(schedule.due(11'600, 1000));
}

QTEST_APPLESS_MAIN(TestMeterRequest)
#include "tst_meterrequest.moc"
