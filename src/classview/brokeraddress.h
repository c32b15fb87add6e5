// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

// Where the broker is and how to reach it. The password is never part of it on a command line:
// it comes from the environment or the keyring.
struct BrokerAddress
{
    QString host;
    int port = 0;
    bool tls = false;
    // The certificate authority that signed the broker's certificate; empty: the system's.
    QString caFile;

    QString text() const; // "host:port", for messages
};

inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttTlsPort = 8883;

// "host", "host:port", "[v6::addr]:port"; the port defaults to 1883, or 8883 with TLS. Sets
// error and returns none for an empty host or a port outside 1…65535.
std::optional<BrokerAddress> parseBrokerAddress(const QString& text, bool tls, QString* error);

struct BrokerLogin
{
    QString user; // empty: anonymous
    QString password;
};
