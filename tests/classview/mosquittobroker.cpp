// SPDX-License-Identifier: MIT
#include "mosquittobroker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

} // namespace

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

MosquittoBroker::MosquittoBroker()
    : m_port(freeLoopbackPort())
{
    const QString dir = m_dir.path();
    QByteArray passwords;
    for (const char* user : { "bench-01", "bench-02", "bench-03", "bench-04", "teacher" })
        passwords += QByteArray(user) + ':' + passwordOf(QString::fromLatin1(user)).toUtf8() + '\n';
    writeFile(dir + QStringLiteral("/passwd"), passwords);
    // Hashed in place: the file in the clear never reaches the broker.
    QProcess::execute(QStringLiteral("mosquitto_passwd"),
        { QStringLiteral("-U"), dir + QStringLiteral("/passwd") });
    writeFile(dir + QStringLiteral("/acl"),
        "user teacher\ntopic read titration/#\n\npattern write titration/+/%u/#\n");
    writeFile(dir + QStringLiteral("/mosquitto.conf"),
        "listener " + QByteArray::number(m_port)
            + " 127.0.0.1\n"
              "allow_anonymous false\n"
              "password_file "
            + dir.toUtf8()
            + "/passwd\n"
              "acl_file "
            + dir.toUtf8()
            + "/acl\n"
              "persistence true\n"
              "persistence_location "
            + dir.toUtf8()
            + "/\n"
              "log_dest stderr\n"
              // Started as root, the broker would become the user "mosquitto", who cannot read this
              // folder: it stays the test's own user.
              "user "
            + QByteArray(::getpwuid(::getuid())->pw_name) + "\n");
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

bool MosquittoBroker::start()
{
    m_process.start(QStringLiteral("mosquitto"),
        { QStringLiteral("-c"), m_dir.path() + QStringLiteral("/mosquitto.conf") });
    if (!m_process.waitForStarted())
        return false;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (listening(m_port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

QString MosquittoBroker::log()
{
    m_log += QString::fromUtf8(m_process.readAll());
    return m_log;
}
