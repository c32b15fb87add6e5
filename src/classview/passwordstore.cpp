// SPDX-License-Identifier: MIT
#include "passwordstore.h"

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("titration-curve class view");

// Why the keyring did not keep it, for the user; QtKeychain's own text is often "Unknown error".
QString failureOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("no keyring (Secret Service or KWallet) is running");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("access to the keyring was denied");
    case QKeychain::AccessDenied:
        return QStringLiteral("the keyring refused access");
    case QKeychain::EntryNotFound:
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    const QString detail = job.errorString();
    return detail.isEmpty() || detail == u"Unknown error"
        ? QStringLiteral("no keyring answered")
        : QStringLiteral("the keyring failed: %1").arg(detail);
}

} // namespace

namespace PasswordStore {

QString keyOf(const QString& brokerText, const QString& user)
{
    return user + u'@' + brokerText;
}

void read(const QString& key, QObject* context, std::function<void(const QString&)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    // Never a file in the clear when no keyring answers.
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, context,
        [done = std::move(done)](QKeychain::Job* finished) {
            const auto* reading = static_cast<QKeychain::ReadPasswordJob*>(finished);
            done(reading->error() == QKeychain::NoError ? reading->textData() : QString());
        });
    job->start();
}

void write(const QString& key, const QString& password, QObject* context,
    std::function<void(const QString& error)> done)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, context,
        [done = std::move(done)](QKeychain::Job* finished) { done(failureOf(*finished)); });
    job->start();
}

void remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->start();
}

} // namespace PasswordStore
