// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The broker's password in the system's keyring (Secret Service, KWallet) through QtKeychain,
// keyed by broker and user; never in the settings file. Without a keyring nothing is kept and the
// password is asked for again.
namespace PasswordStore {

// The key of a login: "user@host:port".
QString keyOf(const QString& brokerText, const QString& user);

// Each calls back on the event loop: with the password (empty when none is kept or no keyring
// answers) or with why it could not be kept (empty on success).
void read(const QString& key, QObject* context, std::function<void(const QString&)> done);
void write(const QString& key, const QString& password, QObject* context,
    std::function<void(const QString& error)> done);
void remove(const QString& key);

} // namespace PasswordStore
