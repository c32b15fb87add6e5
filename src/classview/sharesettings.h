// SPDX-License-Identifier: MIT
#pragma once

#include "benchpublisher.h"

#include <QString>

#include <optional>

class QSettings;

// What File › Share with class… asks for, as typed. The password is never part of it: it goes to
// the keyring (passwordstore.h), never to the settings.
struct ShareSettings
{
    QString broker; // "host[:port]"
    bool tls = false;
    QString caFile; // with TLS; empty: the system's certificate authorities
    QString className;
    QString bench;
    QString user;

    friend bool operator==(const ShareSettings&, const ShareSettings&) = default;
};

// The machine's host name as a bench name: its first label, with any character a name may not
// hold replaced by '-' ("bench-07" of "bench-07.school.lan").
QString benchNameOfHost(const QString& hostName);
QString defaultBenchName();

// The publisher's settings of what was typed, checked before anything connects; none with the
// reason in error for a broker that is not HOST[:PORT], a class or bench name that could address
// another topic, a certificate file that cannot be read, or a password without a user name.
std::optional<BenchPublisher::Settings> checkShareSettings(
    const ShareSettings& typed, const QString& password, QString* error);

// What File › Class view… opens: the teacher's login to the class, checked as the share's
// settings are but without a bench (typed.bench is not looked at).
struct ClassViewLogin
{
    BrokerAddress address;
    BrokerLogin login;
    QString className;
};
std::optional<ClassViewLogin> checkClassViewSettings(
    const ShareSettings& typed, const QString& password, QString* error);

// The keyring's key of the login typed; empty when the broker is not HOST[:PORT].
QString passwordKeyOf(const ShareSettings& typed);

// The fields last typed (the bench defaults to the machine's name); never a password.
ShareSettings loadShareSettings(const QSettings& store);
void saveShareSettings(QSettings& store, const ShareSettings& typed);
// The class view's fields, kept apart from the share's; no bench, never a password.
ShareSettings loadClassViewSettings(const QSettings& store);
void saveClassViewSettings(QSettings& store, const ShareSettings& typed);
