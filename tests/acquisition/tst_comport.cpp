// SPDX-License-Identifier: MIT
#include "comport.h"
#include "pseudoterminal.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSerialPort>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/ioctl.h>
#include <termios.h>

Q_DECLARE_METATYPE(ComSettings)

namespace {

ComSettings settingsFor(const QString& port, ComSettings settings = {})
{
    settings.Port = port;
    return settings;
}

std::optional<EComPort> failureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EComPort& e) {
        return e;
    }
    return std::nullopt;
}

QByteArray allByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// Reads of 5, as the reading loop makes them, until `count` bytes came or a read brings none.
QByteArray readInChunks(TComPort& line, qsizetype count)
{
    QByteArray got;
    while (got.size() < count) {
        const QByteArray chunk = line.read(5);
        if (chunk.isEmpty())
            break;
        got += chunk;
    }
    return got;
}

// Bytes received on the meter's line that no program has read from the kernel yet.
qsizetype kernelQueue(const PseudoTerminal& meter)
{
    int n = 0;
    return ::ioctl(meter.slaveFd(), FIONREAD, &n) == 0 ? n : -1;
}

// Counts the socket notifier activations of the whole program.
class WakeUpCounter : public QObject
{
public:
    WakeUpCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Started by the test as "another program" that holds a port until its standard input closes.
int holdPort(const QString& path)
{
    TComPort line;
    line.setSettings(settingsFor(path));
    try {
        line.open();
    } catch (const EComPort& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    return 0;
}

} // namespace

class TestComPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTakeArrivedBytesInOrder_data();
    void readsTakeArrivedBytesInOrder();
    void backlogComesThroughInOrder();
    void arrivalsDoNotWakeTheProgram();
    void everyByteValueComesThrough_data();
    void everyByteValueComesThrough();
    void lineState_data();
    void lineState();
    void openOfOpenLineAndCloseOfClosedLineDoNothing();
    void unreadBytesDoNotSurviveReopen();
    void readOnClosedLine();
    void openFailures_data();
    void openFailures();
    void portHeldElsewhere_data();
    void portHeldElsewhere();
    void refusedLineState_data();
    void refusedLineState();
    void unpluggedMeter_data();
    void unpluggedMeter();
    void settingsOnOpenLine();
};

void TestComPort::readsTakeArrivedBytesInOrder_data()
{
    // Whether the event loop runs while the bytes arrive: only the reading loop may take them,
    // whichever of QSerialPort's buffer and the kernel's queue holds them, in order.
    QTest::addColumn<bool>("loopAfterFirst");
    QTest::addColumn<bool>("loopAfterSecond");
    QTest::newRow("bytes wait in the kernel") << false << false;
    QTest::newRow("event loop runs between arrivals") << true << true;
    QTest::newRow("a chunk from the buffer and the kernel") << true << false;
}

void TestComPort::readsTakeArrivedBytesInOrder()
{
    QFETCH(bool, loopAfterFirst);
    QFETCH(bool, loopAfterSecond);
    PseudoTerminal meter;
    QVERIFY(meter.isValid());
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    line.open();
    QVERIFY(line.isConnected());

    QCOMPARE(line.read(5), QByteArray());
    QVERIFY(meter.write("0123456"));
    if (loopAfterFirst)
        QTest::qWait(50);
    QVERIFY(meter.write("789AB"));
    if (loopAfterSecond)
        QTest::qWait(50);

    // The count of what waits takes nothing away.
    QTRY_COMPARE(line.bytesWaiting(), 12);
    QCOMPARE(line.bytesWaiting(), 12);
    QCOMPARE(line.read(5), QByteArray("01234"));
    QCOMPARE(line.bytesWaiting(), 7);
    QCOMPARE(line.read(5), QByteArray("56789"));
    QCOMPARE(line.read(5), QByteArray("AB"));
    QCOMPARE(line.bytesWaiting(), 0);
    QCOMPARE(line.read(5), QByteArray());
}

void TestComPort::backlogComesThroughInOrder()
{
    // More than the input queue (1024 bytes): the line takes no more than that into memory, the
    // rest waits in the kernel's queue, and all of it comes through in order.
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    line.open();
    const QByteArray backlog = allByteValues().repeated(8);
    QVERIFY(meter.write(backlog));

    QByteArray got;
    while (got.size() < backlog.size()) {
        QTest::qWait(5); // the event loop takes what it may between the reading loop's turns
        const qsizetype heldByLine = backlog.size() - got.size() - kernelQueue(meter);
        QVERIFY2(heldByLine <= 1024, qPrintable(QString::number(heldByLine)));
        const QByteArray chunk = readInChunks(line, 200);
        if (chunk.isEmpty())
            break;
        got += chunk;
    }
    QCOMPARE(got, backlog);
    QCOMPARE(line.read(5), QByteArray());
}

void TestComPort::arrivalsDoNotWakeTheProgram()
{
    // The reading loop polls the line every 100 ms; a reading that arrives in between must not
    // wake the program as well (that would double its wake-ups while a meter streams).
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    line.open();
    WakeUpCounter wakeUps;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(meter.write("7.01\r\n"));
        QTest::qWait(20);
    }
    QCOMPARE(wakeUps.count, 0);
    QCOMPARE(readInChunks(line, 30), QByteArray("7.01\r\n").repeated(5));
}

void TestComPort::everyByteValueComesThrough_data()
{
    QTest::addColumn<ComSettings>("settings");
    ComSettings twoStop;
    twoStop.StopBits = TStopBits::sbTwoStopBits;
    ComSettings hardware;
    hardware.FlowControl.ControlRTS = TRTSFlowControl::rtsHandshake;
    hardware.FlowControl.OutCTSFlow = true;
    QTest::newRow("start values") << ComSettings();
    QTest::newRow("2 stop bits") << twoStop;
    QTest::newRow("hardware flow control") << hardware;
}

void TestComPort::everyByteValueComesThrough()
{
    QFETCH(ComSettings, settings);
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath(), settings));
    line.open();

    QVERIFY(meter.write(allByteValues()));
    QCOMPARE(readInChunks(line, 256), allByteValues());
    QCOMPARE(line.read(5), QByteArray());
}

void TestComPort::lineState_data()
{
    QTest::addColumn<ComSettings>("settings");
    QTest::addColumn<speed_t>("speed");
    QTest::addColumn<tcflag_t>("frame"); // CSIZE, parity, stop bits, CRTSCTS
    QTest::addColumn<tcflag_t>("xonXoff");

    const tcflag_t none = 0;
    QTest::newRow("start values") << ComSettings() << speed_t(B9600) << tcflag_t(CS8) << none;

    ComSettings custom;
    custom.BaudRate = TBaudRate::brCustom;
    QTest::newRow("Custom runs at 9600") << custom << speed_t(B9600) << tcflag_t(CS8) << none;

    // A pseudo-terminal carries neither parity nor data bits other than 8 (see refusedLineState).
    ComSettings twoStop;
    twoStop.BaudRate = TBaudRate::br115200;
    twoStop.StopBits = TStopBits::sbTwoStopBits;
    QTest::newRow("115200, 2 stop bits")
        << twoStop << speed_t(B115200) << tcflag_t(CS8 | CSTOPB) << none;

    ComSettings slow;
    slow.BaudRate = TBaudRate::br110;
    QTest::newRow("110") << slow << speed_t(B110) << tcflag_t(CS8) << none;

    ComSettings hardware;
    hardware.FlowControl.ControlRTS = TRTSFlowControl::rtsHandshake;
    hardware.FlowControl.OutCTSFlow = true;
    QTest::newRow("hardware flow control")
        << hardware << speed_t(B9600) << tcflag_t(CS8 | CRTSCTS) << none;

    ComSettings software;
    software.FlowControl.XonXoffOut = true;
    software.FlowControl.XonXoffIn = true;
    QTest::newRow("software flow control")
        << software << speed_t(B9600) << tcflag_t(CS8) << tcflag_t(IXON | IXOFF);

    ComSettings receiving;
    receiving.FlowControl.XonXoffIn = true;
    QTest::newRow("XON/XOFF on receiving only")
        << receiving << speed_t(B9600) << tcflag_t(CS8) << tcflag_t(IXOFF);
}

void TestComPort::lineState()
{
    QFETCH(ComSettings, settings);
    QFETCH(speed_t, speed);
    QFETCH(tcflag_t, frame);
    QFETCH(tcflag_t, xonXoff);
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath(), settings));
    line.open();

    termios tio {};
    QCOMPARE(::tcgetattr(meter.slaveFd(), &tio), 0);
    QCOMPARE(cfgetispeed(&tio), speed);
    QCOMPARE(cfgetospeed(&tio), speed);
    QCOMPARE(tio.c_cflag & tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS), frame);
    QCOMPARE(tio.c_iflag & tcflag_t(IXON | IXOFF | IXANY), xonXoff);
    QCOMPARE(tio.c_cc[VSTART], cc_t(17));
    QCOMPARE(tio.c_cc[VSTOP], cc_t(19));
    // Received parity never checked, every byte as it came, and a read that never waits.
    QCOMPARE(tio.c_iflag & tcflag_t(INPCK | PARMRK | ISTRIP | ICRNL | IGNCR | INLCR), tcflag_t(0));
    QCOMPARE(tio.c_lflag & tcflag_t(ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    QCOMPARE(tio.c_cflag & tcflag_t(CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
    QCOMPARE(tio.c_cc[VMIN], cc_t(0));
    QCOMPARE(tio.c_cc[VTIME], cc_t(0));
}

void TestComPort::openOfOpenLineAndCloseOfClosedLineDoNothing()
{
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));

    line.close();
    QVERIFY(!line.isConnected());

    line.open();
    QVERIFY(meter.write("7.01\r"));
    line.open();
    QVERIFY(line.isConnected());
    QCOMPARE(line.read(5), QByteArray("7.01\r")); // not reopened: nothing was discarded

    line.close();
    line.close();
    QVERIFY(!line.isConnected());
}

void TestComPort::unreadBytesDoNotSurviveReopen()
{
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    line.open();

    QVERIFY(meter.write("stale"));
    QTest::qWait(50); // taken into QSerialPort's buffer
    QVERIFY(meter.write("older")); // still in the kernel's queue
    line.close();
    line.open();

    QCOMPARE(line.read(5), QByteArray());
    QVERIFY(meter.write("fresh"));
    QCOMPARE(line.read(5), QByteArray("fresh"));
}

void TestComPort::readOnClosedLine()
{
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    const auto check = [&line] {
        const auto failure = failureOf([&line] { line.read(5); });
        QVERIFY(failure);
        QCOMPARE(failure->message(), QStringLiteral("Port Not Open"));
        QCOMPARE(failure->code(), -1);
        QCOMPARE(line.bytesWaiting(), 0);
    };

    check();
    line.open();
    QVERIFY(meter.write("7.01"));
    line.close();
    check();
}

void TestComPort::openFailures_data()
{
    QTest::addColumn<QString>("port");
    // A name without "/" is looked up in /dev; users are told to make /dev/COM9 exist, so the
    // start value is no name to test a missing port with.
    QTest::newRow("a name in /dev")
        << QStringLiteral("no-such-port-") + QUuid::createUuid().toString(QUuid::Id128);
    QTest::newRow("a terminal's name that cannot exist") << QStringLiteral("/dev/pts/COM9");
    QTest::newRow("empty name") << QString();
    QTest::newRow("missing device path") << QStringLiteral("/dev/no-such-serial-port");
}

void TestComPort::openFailures()
{
    QFETCH(QString, port);
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(port));

    const auto failure = failureOf([&line] { line.open(); });
    QVERIFY(failure);
    QCOMPARE(failure->message(), QStringLiteral("Unable to open com port (Error: 2)"));
    QCOMPARE(failure->code(), 2);
    QVERIFY(!line.isConnected());
    QCOMPARE(line.port(), port);

    // Once an existing port is chosen, the next open succeeds.
    line.setSettings(settingsFor(meter.slavePath()));
    line.open();
    QVERIFY(line.isConnected());
}

void TestComPort::portHeldElsewhere_data()
{
    QTest::addColumn<bool>("byAnotherProgram");
    QTest::newRow("by this program") << false;
    QTest::newRow("by another program") << true;
}

void TestComPort::portHeldElsewhere()
{
    // Tests run as root in CI, where TIOCEXCL does not hold: QSerialPort's lock file must.
    QFETCH(bool, byAnotherProgram);
    PseudoTerminal meter;
    std::unique_ptr<TComPort> holder;
    QProcess holderProgram;
    if (byAnotherProgram) {
        holderProgram.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--hold"), meter.slavePath() });
        QVERIFY(holderProgram.waitForReadyRead(10000));
        QCOMPARE(holderProgram.readLine().trimmed(), QByteArray("held"));
    } else {
        holder = std::make_unique<TComPort>();
        holder->setSettings(settingsFor(meter.slavePath()));
        holder->open();
    }

    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    const auto failure = failureOf([&line] { line.open(); });
    QVERIFY(failure);
    QCOMPARE(failure->message(), QStringLiteral("Unable to open com port (Error: 5)"));
    QVERIFY(!line.isConnected());

    // Released by its holder (the destructor closes an open line), the port opens.
    if (byAnotherProgram) {
        holderProgram.closeWriteChannel();
        QVERIFY(holderProgram.waitForFinished(10000));
        QCOMPARE(holderProgram.exitCode(), 0);
    } else {
        holder.reset();
    }
    line.open();
    QVERIFY(line.isConnected());
}

void TestComPort::refusedLineState_data()
{
    QTest::addColumn<ComSettings>("refused");
    QTest::addColumn<bool>("alreadyOpen");

    ComSettings oneAndHalf;
    oneAndHalf.StopBits = TStopBits::sbOne5StopBits; // Linux has no 1.5 stop bits
    // The kernel keeps a pseudo-terminal at 8 data bits; glibc's tcsetattr reports the size not
    // taken as EINVAL. (Parity it drops without a word.)
    ComSettings seven;
    seven.DataBits = TDataBits::dbSeven;

    QTest::newRow("1.5 stop bits at open") << oneAndHalf << false;
    QTest::newRow("1.5 stop bits on the open line") << oneAndHalf << true;
    QTest::newRow("7 data bits on a pseudo-terminal") << seven << false;
}

void TestComPort::refusedLineState()
{
    QFETCH(ComSettings, refused);
    QFETCH(bool, alreadyOpen);
    PseudoTerminal meter;
    TComPort line;
    if (alreadyOpen) {
        line.setSettings(settingsFor(meter.slavePath()));
        line.open();
    }

    const auto failure = failureOf([&] {
        line.setSettings(settingsFor(meter.slavePath(), refused));
        line.open();
    });
    QVERIFY(failure);
    QCOMPARE(failure->message(), QStringLiteral("SetCommState function failed (Error: 22)"));
    QVERIFY(!line.isConnected());
    QCOMPARE(failureOf([&line] { line.read(5); })->message(), QStringLiteral("Port Not Open"));

    // The device was released.
    TComPort other;
    other.setSettings(settingsFor(meter.slavePath()));
    other.open();
    QVERIFY(other.isConnected());
}

void TestComPort::unpluggedMeter_data()
{
    QTest::addColumn<bool>("eventLoopFirst");
    QTest::addColumn<int>("unread"); // bytes the meter sent before it went, never read
    // QSerialPort's read notifier turned on again, as QSerialPort does when its own read finds
    // its buffer short: the line's hook on that notifier must still stop it at the hang-up.
    QTest::addColumn<bool>("notifierOn");
    QTest::newRow("noticed by a read") << false << 0 << false;
    QTest::newRow("noticed by the event loop") << true << 0 << false;
    // A full input queue: a read could be served without asking the descriptor.
    QTest::newRow("noticed by a read, input queue full") << false << 2048 << false;
    QTest::newRow("event loop first, input queue full") << true << 2048 << false;
    QTest::newRow("noticed by a read, QSerialPort's notifier on") << false << 0 << true;
    QTest::newRow("noticed by QSerialPort's notifier") << true << 0 << true;
}

void TestComPort::unpluggedMeter()
{
    // Linux hangs the slave side up when the master closes: reads give end of file, poll reports
    // POLLHUP for ever, and the device node disappears.
    QFETCH(bool, eventLoopFirst);
    QFETCH(int, unread);
    QFETCH(bool, notifierOn);
    PseudoTerminal meter;
    TComPort line;
    line.setSettings(settingsFor(meter.slavePath()));
    line.open();
    if (notifierOn) {
        auto* serial = line.findChild<QSerialPort*>();
        QVERIFY(serial);
        QCOMPARE(serial->read(1), QByteArray()); // turns QSerialPort's read notifier on
    }
    QVERIFY(meter.write("7.01"));
    if (notifierOn) {
        // QSerialPort takes the reading into its buffer; the line's read is served from there.
        QTRY_COMPARE(line.findChild<QSerialPort*>()->bytesAvailable(), 4);
    }
    QTRY_COMPARE(line.bytesWaiting(), 4); // counted in either place
    QCOMPARE(line.read(5), QByteArray("7.01"));
    if (unread > 0) {
        QVERIFY(meter.write(QByteArray(unread, '7')));
        QTest::qWait(50);
    }

    WakeUpCounter wakeUps;
    meter.closeMaster();
    if (eventLoopFirst)
        QTest::qWait(300);
    // The reading loop goes on every 100 ms; each read fails, and the line stays open.
    for (int tick = 0; tick < 10; ++tick) {
        const auto failure = failureOf([&line] { line.read(5); });
        QVERIFY(failure);
        QCOMPARE(failure->message(), QStringLiteral("ReadFile function failed (Error: 1117)"));
        QVERIFY(line.isConnected());
        QTest::qWait(100);
    }
    // A hung-up descriptor is readable for ever; it must not keep waking the program.
    QVERIFY2(wakeUps.count < 5, qPrintable(QString::number(wakeUps.count)));

    line.close();
    QVERIFY(!line.isConnected());
    const auto reopen = failureOf([&line] { line.open(); });
    QVERIFY(reopen);
    QCOMPARE(reopen->message(), QStringLiteral("Unable to open com port (Error: 2)"));
}

void TestComPort::settingsOnOpenLine()
{
    PseudoTerminal first;
    PseudoTerminal second;
    TComPort line;

    // While closed, settings are only stored.
    line.setSettings(settingsFor(first.slavePath()));
    QVERIFY(!line.isConnected());
    QCOMPARE(line.port(), first.slavePath());
    line.open();

    // The same name: the new configuration takes effect on the open line.
    ComSettings twoStop = settingsFor(first.slavePath());
    twoStop.StopBits = TStopBits::sbTwoStopBits;
    line.setSettings(twoStop);
    QVERIFY(line.isConnected());
    termios tio {};
    QCOMPARE(::tcgetattr(first.slaveFd(), &tio), 0);
    QCOMPARE(tio.c_cflag & tcflag_t(CSTOPB), tcflag_t(CSTOPB));

    // Another name: the line is closed and opened under the new name.
    line.setSettings(settingsFor(second.slavePath(), twoStop));
    QVERIFY(line.isConnected());
    QCOMPARE(line.port(), second.slavePath());
    QVERIFY(first.write("first"));
    QVERIFY(second.write("other"));
    QCOMPARE(line.read(5), QByteArray("other"));
    QCOMPARE(line.read(5), QByteArray());
    TComPort firstAgain;
    firstAgain.setSettings(settingsFor(first.slavePath()));
    firstAgain.open();
    QVERIFY(firstAgain.isConnected());
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdPort(QString::fromLocal8Bit(argv[2]));
    TestComPort test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_comport.moc"
