// SPDX-License-Identifier: MIT
#include "sharesettings.h"

#include "passwordstore.h"

#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace {

const QString kBrokerKey = QStringLiteral("classShare/broker");
const QString kTlsKey = QStringLiteral("classShare/tls");
const QString kCaFileKey = QStringLiteral("classShare/caFile");
const QString kClassKey = QStringLiteral("classShare/class");
const QString kBenchKey = QStringLiteral("classShare/bench");
const QString kUserKey = QStringLiteral("classShare/user");

} // namespace

QString benchNameOfHost(const QString& hostName)
{
    QString name = hostName.section(u'.', 0, 0).left(kLongestName);
    for (QChar& c : name) {
        if (!isValidName(QString(c)))
            c = u'-';
    }
    return name;
}

QString defaultBenchName()
{
    return benchNameOfHost(QSysInfo::machineHostName());
}

std::optional<BenchPublisher::Settings> checkShareSettings(
    const ShareSettings& typed, const QString& password, QString* error)
{
    BenchPublisher::Settings settings;
    const std::optional<BrokerAddress> address = parseBrokerAddress(typed.broker, typed.tls, error);
    if (!address)
        return std::nullopt;
    settings.address = *address;
    for (const auto& [name, what] :
        { std::pair { typed.className, u"class" }, std::pair { typed.bench, u"bench" } }) {
        *error = nameProblem(name, QString::fromUtf16(what));
        if (!error->isEmpty())
            return std::nullopt;
    }
    if (typed.tls && !typed.caFile.isEmpty()) {
        const QFileInfo file(typed.caFile);
        if (!file.isFile() || !file.isReadable()) {
            *error = QStringLiteral("the certificate file %1 cannot be read").arg(typed.caFile);
            return std::nullopt;
        }
        settings.address.caFile = file.absoluteFilePath();
    }
    if (typed.user.isEmpty() && !password.isEmpty()) {
        *error = QStringLiteral("a password needs a user name");
        return std::nullopt;
    }
    settings.login = { typed.user, password };
    settings.bench = { typed.className, typed.bench };
    error->clear();
    return settings;
}

QString passwordKeyOf(const ShareSettings& typed)
{
    QString error;
    const std::optional<BrokerAddress> address
        = parseBrokerAddress(typed.broker, typed.tls, &error);
    return address ? PasswordStore::keyOf(address->text(), typed.user) : QString();
}

ShareSettings loadShareSettings(const QSettings& store)
{
    ShareSettings typed;
    typed.broker = store.value(kBrokerKey).toString();
    typed.tls = store.value(kTlsKey, false).toBool();
    typed.caFile = store.value(kCaFileKey).toString();
    typed.className = store.value(kClassKey).toString();
    typed.bench = store.value(kBenchKey).toString();
    if (typed.bench.isEmpty())
        typed.bench = defaultBenchName();
    typed.user = store.value(kUserKey).toString();
    return typed;
}

void saveShareSettings(QSettings& store, const ShareSettings& typed)
{
    store.setValue(kBrokerKey, typed.broker);
    store.setValue(kTlsKey, typed.tls);
    store.setValue(kCaFileKey, typed.caFile);
    store.setValue(kClassKey, typed.className);
    store.setValue(kBenchKey, typed.bench);
    store.setValue(kUserKey, typed.user);
}
