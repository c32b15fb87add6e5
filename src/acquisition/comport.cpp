// SPDX-License-Identifier: MIT
#include "comport.h"

#include "comsetupfrm.h"
#include "oserror.h"
#include "portlist.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>

#include <cerrno>

#ifndef Q_OS_UNIX
#error "The serial line drives POSIX terminal devices"
#endif
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString messageWithCode(const QString& text, int code)
{
    return code > 0 ? text + QStringLiteral(" (Error: %1)").arg(code) : text;
}

// The errno of a failed QSerialPort call. QSerialPort keeps only its own error kinds, which stand
// in when the call left errno empty.
int failureErrno(int savedErrno, QSerialPort::SerialPortError error)
{
    if (savedErrno > 0)
        return savedErrno;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::UnsupportedOperationError:
        return EINVAL;
    default:
        return EIO;
    }
}

// Runs one QSerialPort call: 0 when it succeeds, else the errno of its failure.
template <typename Call> int attempt(const QSerialPort& serial, Call call)
{
    errno = 0;
    if (call())
        return 0;
    return failureErrno(errno, serial.error());
}

int openFailureCode(QSerialPort::SerialPortError error, int savedErrno)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return errorCodeFromErrno(ENOENT);
    case QSerialPort::PermissionError:
        // Held by another program (QSerialPort's lock file, or TIOCEXCL), or denied to this user.
        // The lock file's own errno says nothing useful, so the kind decides.
        return errorCodeFromErrno(EACCES);
    default:
        return savedErrno > 0 ? errorCodeFromErrno(savedErrno) : -1;
    }
}

// A pseudo-terminal has no modem lines: TIOCMGET/TIOCMBIS/TIOCMBIC fail there with these.
bool noModemLines(int err)
{
    return err == ENOTTY || err == EINVAL;
}

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

// What the descriptor reports right now, without waiting.
short pollNow(int fd)
{
    pollfd entry { fd, POLLIN, 0 };
    int ready = 0;
    do
        ready = ::poll(&entry, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready > 0 ? entry.revents : 0;
}

QSerialPort::DataBits toDataBits(TDataBits bits)
{
    switch (bits) {
    case TDataBits::dbFive:
        return QSerialPort::Data5;
    case TDataBits::dbSix:
        return QSerialPort::Data6;
    case TDataBits::dbSeven:
        return QSerialPort::Data7;
    case TDataBits::dbEight:
        break;
    }
    return QSerialPort::Data8;
}

QSerialPort::Parity toParity(TParityBits bits)
{
    switch (bits) {
    case TParityBits::prNone:
        break;
    case TParityBits::prOdd:
        return QSerialPort::OddParity;
    case TParityBits::prEven:
        return QSerialPort::EvenParity;
    case TParityBits::prMark:
        return QSerialPort::MarkParity;
    case TParityBits::prSpace:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl toFlowControl(const TComFlowControl& flow)
{
    // Linux has one flag (CRTSCTS) for both RTS handshake and waiting for CTS.
    if (flow.ControlRTS == TRTSFlowControl::rtsHandshake || flow.OutCTSFlow)
        return QSerialPort::HardwareControl;
    if (flow.XonXoffOut || flow.XonXoffIn)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

} // namespace

EComPort::EComPort(const QString& text, int code)
    : std::runtime_error(messageWithCode(text, code).toStdString())
    , m_message(QString::fromUtf8(what()))
    , m_code(code)
{
}

TComPort::TComPort(QObject* parent)
    : QObject(parent)
    , m_serial(new QSerialPort(this))
    , m_portLister(systemSerialPorts)
{
}

TComPort::~TComPort()
{
    try {
        TComPort::close();
    } catch (const EComPort&) {
        releaseDevice();
    }
}

void TComPort::open()
{
    if (m_connected)
        return;
    openDevice();
    m_connected = true;
    configure();
    // No event monitor: nothing in the program observes line events.
    readModemStatus();
}

void TComPort::openDevice()
{
    const QString& name = m_settings.Port;
    if (name.isEmpty()) // no device has an empty name
        throw EComPort(QStringLiteral("Unable to open com port"), errorCodeFromErrno(ENOENT));

    const QString path = QFileInfo(portDevicePath(name)).absoluteFilePath();
    // A missing device is told apart before QSerialPort takes its lock file: while another
    // program tries the same missing name, the lock alone would report the port as busy.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw EComPort(QStringLiteral("Unable to open com port"), errorCodeFromErrno(errno));

    m_serial->setPortName(path);
    errno = 0;
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const int err = errno;
        throw EComPort(
            QStringLiteral("Unable to open com port"), openFailureCode(m_serial->error(), err));
    }
    m_deviceGone = false;

    // QSerialPort's read notifier, found by what QSerialPort does inside on Unix (Qt 6): opening
    // the port creates a QSocketNotifier of type Read on the descriptor as a direct child of the
    // QSerialPort, and each time it fires QSerialPort reads the descriptor into its own buffer.
    // QSerialPort turns it on again whenever its own read() finds that buffer short. configure()
    // turns it off, so that only the reading loop reads the line; eventFilter() stops it at a
    // hang-up when QSerialPort has turned it on again. Guarded by tst_comport: should QSerialPort
    // make its notifier otherwise, none is found here and arrivalsDoNotWakeTheProgram fails; should
    // the filter miss the hang-up, unpluggedMeter's "noticed by QSerialPort's notifier" fails.
    const auto notifiers = m_serial->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly);
    for (QSocketNotifier* notifier : notifiers) {
        if (notifier->type() == QSocketNotifier::Read) {
            m_readNotifier = notifier;
            notifier->installEventFilter(this);
        }
    }
}

void TComPort::configure()
{
    // Queue sizes: unread bytes are held up to the input size; the rest waits in the kernel.
    m_serial->setReadBufferSize(m_settings.Buffer.InputSize);

    const int err = m_serial->isOpen() ? applyLineState() : EIO;
    if (err != 0) {
        releaseDevice();
        m_deviceGone = false;
        m_connected = false;
        throw EComPort(QStringLiteral("SetCommState function failed"), errorCodeFromErrno(err));
    }

    // Only the reading loop reads the line, straight from the descriptor (see read()): QSerialPort
    // is not woken at each arrival to copy the bytes into its buffer.
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);

    // Timeouts: QSerialPort opens the device non-blocking in raw mode with VMIN = VTIME = 0, so a
    // read takes what has arrived and never waits, as the read timeouts ask. Nothing to set.
}

int TComPort::applyLineState()
{
    const ComSettings& s = m_settings;
    const TComFlowControl& flow = s.FlowControl;

    // Linux has no 1.5 stop bits, no DSR output flow control and no DSR sensitivity.
    if (s.StopBits == TStopBits::sbOne5StopBits || flow.OutDSRFlow || flow.DSRSensitivity)
        return EINVAL;

    QSerialPort& serial = *m_serial;
    const QSerialPort::StopBits stopBits
        = s.StopBits == TStopBits::sbTwoStopBits ? QSerialPort::TwoStop : QSerialPort::OneStop;
    if (const int err = attempt(serial, [&] { return serial.setBaudRate(baudRateValue(s)); }))
        return err;
    if (const int err = attempt(serial, [&] { return serial.setDataBits(toDataBits(s.DataBits)); }))
        return err;
    if (const int err = attempt(serial, [&] { return serial.setParity(toParity(s.Parity.Bits)); }))
        return err;
    if (const int err = attempt(serial, [&] { return serial.setStopBits(stopBits); }))
        return err;
    if (const int err = attempt(serial, [&] { return serial.setFlowControl(toFlowControl(flow)); }))
        return err;

    const int fd = serial.handle();
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return errno;
    // Received parity is never checked and every byte passes unchanged; XON/XOFF as set, each
    // direction on its own.
    tio.c_iflag &= ~tcflag_t(INPCK | PARMRK | ISTRIP | IXANY | IXON | IXOFF);
    if (flow.XonXoffOut)
        tio.c_iflag |= IXON;
    if (flow.XonXoffIn)
        tio.c_iflag |= IXOFF;
    tio.c_cc[VSTART] = cc_t(flow.XonChar);
    tio.c_cc[VSTOP] = cc_t(flow.XoffChar);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return errno;

    // DTR and RTS. A handshake line is left to the driver; toggle RTS is active only while
    // sending, and nothing is ever sent.
    int inactive = 0;
    int active = 0;
    switch (flow.ControlDTR) {
    case TDTRFlowControl::dtrDisable:
        inactive |= TIOCM_DTR;
        break;
    case TDTRFlowControl::dtrEnable:
        active |= TIOCM_DTR;
        break;
    case TDTRFlowControl::dtrHandshake:
        break;
    }
    switch (flow.ControlRTS) {
    case TRTSFlowControl::rtsDisable:
    case TRTSFlowControl::rtsToggle:
        inactive |= TIOCM_RTS;
        break;
    case TRTSFlowControl::rtsEnable:
        active |= TIOCM_RTS;
        break;
    case TRTSFlowControl::rtsHandshake:
        break;
    }
    if (inactive != 0 && ::ioctl(fd, TIOCMBIC, &inactive) != 0 && !noModemLines(errno))
        return errno;
    if (active != 0 && ::ioctl(fd, TIOCMBIS, &active) != 0 && !noModemLines(errno))
        return errno;
    return 0;
}

void TComPort::readModemStatus()
{
    // CTS, DSR and carrier detect in one query; nothing uses their values.
    int lines = 0;
    if (::ioctl(m_serial->handle(), TIOCMGET, &lines) != 0) {
        const int err = errno;
        if (!noModemLines(err))
            throw EComPort(
                QStringLiteral("GetCommModemStatus function failed"), errorCodeFromErrno(err));
    }
}

QByteArray TComPort::read(int maxChars)
{
    if (!m_connected)
        throw EComPort(QStringLiteral("Port Not Open"));
    if (m_deviceGone)
        failHungUp();

    // Oldest first: what QSerialPort's read notifier already took, then the kernel's queue, read
    // straight from the descriptor (opened non-blocking with VMIN = VTIME = 0, so it never waits).
    const qsizetype wanted = qMax(0, maxChars);
    QByteArray chunk;
    if (m_serial->bytesAvailable() > 0)
        chunk = m_serial->read(wanted);
    int readErrno = 0;
    if (chunk.size() < wanted) {
        const qsizetype held = chunk.size();
        chunk.resize(wanted);
        ssize_t got = 0;
        do
            got = ::read(m_serial->handle(), chunk.data() + held, size_t(wanted - held));
        while (got < 0 && errno == EINTR);
        if (got < 0 && errno != EAGAIN)
            readErrno = errno;
        chunk.resize(held + qMax<qsizetype>(0, got));
        // Bytes from the descriptor prove it was not hung up: done in one system call.
        if (got > 0)
            return chunk;
    }

    // Nothing came from the descriptor (a hung-up terminal reads as end of file, as an empty queue
    // does), or QSerialPort's buffer alone served the read: the poll tells a device that went away.
    if (pollNow(m_serial->handle()) & kHangUp) {
        m_deviceGone = true;
        failHungUp();
    }
    if (readErrno != 0) {
        // The bytes taken from QSerialPort's buffer go back, oldest first again, for a later read.
        for (qsizetype i = chunk.size(); i-- > 0;)
            m_serial->ungetChar(chunk.at(i));
        throw EComPort(QStringLiteral("ReadFile function failed"), errorCodeFromErrno(readErrno));
    }
    return chunk;
}

void TComPort::write(const QByteArray& bytes)
{
    if (!m_connected)
        throw EComPort(QStringLiteral("Port Not Open"));
    if (m_deviceGone || !m_serial->isOpen())
        throw EComPort(QStringLiteral("WriteFile function failed"), errorCodeFromErrno(EIO));
    // The descriptor is non-blocking: a device that is not taking bytes leaves them unsent
    // (EAGAIN) rather than stopping the program; the next request follows at its interval.
    ssize_t sent = 0;
    do
        sent = ::write(m_serial->handle(), bytes.constData(), size_t(bytes.size()));
    while (sent < 0 && errno == EINTR);
    if (sent < 0 && errno != EAGAIN)
        throw EComPort(QStringLiteral("WriteFile function failed"), errorCodeFromErrno(errno));
}

qint64 TComPort::bytesWaiting() const
{
    if (!m_connected || m_deviceGone || !m_serial->isOpen())
        return 0;
    int queued = 0;
    if (::ioctl(m_serial->handle(), FIONREAD, &queued) != 0)
        queued = 0;
    return m_serial->bytesAvailable() + queued;
}

void TComPort::failHungUp()
{
    // The device went away (unplugged): its descriptor stays hung up for good. Release it at once,
    // so that a device plugged in again can take the name, and fail until closed.
    releaseDevice();
    throw EComPort(QStringLiteral("ReadFile function failed"), errorCodeFromErrno(EIO));
}

// The hook on QSerialPort's read notifier: see openDevice().
bool TComPort::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::SockAct && watched == m_readNotifier && !m_deviceGone
        && (pollNow(m_serial->handle()) & kHangUp)) {
        // A hung-up descriptor reads as end of file and stays readable for ever, so QSerialPort
        // would be woken again and again. Stop its notifier; the next read reports the failure.
        m_readNotifier->setEnabled(false);
        m_deviceGone = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TComPort::close()
{
    if (!m_connected)
        return;
    if (!m_deviceGone && !(pollNow(m_serial->handle()) & kHangUp)) {
        // Unread bytes go, from QSerialPort's buffer and from the kernel's queue. (A hung-up
        // device has nothing left to discard and refuses the flush.)
        errno = 0;
        if (!m_serial->clear(QSerialPort::AllDirections)) {
            const int err = errno;
            throw EComPort(QStringLiteral("PurgeComm function failed"),
                errorCodeFromErrno(failureErrno(err, m_serial->error())));
        }
    }
    releaseDevice();
    m_deviceGone = false;
    m_connected = false;
}

void TComPort::releaseDevice()
{
    if (m_serial->isOpen())
        m_serial->close();
    m_readNotifier = nullptr;
}

void TComPort::setSettings(const ComSettings& settings)
{
    if (!m_connected) {
        m_settings = settings;
        return;
    }
    if (settings.Port != m_settings.Port) {
        close();
        m_settings = settings;
        open();
        return;
    }
    m_settings = settings;
    configure();
}

void TComPort::showSetupDialog(QWidget* parent)
{
    const QStringList ports = sortedPortNames(m_portLister ? m_portLister() : systemSerialPorts());
    TComSetupFrm dialog(m_settings, ports, parent);
    if (dialog.exec() == QDialog::Accepted)
        setSettings(dialog.settings());
}
