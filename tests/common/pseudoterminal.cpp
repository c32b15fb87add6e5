// SPDX-License-Identifier: MIT
#include "pseudoterminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Opens a pty pair that acts as a serial line: what is written to the master becomes readable on
// the slave, and what the slave's user sends is read back from the master. A descriptor of -1
// means closed, so after a failed open reads come back empty and writing any bytes returns false.
// Raw mode passes bytes unchanged and makes them readable without a line end.
PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    termios raw {};
    cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

namespace {

int waitingAt(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

} // namespace

bool PseudoTerminal::write(const QByteArray& bytes)
{
    // Bytes still unread count towards the goal: with 3 queued and 5 written, the loop below waits
    // for 8.
    const int before = m_slave >= 0 ? waitingAt(m_slave) : -1;
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // The kernel hands the bytes to the slave side asynchronously; wait (up to a second) until
    // they are readable there, so that a test's next read sees them.
    for (int i = 0; before >= 0 && i < 1000 && waitingAt(m_slave) < before + done; ++i)
        ::poll(nullptr, 0, 1);
    return done == bytes.size();
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray out;
    char buf[256];
    for (;;) {
        // The master is non-blocking, so an empty queue gives -1 and ends the loop instead of
        // hanging.
        const ssize_t n = m_master >= 0 ? ::read(m_master, buf, sizeof buf) : -1;
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

void PseudoTerminal::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}
