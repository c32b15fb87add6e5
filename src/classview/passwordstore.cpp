// SPDX-License-Identifier: MIT
#include "passwordstore.h"

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("titration-curve class view");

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
        [done = std::move(done)](QKeychain::Job* finished) {
            done(finished->error() == QKeychain::NoError ? QString() : finished->errorString());
        });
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
