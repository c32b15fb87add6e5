// SPDX-License-Identifier: MIT
// Long runs: a million ticks of random bytes through the real window's reading loop, and ten
// thousand recordings through the table and the data file.
#include "formfixture.h"
#include "gridmodel.h"
#include "readingfilter.h"
#include "savegridtofile.h"
#include "tmemo.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <deque>

#include <unistd.h>

namespace {

// A meter that babbles: every read returns the next seeded chunk of up to maxChars bytes, half
// of them from a meter's alphabet, half any byte at all.
class BabblingPort : public TComPort
{
public:
    explicit BabblingPort(quint32 seed)
        : m_random(seed)
    {
    }

    QByteArray read(int maxChars) override
    {
        static constexpr char meterBytes[] = "0123456789.0123456789. \r\n\t\0";
        const bool meterLike = m_random.bounded(2) == 0;
        QByteArray chunk(m_random.bounded(maxChars + 1), Qt::Uninitialized);
        for (char& c : chunk)
            c = meterLike ? meterBytes[m_random.bounded(int(sizeof meterBytes))]
                          : char(m_random.bounded(256));
        last = chunk;
        return chunk;
    }

    QByteArray last;

private:
    QRandomGenerator m_random;
};

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void millionTicksKeepEveryLineInOrderInBoundedMemory();
    void tenThousandRecordingsAllReachTheFile();
};

void TestSoak::millionTicksKeepEveryLineInOrderInBoundedMemory()
{
    constexpr int kTicks = 1000000;
    constexpr int kWarmUp = 400000; // the memo is full (about 1 tick in 3 adds a line) by then
    constexpr int kCheckEvery = 50000;
    constexpr int kCap = TForm1::kMemoLineLimit;

    auto* port = new BabblingPort(20240611);
    FormFixture f(port);
    auto* memo = f.child<TMemo>("Memo1");
    QCOMPARE(memo->lineLimit(), kCap);

    std::deque<QString> expected { QStringLiteral("Memo1") }; // the memo's last kCap lines
    QString caption = f.reading();
    qint64 rssAfterWarmUp = 0;
    qint64 rssPeak = 0;

    for (int tick = 1; tick <= kTicks; ++tick) {
        f.form->Timer1Timer();
        const TickDecision decision = decideTick(port->last);
        if (decision.addMemoLine) {
            expected.push_back(decision.memoLine);
            if (int(expected.size()) > kCap)
                expected.pop_front();
        }
        if (decision.setCaption)
            caption = decision.caption;

        if (tick % kCheckEvery == 0) {
            QCOMPARE(memo->lineCount(), int(expected.size()));
            QCOMPARE(memo->lines().constLast(), expected.back());
            QCOMPARE(f.reading(), caption);
            if (tick == kWarmUp)
                rssAfterWarmUp = residentBytes();
            rssPeak = qMax(rssPeak, residentBytes());
        }
    }
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(int(expected.size()), kCap);

    // Every kept line, in order.
    const QStringList kept = memo->lines();
    QCOMPARE(kept.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        QCOMPARE(kept[i], expected[size_t(i)]);

    // Once the memo is full, 600 000 more ticks (about 200 000 lines) must not grow memory: a
    // leak of even 40 bytes a line would show. (Under AddressSanitizer freed memory is held back
    // in its quarantine, so RSS grows regardless; LeakSanitizer checks there instead.)
    const qint64 growth = rssPeak - rssAfterWarmUp;
    qInfo("RSS after warm-up %lld KiB, grown by %lld KiB", rssAfterWarmUp / 1024, growth / 1024);
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(growth < 8 * 1024 * 1024,
        qPrintable(QStringLiteral("RSS grew by %1 KiB after warm-up").arg(growth / 1024)));
#endif
}

void TestSoak::tenThousandRecordingsAllReachTheFile()
{
    constexpr int kPoints = 10000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("data.txt"));

    GridModel grid(33, 12); // as the window's StringGrid1
    qint32 nextRow = 1;
    QRandomGenerator random(7);
    QList<QByteArray> volumes, readings;
    for (int i = 0; i < kPoints; ++i) {
        volumes << QByteArray::number(i) + " ml";
        readings << QByteArray::number(random.bounded(1400) / 100.0, 'f', 2);
        recordPoint(grid, nextRow, volumes.back(), readings.back());
        if ((i + 1) % 2500 == 0) // saved along the way, as an operator would
            SaveGridToFile(grid, fileName);
    }
    QCOMPARE(nextRow, kPoints + 1);
    QCOMPARE(grid.rowCount(), kPoints + 1);

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.endsWith("\r\n"));
    const QList<QByteArray> lines = content.chopped(2).split('\n');
    const int rows = grid.rowCount();
    QCOMPARE(lines.size(), 33 * rows);
    // Column by column: column c's row r is line c * rows + r.
    for (int i = 0; i < kPoints; ++i) {
        const int row = i + 1;
        QCOMPARE(lines[1 * rows + row], volumes[i] + '\r');
        QCOMPARE(lines[2 * rows + row], readings[i] + '\r');
    }
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
