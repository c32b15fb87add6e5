// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A mosquitto of its own for a test: listening on a free port of 127.0.0.1 only, with a password
// file (bench-01 to bench-04 and teacher, each with its own password), the class's ACL
// (a bench writes only under its own name, the teacher reads titration/#) and persistence in a
// temporary folder. Never the system's broker or its port.
class MosquittoBroker
{
public:
    MosquittoBroker();
    ~MosquittoBroker();

    // The listener speaks TLS only, with this certificate and key (PEM files); before start().
    void useTls(const QString& certificateFile, const QString& keyFile);

    // Starts (again, on the same port and persistence); false when it did not listen in 5 s.
    bool start();
    // Stops it as an administrator would (SIGTERM): it writes its persistence and exits.
    void stop();

    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    static QString passwordOf(const QString& user) { return user + QStringLiteral("-secret"); }
    // What the broker logged so far.
    QString log();
    QString folder() const { return m_dir.path(); }

private:
    void writeConfig();

    QTemporaryDir m_dir;
    QString m_certificate;
    QString m_key;
    QProcess m_process;
    int m_port = 0;
    QString m_log;
};

// A port of 127.0.0.1 that nothing listens on now.
int freeLoopbackPort();

// Certificates made by the openssl command into folder, valid for a day: a certificate
// authority NAME.pem (with its key NAME.key), and a broker's certificate NAME.pem and NAME.key for
// the subject alternative name altName ("IP:127.0.0.1", "DNS:broker.example"), signed by the
// authority of that name. False, with openssl's output as a warning, when it failed.
bool makeCertificateAuthority(const QString& folder, const QString& name);
bool makeBrokerCertificate(
    const QString& folder, const QString& name, const QString& altName, const QString& authority);
