// SPDX-License-Identifier: MIT
#pragma once

#include "brokeraddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class QSocketNotifier;
struct mosquitto;

// An MQTT 5 client over libmosquitto, run by Qt's event loop in the calling thread: the socket is
// watched by QSocketNotifiers, the keep-alive and the retries by QTimers. No second thread.
//
// It connects once started and keeps trying while the broker cannot be reached or the connection
// is lost (every retryIntervalMs). A broker that refuses the login (wrong user name or password,
// not authorised) is not tried again until the next start(): the same login would be refused.
// MQTT 5, so that a publish the broker refuses comes back with its reason code.
class MqttClient : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle, // not started, or stopped
        Connecting,
        Connected,
        Waiting, // unreachable or lost: trying again
        Refused, // the login was refused
    };
    // A retained QoS 1 message the broker publishes when the connection ends without a clean
    // disconnect.
    struct Will
    {
        QString topic;
        QByteArray payload;
    };

    static constexpr int kKeepAliveSecs = 10;
    static constexpr int kConnectTimeoutMs = 10000;

    explicit MqttClient(QObject* parent = nullptr);
    ~MqttClient() override;

    // Starts connecting. False, with the reason in error(), when the client cannot be set up
    // (a certificate file that cannot be read, say); nothing touches the network then.
    bool start(const BrokerAddress& address, const BrokerLogin& login,
        const std::optional<Will>& will = std::nullopt);
    // Disconnects cleanly (no will) and stops trying.
    void stop();

    // Publishes while connected: the message id (reported back by published()), or 0 when not
    // connected, and nothing is sent.
    int publish(const QString& topic, const QByteArray& payload, int qos, bool retain);
    // Subscribes while connected; subscriptions end with the connection.
    bool subscribe(const QString& filter, int qos);

    State state() const { return m_state; }
    // Why the client is not connected: the last failure, for the user.
    QString error() const { return m_error; }
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

Q_SIGNALS:
    void connected();
    // Unreachable, or the connection was lost: the client tries again.
    void disconnected(const QString& reason);
    // The broker refused the login: the client stops.
    void refused(const QString& reason);
    // The broker acknowledged a QoS 1 message (or a QoS 0 one went out): reasonCode 0 when it was
    // accepted, 0x80 and above when refused (reason says why).
    void published(int messageId, int reasonCode, const QString& reason);
    void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
    // The broker answered a subscription: one reason code per filter (0…2 the QoS granted,
    // 0x80 and above refused).
    void subscribed(const QList<int>& reasonCodes);

private:
    struct Callbacks; // libmosquitto's callbacks, calling the handlers below
    friend struct Callbacks;
    void handleConnect(int reasonCode);
    void handleDisconnect(int reasonCode);

    void connectNow();
    void watchSocket();
    void dropSocket();
    void readable();
    void writable();
    void afterLoop(int rc);
    void housekeeping();
    void updateWriteInterest();
    // The connection failed or ended with the library's error code rc: try again later.
    void lost(const QString& reason);
    // An error the library logged; the last few are kept for failure().
    void logged(const QString& error);
    // The library's error code rc as the user reads it.
    QString failure(int rc) const;

    mosquitto* m_mosq = nullptr;
    BrokerAddress m_address;
    State m_state = State::Idle;
    QString m_error;
    QStringList m_logged; // the library's errors since the attempt began
    bool m_connectedBefore = false; // the next attempt is a reconnect
    int m_socket = -1;
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QTimer m_misc; // keep-alive, retries of QoS 1 messages, the connect timeout
    QTimer m_retry;
    QTimer m_connectTimeout;
};

// The reason of an MQTT 5 reason code, for the user: "wrong user name or password" for 134, ...
QString mqttReasonText(int reasonCode);
