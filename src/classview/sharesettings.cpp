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

std::optional<ClassViewLogin> checkClassViewSettings(
    const ShareSettings& typed, const QString& password, QString* error)
{
    ClassViewLogin checked;
    const std::optional<BrokerAddress> address = parseBrokerAddress(typed.broker, typed.tls, error);
    if (!address)
        return std::nullopt;
    checked.address = *address;
    *error = nameProblem(typed.className, QStringLiteral("class"));
    if (!error->isEmpty())
        return std::nullopt;
    if (typed.tls && !typed.caFile.isEmpty()) {
        const QFileInfo file(typed.caFile);
        if (!file.isFile() || !file.isReadable()) {
            *error = QStringLiteral("the certificate file %1 cannot be read").arg(typed.caFile);
            return std::nullopt;
        }
        checked.address.caFile = file.absoluteFilePath();
    }
    if (typed.user.isEmpty() && !password.isEmpty()) {
        *error = QStringLiteral("a password needs a user name");
        return std::nullopt;
    }
    checked.login = { typed.user, password };
    checked.className = typed.className;
    error->clear();
    return checked;
}

std::optional<BenchPublisher::Settings> checkShareSettings(
    const ShareSettings& typed, const QString& password, QString* error)
{
    const std::optional<ClassViewLogin> checked = checkClassViewSettings(typed, password, error);
    if (!checked)
        return std::nullopt;
    *error = nameProblem(typed.bench, QStringLiteral("bench"));
    if (!error->isEmpty())
        return std::nullopt;
    return BenchPublisher::Settings { checked->address, checked->login,
        { typed.className, typed.bench } };
}

QString passwordKeyOf(const ShareSettings& typed)
{
    QString error;
    const std::optional<BrokerAddress> address
        = parseBrokerAddress(typed.broker, typed.tls, &error);
    return address ? PasswordStore::keyOf(address->text(), typed.user) : QString();
}

namespace {

ShareSettings loadFields(const QSettings& store, const QString& group)
{
    const auto value
        = [&](const QString& key) { return store.value(group + key.section(u'/', 1)); };
    ShareSettings typed;
    typed.broker = value(kBrokerKey).toString();
    typed.tls = value(kTlsKey).toBool();
    typed.caFile = value(kCaFileKey).toString();
    typed.className = value(kClassKey).toString();
    typed.bench = value(kBenchKey).toString();
    typed.user = value(kUserKey).toString();
    return typed;
}

void saveFields(QSettings& store, const QString& group, const ShareSettings& typed)
{
    const auto set = [&](const QString& key, const QVariant& value) {
        store.setValue(group + key.section(u'/', 1), value);
    };
    set(kBrokerKey, typed.broker);
    set(kTlsKey, typed.tls);
    set(kCaFileKey, typed.caFile);
    set(kClassKey, typed.className);
    if (!typed.bench.isEmpty())
        set(kBenchKey, typed.bench);
    set(kUserKey, typed.user);
}

const QString kShareGroup = QStringLiteral("classShare/");
const QString kClassViewGroup = QStringLiteral("classView/");

} // namespace

ShareSettings loadShareSettings(const QSettings& store)
{
    ShareSettings typed = loadFields(store, kShareGroup);
    if (typed.bench.isEmpty())
        typed.bench = defaultBenchName();
    return typed;
}

void saveShareSettings(QSettings& store, const ShareSettings& typed)
{
    saveFields(store, kShareGroup, typed);
}

ShareSettings loadClassViewSettings(const QSettings& store)
{
    ShareSettings typed = loadFields(store, kClassViewGroup);
    typed.bench.clear();
    return typed;
}

void saveClassViewSettings(QSettings& store, const ShareSettings& typed)
{
    ShareSettings fields = typed;
    fields.bench.clear();
    saveFields(store, kClassViewGroup, fields);
}
