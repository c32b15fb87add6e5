// SPDX-License-Identifier: MIT
#include "formfixture.h"
#include "tmemo.h"

#include <QLabel>

#include <sys/resource.h>

namespace {

QStringList memoLines(const FormFixture& f)
{
    return f.child<TMemo>("Memo1")->lines();
}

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
    void markupIsShownAsText();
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

void TestReadingLoop::markupIsShownAsText()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    f.timer()->stop();
    QVERIFY(f.meter.write("<b>7</b>"));
    f.form->Timer1Timer();
    auto* label = f.child<QLabel>("lbl_temp");
    QCOMPARE(label->text(), QStringLiteral("<b>7<"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("<b>7<")));
}

QTEST_MAIN(TestReadingLoop)
#include "tst_readingloop.moc"
