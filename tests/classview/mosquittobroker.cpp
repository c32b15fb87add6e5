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
    writeConfig();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

void MosquittoBroker::useTls(const QString& certificateFile, const QString& keyFile)
{
    m_certificate = certificateFile;
    m_key = keyFile;
    writeConfig();
}

void MosquittoBroker::writeConfig()
{
    const QByteArray dir = m_dir.path().toUtf8();
    QByteArray config = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n";
    if (!m_certificate.isEmpty())
        config += "certfile " + m_certificate.toUtf8() + "\nkeyfile " + m_key.toUtf8() + '\n';
    config += "allow_anonymous false\n"
              "password_file "
        + dir + "/passwd\nacl_file " + dir + "/acl\npersistence true\npersistence_location " + dir
        + "/\nlog_dest stderr\n"
          // Started as root, the broker would become the user "mosquitto", who cannot read this
          // folder: it stays the test's own user.
          "user "
        + QByteArray(::getpwuid(::getuid())->pw_name) + '\n';
    writeFile(m_dir.path() + QStringLiteral("/mosquitto.conf"), config);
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

namespace {

bool openssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return true;
    qWarning("openssl %s: %s", qPrintable(arguments.join(u' ')), process.readAll().constData());
    return false;
}

// An elliptic-curve key: quick to make.
const QStringList kNewKey { QStringLiteral("-newkey"), QStringLiteral("ec"),
    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
    QStringLiteral("-nodes") };

} // namespace

bool makeCertificateAuthority(const QString& folder, const QString& name)
{
    return openssl(folder,
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + kNewKey
            + QStringList { QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-days"),
                QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign") });
}

bool makeBrokerCertificate(
    const QString& folder, const QString& name, const QString& altName, const QString& authority)
{
    writeFile(folder + u'/' + name + QStringLiteral(".ext"),
        "subjectAltName=" + altName.toUtf8() + "\nextendedKeyUsage=serverAuth\n");
    return openssl(folder,
               QStringList { QStringLiteral("req") } + kNewKey
                   + QStringList { QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                       QStringLiteral("-out"), name + QStringLiteral(".csr"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=") + name })
        && openssl(folder,
            { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                name + QStringLiteral(".csr"), QStringLiteral("-CA"),
                authority + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-extfile"),
                name + QStringLiteral(".ext"), QStringLiteral("-out"),
                name + QStringLiteral(".pem") });
}
