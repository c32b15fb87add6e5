// SPDX-License-Identifier: MIT
#include "formfixture.h"
#include "tmemo.h"

#include <QLabel>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/resource.h>

namespace {

QStringList memoLines(const FormFixture& f)
{
    return f.child<TMemo>("Memo1")->lines();
}

// A line whose reads fail while `failing` is set, as a flaky adapter's do: a failure the line
// recovers from without being opened again, which a pseudo-terminal cannot give.
class FlakyPort : public TComPort
{
public:
    bool failing = false;
    QByteArray read(int maxChars) override
    {
        if (failing)
            throw EComPort(QStringLiteral("ReadFile function failed"), 1117);
        return TComPort::read(maxChars);
    }
};

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class TestReadingLoop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticksFollowTheMeterChunkByChunk();
    void disconnectResetsCaptionAndKeepsMemo();
    void unpluggedMeterIsReportedOnceWithoutSpinning();
    void aFailureAfterARecoveryIsReportedAgain();
    void markupIsShownAsText();
    void fastMeterIsFollowedWithWholeReadings();
};

// Ticks are driven by hand so the chunks are exactly those the meter's timing gives.
void TestReadingLoop::ticksFollowTheMeterChunkByChunk()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    f.timer()->stop();

    QVERIFY(f.meter.write("7.01\r\n"));
    f.form->Timer1Timer();
    QCOMPARE(f.reading(), QStringLiteral("7.01"));

    QVERIFY(f.meter.write("7.02\r\n"));
    f.form->Timer1Timer(); // "\n7.02"
    QCOMPARE(f.reading(), QStringLiteral("7.02"));
    f.form->Timer1Timer(); // "\r\n", dropped
    f.form->Timer1Timer(); // nothing
    QCOMPARE(f.reading(), QStringLiteral("7.02"));
    QCOMPARE(memoLines(f), (QStringList { "Memo1", "7.01", "7.02" }));
    QVERIFY(f.errors.isEmpty());
}

void TestReadingLoop::disconnectResetsCaptionAndKeepsMemo()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    QVERIFY(f.meter.write("6.93\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("6.93"));

    f.click("btn_connect");
    QCOMPARE(f.reading(), QStringLiteral("0"));
    QCOMPARE(memoLines(f), (QStringList { "Memo1", "6.93" }));

    f.click("btn_connect");
    QCOMPARE(f.reading(), QStringLiteral("0"));
    QVERIFY(f.meter.write("6.95\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("6.95"));
    QCOMPARE(memoLines(f), (QStringList { "Memo1", "6.93", "6.95" }));
}

void TestReadingLoop::unpluggedMeterIsReportedOnceWithoutSpinning()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    QVERIFY(f.meter.write("7.01\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("7.01"));
    const QStringList memo = memoLines(f);

    f.meter.closeMaster();
    QTRY_COMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.front().startsWith(QStringLiteral("ReadFile function failed (Error: ")),
        qPrintable(f.errors.front()));

    // Ticks go on for a second without a second report, and the process stays near idle
    // (a spinning loop would use the whole second).
    const double cpuBefore = cpuSeconds();
    QTest::qWait(1000);
    QVERIFY2(cpuSeconds() - cpuBefore < 0.3, "the failing line keeps the CPU busy");
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(f.timer()->isActive());
    QVERIFY(f.port()->isConnected());
    QCOMPARE(f.reading(), QStringLiteral("7.01"));
    QCOMPARE(memoLines(f), memo);

    f.click("btn_connect");
    QVERIFY(!f.port()->isConnected());
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Connect"));
    QCOMPARE(f.errors.size(), 1);
}

// A failure is shown once while it lasts; after a good read, the next failure is news again.
void TestReadingLoop::aFailureAfterARecoveryIsReportedAgain()
{
    auto* port = new FlakyPort;
    FormFixture f(port);
    f.useMeter();
    f.click("btn_connect");
    f.timer()->stop();

    port->failing = true;
    f.form->Timer1Timer();
    f.form->Timer1Timer();
    QCOMPARE(f.errors.size(), 1);

    port->failing = false;
    QVERIFY(f.meter.write("7.01\r\n"));
    f.form->Timer1Timer();
    QCOMPARE(f.reading(), QStringLiteral("7.01"));

    port->failing = true;
    f.form->Timer1Timer();
    f.form->Timer1Timer();
    QCOMPARE(f.errors, QStringList(2, QStringLiteral("ReadFile function failed (Error: 1117)")));
}

void TestReadingLoop::markupIsShownAsText()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    f.timer()->stop();
    QVERIFY(f.meter.write("<b>7<"));
    f.form->Timer1Timer();
    auto* label = f.child<QLabel>("lbl_temp");
    QCOMPARE(label->text(), QStringLiteral("<b>7<"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("<b>7<")));
}

// A meter streaming "7.00" then "9.00" twenty times a second, 120 characters a second where a
// tick takes 5: the label is sampled right after every tick. It shows only whole readings, 9.00
// within three ticks of the switch (0.3 s) and never 7.00 again, and the memo logs every
// reading once, in order.
void TestReadingLoop::fastMeterIsFollowedWithWholeReadings()
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    constexpr int kSevens = 30;
    constexpr int kNines = 20;

    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    QVERIFY(f.port()->isConnected());

    struct Sample
    {
        Clock::time_point at;
        QString caption;
    };
    QList<Sample> samples;
    QObject sampling; // connected after the form's own tick, so it sees the tick's result
    connect(f.timer(), &QTimer::timeout, &sampling, [&] {
        samples.append({ Clock::now(), f.reading() });
    });

    std::atomic<bool> sent { false };
    std::atomic<bool> writesFailed { false };
    Clock::time_point switchedAt;
    std::thread meter([&] {
        auto next = Clock::now();
        for (int i = 0; i < kSevens + kNines; ++i) {
            if (i == kSevens)
                switchedAt = Clock::now();
            if (!f.meter.write(i < kSevens ? "7.00\r\n" : "9.00\r\n"))
                writesFailed = true;
            next += 50ms;
            std::this_thread::sleep_until(next);
        }
        sent = true;
    });
    while (!sent)
        QTest::qWait(10);
    meter.join();
    QTest::qWait(300); // the ticks after the last reading
    QVERIFY(!writesFailed);
    QVERIFY(f.errors.isEmpty());

    const QStringList whole { "7.00", "9.00" };
    qsizetype firstNine = -1;
    int ticksAfterSwitch = 0;
    bool shownOne = false; // "0" until the first reading is shown
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples[i];
        shownOne = shownOne || sample.caption != QStringLiteral("0");
        if (shownOne)
            QVERIFY2(whole.contains(sample.caption), qPrintable(sample.caption));
        if (firstNine < 0 && sample.at > switchedAt)
            ++ticksAfterSwitch;
        if (firstNine < 0 && sample.caption == QStringLiteral("9.00"))
            firstNine = i;
        if (firstNine >= 0)
            QCOMPARE(sample.caption, QStringLiteral("9.00"));
    }
    QVERIFY(firstNine >= 0);
    QVERIFY2(ticksAfterSwitch <= 3, qPrintable(QString::number(ticksAfterSwitch)));

    QStringList expected { "Memo1" };
    for (int i = 0; i < kSevens + kNines; ++i)
        expected << (i < kSevens ? "7.00" : "9.00");
    QCOMPARE(memoLines(f), expected);
}

QTEST_MAIN(TestReadingLoop)
#include "tst_readingloop.moc"
