// SPDX-License-Identifier: MIT
#include "stability.h"

#include <QTest>

namespace {

// Readings every 100 ms ending at `end`, one per pH given.
ReadingHistory readings(qint64 end, const QList<double>& phs)
{
    ReadingHistory history;
    // Counts back from the end so that the last reading falls exactly on it: five readings ending
    // at 600'000 start at 599'600.
    qint64 t = end - 100 * (phs.size() - 1);
    for (const double ph : phs) {
        history.add({ t, ph });
        t += 100;
    }
    return history;
}

} // namespace

// Checks two things that build on each other: what ReadingHistory keeps, and the verdict
// stabilityOf() gives on it. rule() passes each history with a fixed time, a connection flag and a
// rule, so no clock is involved. The other tests fill a history themselves and look at what is
// left in it.
class TestStability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rule_data();
    void rule();
    void keepsTwoMinutesAtMost();
    void keepsOnlyNumbers_data();
    void keepsOnlyNumbers();
};

void TestStability::rule_data()
{
    QTest::addColumn<ReadingHistory>("history");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<StabilityRule>("rule");
    QTest::addColumn<QString>("text");

    // A fixed present, late enough that the readings placed several seconds earlier still have
    // positive times.
    const qint64 t = 600'000;
    // The default rule; the texts expected below show its window of 5 s, and readings up to 0.02
    // pH apart count as stable.
    const StabilityRule standard;
    QTest::newRow("steady") << readings(t, QList<double>(50, 7.01)) << t << true << standard
                            << "Stable";
    QTest::newRow("within 0.02") << readings(t, { 7.00, 7.02, 7.01, 7.00, 7.02 }) << t << true
                                 << standard << "Stable";
    // Readings that moved more than their net change show how far they moved.
    QTest::newRow("up and back") << readings(t, { 7.00, 7.03, 7.00 }) << t << true << standard
                                 << "Drifting (0.03 pH span in 5 s)";
    // The net change is only +0.01, but the readings were 0.03 apart, so the span is shown,
    // without a sign.
    QTest::newRow("0.03 apart") << readings(t, { 7.00, 7.03, 7.01 }) << t << true << standard
                                << "Drifting (0.03 pH span in 5 s)";
    QTest::newRow("down and partly back") << readings(t, { 9.00, 8.80, 8.90 }) << t << true
                                          << standard << "Drifting (0.20 pH span in 5 s)";
    // The span is 0.034 and the net change 0.031. Both round to 0.03, so this counts as movement
    // in one direction and keeps its sign.
    QTest::newRow("overshoot within rounding") << readings(t, { 7.000, 7.034, 7.031 }) << t << true
                                               << standard << "Drifting (+0.03 pH in 5 s)";
    // Net change and span are equal here, so the signed change is shown; the next row does the
    // same downwards.
    QTest::newRow("rising") << readings(t, { 7.00, 7.02, 7.04, 7.06 }) << t << true << standard
                            << "Drifting (+0.06 pH in 5 s)";
    QTest::newRow("falling") << readings(t, { 9.10, 9.00, 8.85 }) << t << true << standard
                             << "Drifting (-0.25 pH in 5 s)";
    // Only the last 5 s count: a jump 6 s ago is over.
    ReadingHistory settled = readings(t - 6000, { 4.0, 6.0 });
    // Five readings from 4 s ago until now. The jump before them, 6.1 and 6.0 s ago, lies outside
    // a window of 5 s but inside the 10 s used further down.
    for (qint64 ms = t - 4000; ms <= t; ms += 1000)
        settled.add({ ms, 7.0 });
    QTest::newRow("settled after a jump") << settled << t << true << standard << "Stable";
    // Half a pH unit apart, but two readings are too few for a verdict; three are enough in other
    // rows.
    QTest::newRow("two readings") << readings(t, { 7.0, 7.5 }) << t << true << standard << "";
    // At the time asked about, the readings are 5.2, 5.1 and 5.0 s old, so too few are left in the
    // window.
    QTest::newRow("three, one too old")
        << readings(t - 3000, { 7.0, 7.5, 8.0 }) << t + 2000 << true << standard << "";
    // These readings would count as drifting on an open line; without a connection there is no
    // verdict.
    QTest::newRow("disconnected") << readings(t, { 7.0, 7.5, 8.0 }) << t << false << standard << "";
    QTest::newRow("nothing") << ReadingHistory() << t << true << standard << "";
    QTest::newRow("wider span allowed")
        << readings(t, { 7.00, 7.05, 7.02 }) << t << true << StabilityRule { 5, 0.05 } << "Stable";
    // The longer window takes in the old jump, from 4.0 to 7.0, and the text names the window of
    // the rule in use.
    QTest::newRow("longer window")
        << settled << t << true << StabilityRule { 10, 0.02 } << "Drifting (+3.00 pH in 10 s)";
    QTest::newRow("window of 2.5 s")
        << readings(t, { 7.00, 7.10, 7.20 }) << t << true << StabilityRule { 2.5, 0.02 }
        << "Drifting (+0.20 pH in 2.5 s)";
}

void TestStability::rule()
{
    QFETCH(ReadingHistory, history);
    QFETCH(qint64, now);
    QFETCH(bool, connected);
    QFETCH(StabilityRule, rule);
    QFETCH(QString, text);
    const Stability stability = stabilityOf(history, now, connected, rule);
    QCOMPARE(stability.text(rule), text);
    // An empty text and the unknown state must go together, so that a missing verdict is never
    // shown as one.
    QCOMPARE(stability.state == Stability::State::Unknown, text.isEmpty());
}

void TestStability::keepsTwoMinutesAtMost()
{
    ReadingHistory history;
    // Ten readings a second for three minutes.
    for (qint64 ms = 0; ms <= 180'000; ms += 100)
        history.add({ ms, 7.0 });
    // 1801 readings were added. Those from 60'100 to 180'000 are 1200 in number, and the one at
    // 60'000 is already gone.
    QCOMPARE(history.readings().size(), ReadingHistory::kCapacity);
    QCOMPARE(history.readings().front().msecs, 60'100);
    QCOMPARE(history.readings().back().msecs, 180'000);

    // Faster than the loop ever reads: the count stays bounded.
    for (qint64 i = 1; i <= 5000; ++i)
        history.add({ 180'000 + i, 7.0 });
    // These 5000 readings cover only 5 s, so age removes none of them; the limit on their number
    // does.
    QCOMPARE(history.readings().size(), ReadingHistory::kCapacity);
    QCOMPARE(history.readings().back().msecs, 185'000);

    // Recordings are kept for as long, and bounded alike.
    for (qint64 i = 1; i <= 2000; ++i)
        history.markRecording(185'000 + i);
    QCOMPARE(history.recordings().size(), ReadingHistory::kCapacity);

    // After a pause, older readings and recordings go.
    history.add({ 187'000 + ReadingHistory::kSpanMsecs + 1, 7.5 });
    // The new reading comes one millisecond more than the span after the last recording at
    // 187'000, so everything before it is too old.
    QCOMPARE(history.readings().size(), std::size_t(1));
    // Adding a reading clears out old recordings too; no call to markRecording() is needed for
    // that.
    QVERIFY(history.recordings().empty());
}

void TestStability::keepsOnlyNumbers_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<double>("ph");

    QTest::newRow("reading") << "7.01" << true << 7.01;
    QTest::newRow("decimal comma") << "6,95" << true << 6.95;
    QTest::newRow("unit") << "7.0pH" << false << 0.0;
    QTest::newRow("fragment") << "Err" << false << 0.0;
    // A number that cannot be a pH: a temperature, a potential, a cut-off reading.
    QTest::newRow("above 16") << "110.0" << false << 0.0;
    QTest::newRow("below -2") << "-12.3" << false << 0.0;
    QTest::newRow("lowest") << "-2.00" << true << -2.0;
    QTest::newRow("highest") << "16.00" << true << 16.0;
}

void TestStability::keepsOnlyNumbers()
{
    QFETCH(QString, caption);
    QFETCH(bool, kept);
    QFETCH(double, ph);
    ReadingHistory history;
    QCOMPARE(history.addCaption(1000, caption), kept);
    QCOMPARE(history.readings().size(), std::size_t(kept ? 1 : 0));
    // A refused caption leaves the history empty, and front() needs an entry.
    if (kept)
        QCOMPARE(history.readings().front(), (Reading { 1000, ph }));
}

QTEST_GUILESS_MAIN(TestStability)
#include "tst_stability.moc"
