// SPDX-License-Identifier: MIT
#include "brokeraddress.h"

QString BrokerAddress::text() const
{
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

std::optional<BrokerAddress> parseBrokerAddress(const QString& text, bool tls, QString* error)
{
    const auto failed = [error](const QString& message) {
        *error = message;
        return std::nullopt;
    };
    BrokerAddress address;
    address.tls = tls;
    address.port = tls ? kMqttTlsPort : kMqttPort;
    QString host = text.trimmed();
    std::optional<QString> port;
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        if (end < 0)
            return failed(QStringLiteral("the broker '%1' lacks its closing ']'").arg(text));
        const QString rest = host.mid(end + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return failed(QStringLiteral("the broker '%1' is not HOST[:PORT]").arg(text));
        if (!rest.isEmpty())
            port = rest.mid(1);
        host = host.mid(1, end - 1);
    } else if (host.count(u':') == 1) {
        port = host.section(u':', 1);
        host = host.section(u':', 0, 0);
    }
    if (host.isEmpty() || host.contains(u' ') || host.contains(u'/'))
        return failed(QStringLiteral("the broker '%1' has no host name").arg(text));
    if (port) {
        bool ok = false;
        const int value = port->toInt(&ok);
        if (!ok || value < 1 || value > 65535) {
            return failed(QStringLiteral("the broker's port '%1' is not a number from 1 to 65535")
                              .arg(*port));
        }
        address.port = value;
    }
    address.host = host;
    return address;
}
