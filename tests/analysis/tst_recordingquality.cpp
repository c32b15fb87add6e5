// SPDX-License-Identifier: MIT
#include "recordingquality.h"

#include <QTest>

namespace {

// Places a few readings before a fixed clock and checks two answers drawn from them: the live
// reading state and the note that a point recorded at that moment gets. Each table row goes
// through historyOf(), and readingStateOf() and RecordingNote::at() then receive the same history,
// line, time and rule. The row's expectations tie together the indicator text, the freshness, the
// wording in the list and the default omission. Since the time is passed in, no row depends on the
// real clock.
constexpr qint64 kNow = 1'000'000;

// Readings at seconds before kNow.
using Readings = QList<std::pair<double, double>>;

// Offsets are negative seconds, so -2.5 becomes 997'500. The rows give their readings oldest first
// and they are added in that order.
ReadingHistory historyOf(const Readings& readings)
{
    ReadingHistory history;
    // The cast comes after the multiplication, so that fractions of a second survive: -2.5 gives
    // -2500 ms, where casting first would give -2000.
    for (const auto& [secs, ph] : readings)
        history.add({ kNow + qint64(secs * 1000), ph });
    return history;
}

} // namespace

// Qt Test runs readingState() once for each row that readingState_data() adds.
class TestRecordingQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingState_data();
    void readingState();
};

void TestRecordingQuality::readingState_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<bool>("open");
    QTest::addColumn<double>("openedSecs"); // before kNow; 1e9 for not known
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<QString>("recorded"); // what a point recorded now is listed as

    // Both sets end 1 s before kNow, so both are fresh. This one moves by 0.01 pH, the next climbs
    // by 0.10 without turning back.
    const Readings steady { { -2.5, 7.00 }, { -2, 7.01 }, { -1.5, 7.00 }, { -1, 7.01 } };
    const Readings rising { { -2.5, 7.00 }, { -2, 7.03 }, { -1.5, 7.06 }, { -1, 7.10 } };

    // The readings are recent and steady, yet a closed line outranks them.
    QTest::newRow("closed") << steady << false << 0.0 << QStringLiteral("Not connected") << false
                            << QStringLiteral("recorded while not connected");
    // A stable point has nothing to report: its empty text also means that it is not listed.
    QTest::newRow("stable") << steady << true << 1e9 << QStringLiteral("Stable") << true
                            << QString();
    // Drifting is a remark and not an omission: the point is listed, but its reading still counts
    // as fresh.
    QTest::newRow("drifting") << rising << true << 1e9
                              << QStringLiteral("Drifting (+0.10 pH in 5 s)") << true
                              << QStringLiteral("recorded while drifting (+0.10 pH in 5 s)");
    // The limit itself is inside: 3.0 s is fresh and 3.2 s in the next row is not. A single
    // reading gives no verdict on stability, hence the empty indicator.
    QTest::newRow("last reading 3 s ago: still fresh")
        << Readings { { -3, 7 } } << true << 1e9 << QString() << true << QString();
    QTest::newRow("3.2 s ago") << Readings { { -5, 7 }, { -3.2, 7 } } << true << 1e9
                               << QStringLiteral("No reading for 3 s") << false
                               << QStringLiteral("recorded 3 s after the last reading");
    // The age is shown in whole seconds, 8.4 s as 8 s.
    QTest::newRow("8 s ago") << Readings { { -9, 7 }, { -8.4, 7 } } << true << 1e9
                             << QStringLiteral("No reading for 8 s") << false
                             << QStringLiteral("recorded 8 s after the last reading");
    // Readings from before the line opened are an earlier connection's.
    QTest::newRow("reopened, nothing yet") << steady << true << 0.5 << QString() << false
                                           << QStringLiteral("recorded before the first reading");
    // The wait is counted from the opening 4.5 s ago, not from the older reading 6 s ago, and is
    // cut to 4 s instead of rounded up.
    QTest::newRow("reopened 4 s ago, nothing since")
        << Readings { { -10, 7 }, { -6, 7 } } << true << 4.5 << QStringLiteral("No reading for 4 s")
        << false << QStringLiteral("recorded 4 s after connecting, before the first reading");
    // The line opened 2 s ago, so the pH 4 reading does not belong to it. The three later ones are
    // enough for a verdict.
    QTest::newRow("reopened, readings since")
        << Readings { { -10, 4 }, { -1.5, 7 }, { -1, 7 }, { -0.5, 7 } } << true << 2.0
        << QStringLiteral("Stable") << true << QString();
    QTest::newRow("no readings at all")
        << Readings {} << true << 20.0 << QStringLiteral("No reading for 20 s") << false
        << QStringLiteral("recorded 20 s after connecting, before the first reading");
}

void TestRecordingQuality::readingState()
{
    QFETCH(Readings, readings);
    QFETCH(bool, open);
    QFETCH(double, openedSecs);
    QFETCH(QString, indicator);
    QFETCH(bool, fresh);
    QFETCH(QString, recorded);

    const ReadingHistory history = historyOf(readings);
    LineState line { open };
    // With 1e9 the opening time keeps its default, which stands for not known.
    if (openedSecs < 1e9)
        line.openedMsecs = kNow - qint64(openedSecs * 1000);
    const StabilityRule rule;
    const ReadingState state = readingStateOf(history, line, kNow, rule);
    QCOMPARE(state.text(rule), indicator);
    QCOMPARE(state.fresh(), fresh);

    // Built from the same inputs as the state above, so the stored indicator must equal the live
    // text.
    const RecordingNote note = RecordingNote::at(history, line, kNow, rule);
    QCOMPARE(note.indicator, indicator);
    QCOMPARE(note.describe(), recorded);
    QCOMPARE(note.listed(), !recorded.isEmpty());
    // Only a reading that was not fresh leaves the point out; a drifting one stays in.
    QCOMPARE(note.leftOutByDefault(), !fresh);
}

QTEST_GUILESS_MAIN(TestRecordingQuality)
#include "tst_recordingquality.moc"
