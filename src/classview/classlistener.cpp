// SPDX-License-Identifier: MIT
#include "classlistener.h"

#include "classstate.h"
#include "classtopics.h"

#include <QDateTime>

ClassListener::ClassListener(ClassState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    connect(&m_client, &MqttClient::connected, this,
        [this] { m_client.subscribe(classFilter(m_state.className()), 1); });
    connect(&m_client, &MqttClient::subscribed, this, [this](const QList<int>& codes) {
        if (!codes.isEmpty() && codes.constFirst() >= 0x80) {
            m_error = QStringLiteral("the broker refused to let user '%1' read %2: %3")
                          .arg(m_client.property("user").toString(),
                              classFilter(m_state.className()), mqttReasonText(codes.constFirst()));
            m_client.stop();
            Q_EMIT failed(m_error);
            return;
        }
        Q_EMIT listening();
    });
    connect(&m_client, &MqttClient::refused, this, [this](const QString& reason) {
        m_error = reason;
        Q_EMIT failed(reason);
    });
    connect(&m_client, &MqttClient::messageReceived, this,
        [this](const QString& topic, const QByteArray& payload) {
            m_state.take(topic, payload, QDateTime::currentMSecsSinceEpoch());
        });
}

bool ClassListener::start(const BrokerAddress& address, const BrokerLogin& login)
{
    const QString problem = nameProblem(m_state.className(), QStringLiteral("class"));
    if (!problem.isEmpty()) {
        m_error = problem;
        return false;
    }
    m_client.setProperty("user", login.user);
    if (!m_client.start(address, login)) {
        m_error = m_client.error();
        return false;
    }
    return true;
}
