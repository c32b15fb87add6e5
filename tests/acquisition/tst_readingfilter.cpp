// SPDX-License-Identifier: MIT
#include "readingfilter.h"
#include "readingloop.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// What the memo and the caption received over a run of ticks.
struct LoopRun
{
    QStringList memo;
    QStringList captions; // the caption after each tick, "0" before the first shown chunk
};

// The reading loop over a modelled line: before tick i, arrivals[i] join the line's queue; each
// tick reads as much of the queue as the loop asks for.
LoopRun runTicks(const QList<QByteArray>& arrivals)
{
    ReadingLoop loop;
    QByteArray line;
    LoopRun run;
    QString caption = QStringLiteral("0");
    for (const QByteArray& arrived : arrivals) {
        line += arrived;
        // The loop may ask for more bytes than are waiting, and QByteArray::first() needs a length
        // within the array, hence the qMin() below; remove() cuts an overlong length itself.
        const qsizetype wanted = qsizetype(loop.bytesToRead(line.size()));
        const TickDecision d = loop.take(line.first(qMin(wanted, line.size())));
        line.remove(0, wanted);
        // Skipped lines arrived before the line the tick takes, so they go in first; otherwise the
        // memo would not be in arrival order.
        run.memo << d.skippedLines;
        if (d.addMemoLine)
            run.memo << d.memoLine;
        if (d.setCaption)
            caption = d.caption;
        run.captions << caption;
    }
    return run;
}

} // namespace

// Qt Test runs the private slots as tests; one ending in _data builds the table for its namesake,
// which then runs once per row. The tests go from the plain functions up to ReadingLoop over many
// ticks, so the first failure tends to point at the lowest part that broke.
class TestReadingFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void collapse_data();
    void collapse();
    void collapseKeepsEveryPrintableByte();
    void tick_data();
    void tick();
    void plan_data();
    void plan();
    void skippedText_data();
    void skippedText();
    void ticksOverALine_data();
    void ticksOverALine();
    void fastMeterShowsItsNewestReading_data();
    void fastMeterShowsItsNewestReading();
    void garbageFloodLeavesNoBacklog();
};

// The rows fix one rule: a byte below 32 becomes a space, or goes if the output already ends in a
// space, while a space sent by the device is copied whatever stands before it. So space, CR, LF,
// space keeps both its spaces, and "7", CR, space, "1" gets a second one for the CR.
void TestReadingFilter::collapse_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("CR becomes space, LF goes") << QByteArray("7.01\r\n") << QByteArray("7.01 ");
    QTest::newRow("run at the start") << QByteArray("\r\n7.01") << QByteArray(" 7.01");
    QTest::newRow("run after a space goes") << QByteArray("7.01 \r\n") << QByteArray("7.01 ");
    QTest::newRow("spaces around a run") << QByteArray(" \r\n ") << QByteArray("  ");
    QTest::newRow("tab") << QByteArray("7\t01") << QByteArray("7 01");
    QTest::newRow("device space stays") << QByteArray("7\r 1") << QByteArray("7  1");
    QTest::newRow("long run") << QByteArray("a\r\r\rb") << QByteArray("a b");
    // The length is given because the constructor would otherwise stop at the first NUL, and the
    // literal is split because \07 would be read as one octal escape.
    QTest::newRow("NULs at start") << QByteArray("\0\0"
                                                 "7.0",
        5) << QByteArray(" 7.0");
    QTest::newRow("NULs at end") << QByteArray("7.0\0\0", 5) << QByteArray("7.0 ");
    QTest::newRow("lone tab") << QByteArray("\t") << QByteArray(" ");
    QTest::newRow("DEL is ordinary") << QByteArray("7.01\x7f") << QByteArray("7.01\x7f");
    // Where char is signed, 0xb0 and 0xff are negative, and a signed comparison with 32 would take
    // them for control characters.
    QTest::newRow("degree sign is ordinary") << QByteArray("7.01\xb0") << QByteArray("7.01\xb0");
    QTest::newRow("run after byte 255") << QByteArray("\xff\x01\x02") << QByteArray("\xff ");
    QTest::newRow("only controls") << QByteArray("\x1f\x01\r") << QByteArray(" ");
}

void TestReadingFilter::collapse()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Shares its data with input until one of them is written to, so a change made through input
    // would leave this copy as it was.
    const QByteArray original = input;
    QCOMPARE(CollapseControlChars(input), expected);
    QCOMPARE(input, original);
}

void TestReadingFilter::collapseKeepsEveryPrintableByte()
{
    QByteArray all;
    for (int b = 32; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(CollapseControlChars(all), all);
}

// What counts is the length after collapsing and before trimming: four characters or more make a
// memo line. "7.0" has three and gives nothing; with CR LF it collapses to "7.0" and a space,
// four, and gives the line "7.0". The caption is set too, unless the collapsed text starts with a
// dot.
void TestReadingFilter::tick_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("addsLine");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("setsCaption");
    QTest::addColumn<QString>("caption");

    // A null QString compares equal to an empty one, so the texts cannot tell an empty chunk from
    // four spaces, which do add a blank line; the bool columns can.
    const QString none;
    QTest::newRow("empty") << QByteArray() << false << none << false << none;
    QTest::newRow("reading with CR") << QByteArray("7.01\r") << true << "7.01" << true << "7.01";
    QTest::newRow("reading after LF") << QByteArray("\n7.01") << true << "7.01" << true << "7.01";
    QTest::newRow("five digits") << QByteArray("7.015") << true << "7.015" << true << "7.015";
    QTest::newRow("three characters") << QByteArray("7.0") << false << none << false << none;
    QTest::newRow("three and CR LF") << QByteArray("7.0\r\n") << true << "7.0" << true << "7.0";
    QTest::newRow("one and CR LF") << QByteArray("7\r\n") << false << none << false << none;
    QTest::newRow("two line ends then 7")
        << QByteArray("\r\n\r\n7") << false << none << false << none;
    QTest::newRow("leading dot") << QByteArray(".01\r\n") << true << ".01" << false << none;
    QTest::newRow("leading dot, five") << QByteArray(".7.01") << true << ".7.01" << false << none;
    // The LF turns into a leading space, so the dot is no longer the first character; the dot is
    // looked for before trimming.
    QTest::newRow("space before dot") << QByteArray("\n.01\r") << true << ".01" << true << ".01";
    QTest::newRow("fragment shown") << QByteArray("1\r\n7.") << true << "1 7." << true << "1 7.";
    QTest::newRow("four spaces") << QByteArray("    ") << true << "" << true << "";
    QTest::newRow("spaces around CR") << QByteArray("  \r  ") << true << "" << true << "";
    QTest::newRow("markup is text") << QByteArray("<b>7") << true << "<b>7" << true << "<b>7";
    QTest::newRow("latin-1 bytes")
        << QByteArray("7.0\xb0") << true << "7.0\u00b0" << true << "7.0\u00b0";
}

void TestReadingFilter::tick()
{
    QFETCH(QByteArray, chunk);
    QFETCH(bool, addsLine);
    QFETCH(QString, line);
    QFETCH(bool, setsCaption);
    QFETCH(QString, caption);

    const TickDecision d = decideTick(chunk);
    QCOMPARE(d.addMemoLine, addsLine);
    QCOMPARE(d.memoLine, line);
    QCOMPARE(d.setCaption, setsCaption);
    QCOMPARE(d.caption, caption);
}

void TestReadingFilter::plan_data()
{
    QTest::addColumn<QByteArray>("waiting");
    QTest::addColumn<bool>("atLineStart");
    QTest::addColumn<qsizetype>("skip");
    QTest::addColumn<qsizetype>("take");

    // At most a chunk waits: the tick takes it all, whatever it holds.
    QTest::newRow("nothing") << QByteArray() << true << 0LL << 0LL;
    QTest::newRow("a chunk") << QByteArray("7.01\r") << true << 0LL << 5LL;
    QTest::newRow("a chunk cut mid-line") << QByteArray("36\r\n1") << false << 0LL << 5LL;

    // More waits: the newest complete line, with its line end as far as a chunk reaches.
    QTest::newRow("CR LF") << QByteArray("7.00\r\n7.01\r\n7.0") << true << 6LL << 5LL;
    QTest::newRow("CR") << QByteArray("7.00\r7.01\r7.0") << true << 5LL << 5LL;
    QTest::newRow("LF") << QByteArray("7.00\n7.01\n7.0") << true << 5LL << 5LL;
    QTest::newRow("one reading, its line start known")
        << QByteArray("7.01\r\n") << true << 0LL << 5LL;
    QTest::newRow("five characters and CR LF")
        << QByteArray("\n12.35\r\n12.36\r\n") << false << 8LL << 5LL;
    QTest::newRow("a short line stops at its line end")
        << QByteArray("\n7\r\n123") << false << 1LL << 3LL;
    QTest::newRow("a blank newest line is passed over")
        << QByteArray("\n7.00\r\n  \t \r\n") << false << 1LL << 5LL;
    QTest::newRow("a backlog of readings")
        << QByteArray("2.36\r\n").repeated(40) + "12" << false << 234LL << 5LL;

    // A line whose start the tick has not seen is not a reading.
    QTest::newRow("tail of a reading cut by the previous tick")
        << QByteArray("2.36\r\n12") << false << 6LL << 0LL;
    QTest::newRow("same bytes after a line end") << QByteArray("2.36\r\n12") << true << 0LL << 5LL;

    // The line being received waits for its line end (the loop reads lines longer than a chunk
    // whole, never through this plan).
    QTest::newRow("long line being received")
        << QByteArray("\r\npH 7.01 25") << false << 2LL << 0LL;
    QTest::newRow("no line end, line start known") << QByteArray("7.007.01") << true << 3LL << 5LL;
    QTest::newRow("no line end at all") << QByteArray("7.007.017.02") << false << 7LL << 5LL;
    QTest::newRow("STX and ETX frame a reading") << QByteArray("\x02"
                                                               "7.00\x03\x02"
                                                               "7.01\x03")
                                                 << true << 7LL << 5LL;

    // Floods.
    QTest::newRow("line ends only") << QByteArray("\r\n").repeated(30) << true << 60LL << 0LL;
    QTest::newRow("control characters only")
        << QByteArray("\x01\x02\r\n\0\x1b\r\n", 8) << true << 8LL << 0LL;
    QTest::newRow("garbage without line ends") << QByteArray(1000, '\xa5') << false << 995LL << 5LL;
}

void TestReadingFilter::plan()
{
    QFETCH(QByteArray, waiting);
    QFETCH(bool, atLineStart);
    QFETCH(qsizetype, skip);
    QFETCH(qsizetype, take);

    const TickSpan span = planTick(waiting, atLineStart);
    QCOMPARE(span.skip, skip);
    QCOMPARE(span.take, take);
}

void TestReadingFilter::skippedText_data()
{
    QTest::addColumn<QByteArray>("skipped");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("nothing") << QByteArray() << QStringList {};
    QTest::newRow("readings, CR LF")
        << QByteArray("7.00\r\n7.01\r\n") << QStringList { "7.00", "7.01" };
    QTest::newRow("CR and LF alone")
        << QByteArray("7.00\r7.01\n") << QStringList { "7.00", "7.01" };
    QTest::newRow("fragments are kept") << QByteArray("6\r\n12.3") << QStringList { "6", "12.3" };
    QTest::newRow("blank lines go") << QByteArray("\r\n \t\r\n\n") << QStringList {};
    QTest::newRow("cleaned inside a line")
        << QByteArray("\0 7.0\t0 \x01", 9) << QStringList { "7.0 0" };
    // Split before the C, which would otherwise be read as another hex digit of the escape.
    QTest::newRow("latin-1") << QByteArray("25\xb0"
                                           "C\r\n")
                             << QStringList { "25\u00b0C" };
}

void TestReadingFilter::skippedText()
{
    QFETCH(QByteArray, skipped);
    QFETCH(QStringList, lines);
    QCOMPARE(skippedLines(skipped), lines);
}

void TestReadingFilter::ticksOverALine_data()
{
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QStringList>("captions");

    // A meter no faster than the tick: every tick as it has always been.
    QTest::newRow("two readings, then quiet") << QList<QByteArray> { "7.01\r\n", "7.02\r\n", "",
        "" } << QStringList { "7.01", "7.02" } << QStringList { "7.01", "7.02", "7.02", "7.02" };
    QTest::newRow("a reading over two ticks") << QList<QByteArray> { "12.3",
        "6\r\n" } << QStringList { "12.3" } << QStringList { "12.3", "12.3" };
    QTest::newRow("a leading dot stays off the label")
        << QList<QByteArray> { ".01\r\n", "" } << QStringList { ".01" } << QStringList { "0", "0" };

    // Two readings a tick: the newer one is shown, the older one logged.
    const QStringList readings { "7.00", "7.01", "7.02", "7.03", "7.04", "7.05" };
    const QStringList newer { "7.01", "7.03", "7.05", "7.05" };
    for (const char* end : { "\r\n", "\r", "\n" }) {
        QList<QByteArray> arrivals;
        for (qsizetype i = 0; i < readings.size(); i += 2)
            arrivals << readings[i].toLatin1() + end + readings[i + 1].toLatin1() + end;
        arrivals << QByteArray();
        QTest::addRow("twenty a second, line end %s", QByteArray(end).toHex().constData())
            << arrivals << readings << newer;
    }
    QTest::newRow("readings cut at chunk boundaries")
        << QList<QByteArray> { "12.35\r\n12.3", "6\r\n12.37\r\n12", ".38\r\n12.39\r\n" }
        << QStringList { "12.35", "12.36", "12.37", "12.38", "12.39" }
        << QStringList { "12.35", "12.37", "12.39" };

    // Lines longer than a chunk are read whole, and show the pH they hold; the first line after
    // the line opened is only logged, since it may be the tail of a line already under way.
    QTest::newRow("a line longer than a chunk")
        << QList<QByteArray> { "pH 7.00\r\n", "pH 7.01\r\n" }
        << QStringList { "pH 7.00", "pH 7.01" } << QStringList { "0", "7.01" };
    QTest::newRow("a line after a quiet tick")
        << QList<QByteArray> { "", "pH 7.00\r\n" } << QStringList { "pH 7.00" }
        << QStringList { "0", "7.00" };
    QTest::newRow("a long line over ticks, then chunks of it")
        << QList<QByteArray> { "", "  7.02p", "H    25.0oC\r\n", "  7.0", "3pH    25.0oC\r\n" }
        << QStringList { "7.02pH    25.0oC", "7.03pH    25.0oC" }
        << QStringList { "0", "0", "7.02", "7.02", "7.03" };
    // Until a line longer than a chunk has come, a chunk's worth is what it has always been; once
    // the line's end comes, the line is read whole, with the chunk taken before.
    QTest::newRow("the first chunk of a long line")
        << QList<QByteArray> { "", "  7.0", "2pH    25.0oC\r\n", "  7.03pH    25.0oC\r\n" }
        << QStringList { "7.0", "2pH    25.0oC", "7.03pH    25.0oC" }
        << QStringList { "0", "7.0", "7.02", "7.03" };
    QTest::newRow("a labelled line's first chunk")
        << QList<QByteArray> { "", "pH: ", "7.02\r\npOH: 6.98\r\nmV: -1.23\r\n-----\r\n", "" }
        << QStringList { "pH:", "7.02", "pOH: 6.98", "mV: -1.23", "-----" }
        << QStringList { "0", "pH:", "7.02", "7.02" };
    QTest::newRow("a tail under way when the line opened")
        << QList<QByteArray> { "2pH    25.0oC\r\n", "  7.03pH    25.0oC\r\n" }
        << QStringList { "2pH    25.0oC", "7.03pH    25.0oC" } << QStringList { "0", "7.03" };
    QTest::newRow("pH, temperature and mV lines")
        << QList<QByteArray> { "", "pH: 7.02\r\nT: 25.0 C\r\n", "mV: -12.3\r\n" }
        << QStringList { "pH: 7.02", "T: 25.0 C", "mV: -12.3" }
        << QStringList { "0", "7.02", "7.02" };
    QTest::newRow("date and time lines after the reading") << QList<QByteArray> { "",
        "3.01pH 25.5\xf8"
        "C ATC\r\n20-Feb-2023\r\n11:11\r\n" }
                                                           << QStringList { "3.01pH 25.5\u00f8"
                                                                            "C ATC",
                                                                  "20-Feb-2023", "11:11" }
                                                           << QStringList { "0", "3.01" };
    QTest::newRow("CR only") << QList<QByteArray> { "", "pH 7.02\rpH 7.03\r", "pH 7.04\r" }
                             << QStringList { "pH 7.02", "pH 7.03", "pH 7.04" }
                             << QStringList { "0", "7.03", "7.04" };
    QTest::newRow("STX and ETX") << QList<QByteArray> { "",
        "\x02"
        "7.02 pH 25.0 C\x03" } << QStringList { "7.02 pH 25.0 C" }
                                 << QStringList { "0", "7.02" };
    QTest::newRow("a status text in place of the reading")
        << QList<QByteArray> { "", "pH 7.02\r\n", "pH Err\r\n", "Err\r\n", "pH 7.05\r\n" }
        << QStringList { "pH 7.02", "pH Err", "Err", "pH 7.05" }
        << QStringList { "0", "7.02", "7.02", "Err", "7.05" };
    QTest::newRow("a line without a pH leaves the reading")
        << QList<QByteArray> { "", "pH=7.02\r\n-12.3 25.0\r\n", "Auto EP Standard\r\nBlank\r\n" }
        << QStringList { "pH=7.02", "-12.3 25.0", "Auto EP Standard", "Blank" }
        << QStringList { "0", "7.02", "7.02" };

    // Without line ends, lines are waited for up to the longest line; then the newest chunk.
    const QByteArray sevens = QByteArray("7.00").repeated(25);
    QTest::newRow("no line ends") << QList<QByteArray> { "7.007.017.02", "7.037.047.05" }
                                  << QStringList {} << QStringList { "0", "0" };
    QTest::newRow("no line ends, longer than a line")
        << QList<QByteArray> { sevens, sevens, sevens, "7.017.02" }
        << QStringList { QString::fromLatin1(sevens.repeated(3).chopped(5)), "07.00", "7.0",
               "17.02" }
        << QStringList { "0", "0", "07.00", "17.02" };
}

void TestReadingFilter::ticksOverALine()
{
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QStringList, memo);
    QFETCH(QStringList, captions);

    const LoopRun run = runTicks(arrivals);
    QCOMPARE(run.memo, memo);
    QCOMPARE(run.captions, captions);
}

void TestReadingFilter::fastMeterShowsItsNewestReading_data()
{
    QTest::addColumn<double>("perSecond");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("width");

    for (double perSecond : { 1.0, 7.0, 10.0, 20.0, 50.0, 100.0, 1000.0 })
        for (const char* end : { "\r\n", "\r", "\n" })
            for (int width : { 4, 5 })
                QTest::addRow("%g/s, %s, %d characters", perSecond,
                    QByteArray(end).toHex().constData(), width)
                    << perSecond << QByteArray(end) << width;
}

// Whole readings arrive at the meter's pace, against ticks that come 100 ms apart give or take
// 20 ms. After every tick that some reading arrived before, the caption is the newest of them,
// and the memo holds every reading once, in order.
void TestReadingFilter::fastMeterShowsItsNewestReading()
{
    QFETCH(double, perSecond);
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, width);

    // The width counts the point: 4 gives 1.00 to 9.99, 5 gives 10.00 to 99.99. The modulo keeps
    // the number of digits fixed, so readings repeat after 900 or 9000.
    const auto reading = [width](int i) {
        return width == 4 ? QByteArray::number(100 + i % 900).insert(1, '.')
                          : QByteArray::number(1000 + i % 9000).insert(2, '.');
    };
    // Seeded from the row, so a failure repeats with the same timing: 20 a second with 4
    // characters gives 2004. Rows that differ only in their line end share their timing.
    QRandomGenerator random(quint32(perSecond * 100 + width));
    const double phase = random.bounded(1.0) / perSecond;

    ReadingLoop loop;
    QString caption = QStringLiteral("0");
    QStringList memo;
    QStringList sent;
    int next = 0; // the next reading the meter sends
    for (int tick = 1; tick <= 60; ++tick) {
        const double now = 0.1 * tick + random.bounded(0.02);
        QByteArray arrived;
        const int before = next;
        // next carries over between ticks, so a reading not yet due waits for a later one. Its
        // time comes from the index, because a running sum would gather rounding errors.
        for (; phase + next / perSecond <= now; ++next) {
            arrived += reading(next) + lineEnd;
            sent << QString::fromLatin1(reading(next));
        }
        const TickDecision d = loop.take(arrived);
        memo << d.skippedLines;
        if (d.addMemoLine)
            memo << d.memoLine;
        if (d.setCaption)
            caption = d.caption;
        if (next > before)
            QCOMPARE(caption, QString::fromLatin1(reading(next - 1)));
        // No part of a reading may wait for the next tick, just what is left of the last line end,
        // such as the LF after "1.00" and CR were taken.
        QVERIFY(loop.held() <= lineEnd.size());
    }
    QCOMPARE(memo, sent);
}

// A babbling line, 2 000 random bytes a tick: what waits between ticks stays within a tick's
// arrivals, and a reading after the flood is shown at the next tick.
void TestReadingFilter::garbageFloodLeavesNoBacklog()
{
    QRandomGenerator random(17);
    ReadingLoop loop;
    for (int tick = 0; tick < 50; ++tick) {
        QByteArray garbage(2000, Qt::Uninitialized);
        for (char& c : garbage)
            c = char(random.bounded(256));
        loop.take(garbage);
        QVERIFY(loop.held() < garbage.size());
    }
    // The leading CR LF closes whatever garbage is still held, so "7.00" begins a line and is not
    // taken for the tail of one.
    const TickDecision d = loop.take("\r\n7.00\r\n");
    QVERIFY(d.setCaption);
    QCOMPARE(d.caption, QStringLiteral("7.00"));
    QVERIFY(loop.held() <= 1);
}

// Runs without an application object, as no event loop or window is used. The .moc below is needed
// because this .cpp defines a class with Q_OBJECT.
QTEST_APPLESS_MAIN(TestReadingFilter)
#include "tst_readingfilter.moc"
