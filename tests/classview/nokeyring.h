// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

// The settings in the test's own folder, and no keyring, whatever the machine runs: the session
// bus is a socket that is not there, so QtKeychain has no backend and keeps nothing.
inline void useOwnConfigWithoutKeyring(const QString& folder)
{
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
    qputenv(
        "DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + QStringLiteral("/no-bus")).toUtf8());
}
