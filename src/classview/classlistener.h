// SPDX-License-Identifier: MIT
#pragma once

#include "brokeraddress.h"
#include "mqttclient.h"

#include <QObject>

class ClassState;

// The teacher's side of the wire: subscribes to every topic of the class on each connection
// (the broker sends the retained runs and statuses first, so a late teacher starts whole) and
// feeds the messages to the class's state.
class ClassListener : public QObject
{
    Q_OBJECT

public:
    explicit ClassListener(ClassState& state, QObject* parent = nullptr);

    // False with the reason in error() when the settings are refused.
    bool start(const BrokerAddress& address, const BrokerLogin& login);
    void stop() { m_client.stop(); }
    QString error() const { return m_error; }
    MqttClient& client() { return m_client; }

Q_SIGNALS:
    // Subscribed: the retained messages follow.
    void listening();
    // The login or the subscription was refused (an ACL that does not let the user read the
    // class): the reason, for the user.
    void failed(const QString& reason);

private:
    ClassState& m_state;
    MqttClient m_client;
    QString m_error;
};
