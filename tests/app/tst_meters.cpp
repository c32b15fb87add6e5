// SPDX-License-Identifier: MIT
#include "formfixture.h"
#include "stringgrid.h"
#include "tmemo.h"

#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A meter on the pseudo-terminal's far side, on a thread of its own: it sends its record at the
// pace of its line speed (ten bits a character), either every interval by itself or whenever the
// request comes.
class Meter
{
public:
    Meter(PseudoTerminal& line, int baud, QByteArray record, std::chrono::milliseconds interval,
        QByteArray request)
        : m_line(line)
        , m_baud(baud)
        , m_record(std::move(record))
        , m_interval(interval)
        , m_request(std::move(request))
        , m_thread([this] { run(); })
    {
    }
    ~Meter()
    {
        m_stop = true;
        m_thread.join();
    }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    int requests() const { return m_requests; }
    bool wroteAll() const { return !m_writeFailed; }
    // Bytes the program sent that are not the request.
    QByteArray otherBytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_other;
    }

private:
    void send(const QByteArray& bytes)
    {
        // At most 5 ms of the line's characters at a time, as a UART delivers them.
        const qsizetype slice = std::max(1, m_baud / 10 / 200);
        auto next = Clock::now();
        for (qsizetype i = 0; i < bytes.size() && !m_stop; i += slice) {
            const QByteArray part = bytes.mid(i, slice);
            if (!m_line.write(part))
                m_writeFailed = true;
            next += std::chrono::microseconds(part.size() * 10'000'000LL / m_baud);
            std::this_thread::sleep_until(next);
        }
    }

    void run()
    {
        // A meter sending by itself is already under way when the line opens: its first record
        // comes a little later, as a real one's next record would.
        auto next = Clock::now() + 300ms;
        QByteArray received;
        while (!m_stop) {
            received += m_line.readAvailable();
            if (m_request.isEmpty()) {
                if (Clock::now() >= next) {
                    send(m_record);
                    next += m_interval;
                }
            } else if (const qsizetype at = received.indexOf(m_request); at >= 0) {
                {
                    std::lock_guard lock(m_mutex);
                    m_other += received.first(at);
                }
                received.remove(0, at + m_request.size());
                ++m_requests;
                send(m_record);
            }
            std::this_thread::sleep_for(2ms);
        }
        std::lock_guard lock(m_mutex);
        m_other += received;
    }

    PseudoTerminal& m_line;
    const int m_baud;
    const QByteArray m_record;
    const std::chrono::milliseconds m_interval;
    const QByteArray m_request;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_writeFailed { false };
    std::atomic<int> m_requests { 0 };
    mutable std::mutex m_mutex;
    QByteArray m_other;
    std::thread m_thread;
};

TBaudRate baudSetting(int baud)
{
    switch (baud) {
    case 1200:
        return TBaudRate::br1200;
    case 4800:
        return TBaudRate::br4800;
    case 9600:
        return TBaudRate::br9600;
    case 115200:
        return TBaudRate::br115200;
    }
    qFatal("no setting for %d bit/s", baud);
}

} // namespace

// Real meters' records through a pseudo-terminal into the logger's window, at their line speed:
// the caption shows the pH of each record and nothing else, and a recording takes it.
class TestMeters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsThePh_data();
    void recordsThePh();
};

void TestMeters::recordsThePh_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("preset"); // -1: the meter sends by itself
    QTest::addColumn<QString>("ph");
    QTest::addColumn<QString>("firstLine"); // as the memo logs it

    // Sources as in tst_meterline.
    QTest::newRow("handheld print, 9600")
        << 9600 << QByteArray("   0  7.02pH    25.0oC   29/01/24  13:19:57\r\n") << 1000 << -1
        << "7.02"
        << "0  7.02pH    25.0oC   29/01/24  13:19:57";
    QTest::newRow("tab-separated print, 4800")
        << 4800 << QByteArray("0001\t7.34\tpH\t23.7\t2\t13:19:57\t29/01/95\r\n") << 1000 << -1
        << "7.34"
        << "0001 7.34 pH 23.7 2 13:19:57 29/01/95";
    QTest::newRow("labelled line, 9600")
        << 9600 << QByteArray("Voltage:2.51    pH value: 7.02\r\n") << 800 << -1 << "7.02"
        << "Voltage:2.51    pH value: 7.02";
    QTest::newRow("temperature and pH, 115200")
        << 115200 << QByteArray("temperature:25.0^C  pH:7.02\r\n") << 1000 << -1 << "7.02"
        << "temperature:25.0^C  pH:7.02";
    QTest::newRow("multi-line record, 9600")
        << 9600 << QByteArray("pH: 7.02\r\npOH: 6.98\r\nmV: -1.23\r\n-----\r\n") << 10000 << -1
        << "7.02"
        << "pH: 7.02";
    QTest::newRow("p-codes, date and time, 9600")
        << 9600 << QByteArray("p07.02pH: m012.3mV:T025.0C@ 2024-04-18 18:48:48\r\n") << 1000 << -1
        << "7.02"
        << "p07.02pH: m012.3mV:T025.0C@ 2024-04-18 18:48:48";
    QTest::newRow("multi-line print, date and time lines")
        << 9600
        << QByteArray("3.01pH 25.5\xf8"
                      "C ATC\r\n20-Feb-2023\r\n11:11\r\n \r\n")
        << 1000 << -1 << "3.01"
        << QString::fromLatin1("3.01pH 25.5\xf8"
                               "C ATC");
    QTest::newRow("EZO-pH answering R, 9600")
        << 9600 << QByteArray("9.560\r*OK\r") << 0 << 0 << "9.560"
        << "9.560";
    QTest::newRow("Orion Star answering GETMEAS, 9600")
        << 9600
        << QByteArray("GETMEAS         \r\n\r\n\rA215 pH,X51250,3.04,ABCDE,12/07/23 "
                      "09:30:40,---,CH-1,pH,4.61,pH,111.2, mV,25.0,C,89.1,%,M100,#1\n\r\r>")
        << 0 << 1 << "4.61"
        << "GETMEAS";
    QTest::newRow("TPS answering ?D, 1200")
        << 1200 << QByteArray("  7.02pH    25.0oC\r") << 0 << 3 << "7.02"
        << "7.02pH    25.0oC";
}

void TestMeters::recordsThePh()
{
    QFETCH(int, baud);
    QFETCH(QByteArray, record);
    QFETCH(int, intervalMs);
    QFETCH(int, preset);
    QFETCH(QString, ph);
    QFETCH(QString, firstLine);

    FormFixture f;
    f.useMeter();
    ComSettings settings = f.port()->settings();
    settings.BaudRate = baudSetting(baud);
    f.port()->setSettings(settings);
    const QByteArray request
        = preset >= 0 ? meterRequestPresets().at(preset).request : QByteArray();
    if (preset >= 0)
        f.form->setMeterRequest(meterRequestPresets().at(preset));

    // The caption after every tick.
    QStringList captions;
    QObject sampling;
    connect(f.timer(), &QTimer::timeout, &sampling, [&] { captions << f.reading(); });

    f.click("btn_connect");
    QVERIFY(f.port()->isConnected());
    {
        Meter meter(f.meter, baud, record, std::chrono::milliseconds(intervalMs), request);
        QTRY_COMPARE_WITH_TIMEOUT(f.reading(), ph, 5000);
        QTest::qWait(2200); // more records, or requests and answers
        QVERIFY(meter.wroteAll());
        if (preset >= 0) {
            QVERIFY2(meter.requests() >= 2, qPrintable(QString::number(meter.requests())));
            QCOMPARE(meter.otherBytes(), QByteArray());
        }
        f.child<QLineEdit>("Edit1")->setText(QStringLiteral("5.5"));
        f.click("Button1");
        QCOMPARE(f.child<TStringGrid>("StringGrid1")->cells().cell(2, 1), ph.toLatin1());
    }
    // A meter that sends by itself is never written to.
    if (preset < 0)
        QCOMPARE(f.meter.readAvailable(), QByteArray());
    QVERIFY(f.errors.isEmpty());

    // Once the pH is shown, nothing else is. Before it, the first record's first five characters
    // may show for one tick, where a tick lands within them: until a line longer than five
    // characters has come, the meter cannot be told from one that sends a bare number.
    const qsizetype first = captions.indexOf(ph);
    QVERIFY(first >= 0);
    for (qsizetype i = first; i < captions.size(); ++i)
        QVERIFY2(captions[i] == ph, qPrintable(captions[i]));
    const auto fragments = std::count_if(captions.cbegin(), captions.cbegin() + first,
        [](const QString& caption) { return caption != QStringLiteral("0"); });
    QVERIFY2(fragments <= 1, qPrintable(captions.join(u'|')));
    const QStringList memo = f.child<TMemo>("Memo1")->lines();
    QVERIFY2(memo.contains(firstLine), qPrintable(memo.join(u'|')));
}

QTEST_MAIN(TestMeters)
#include "tst_meters.moc"
