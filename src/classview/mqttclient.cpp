// SPDX-License-Identifier: MIT
#include "mqttclient.h"

#include "runtimelibrary.h"

#include <QSocketNotifier>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMiscIntervalMs = 1000;
constexpr int kRetryIntervalMs = 2000;
constexpr int kPacketsPerWake = 16;

// clang-format off
#define TITRATION_MOSQUITTO_FUNCTIONS(F) \
    F(mosquitto_lib_init) \
    F(mosquitto_strerror) \
    F(mosquitto_reason_string) \
    F(mosquitto_new) \
    F(mosquitto_destroy) \
    F(mosquitto_int_option) \
    F(mosquitto_connect_v5_callback_set) \
    F(mosquitto_disconnect_v5_callback_set) \
    F(mosquitto_publish_v5_callback_set) \
    F(mosquitto_message_v5_callback_set) \
    F(mosquitto_subscribe_v5_callback_set) \
    F(mosquitto_log_callback_set) \
    F(mosquitto_username_pw_set) \
    F(mosquitto_will_set_v5) \
    F(mosquitto_tls_set) \
    F(mosquitto_tls_opts_set) \
    F(mosquitto_tls_insecure_set) \
    F(mosquitto_disconnect_v5) \
    F(mosquitto_reconnect_async) \
    F(mosquitto_connect_async) \
    F(mosquitto_socket) \
    F(mosquitto_want_write) \
    F(mosquitto_loop_read) \
    F(mosquitto_loop_write) \
    F(mosquitto_loop_misc) \
    F(mosquitto_publish_v5) \
    F(mosquitto_subscribe_v5)
// clang-format on

// libmosquitto's functions, the library loaded at the first call.
TITRATION_RUNTIME_LIBRARY(Mosquitto, TITRATION_MOSQUITTO_LIBRARY, TITRATION_MOSQUITTO_FUNCTIONS)

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { api().mosquitto_lib_init(); });
}

// The library's error code as the user reads it; the system's reason for MOSQ_ERR_ERRNO.
QString libraryError(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (rc == MOSQ_ERR_CONN_LOST)
        return QStringLiteral("the connection was lost");
    return QString::fromUtf8(api().mosquitto_strerror(rc));
}

// Why the TLS handshake failed, from what the library logged as errors during it: it reports
// only MOSQ_ERR_TLS, and logs a name the certificate does not hold apart from a certificate it
// cannot verify.
QString tlsFailure(const BrokerAddress& address, const QStringList& logged)
{
    const auto saw = [&logged](const char* text) {
        return std::any_of(logged.cbegin(), logged.cend(),
            [text](const QString& line) { return line.contains(QLatin1StringView(text)); });
    };
    if (saw("host name verification failed"))
        return QStringLiteral("TLS: the broker's certificate is not for the host name %1")
            .arg(address.host);
    if (saw("certificate verify failed"))
        return address.caFile.isEmpty()
            ? QStringLiteral("TLS: the broker's certificate is not signed by a certificate "
                             "authority this system trusts, or is out of date")
            : QStringLiteral("TLS: the broker's certificate is not signed by the certificate "
                             "authority of %1, or is out of date")
                  .arg(address.caFile);
    return logged.isEmpty() ? QStringLiteral("TLS failed")
                            : QStringLiteral("TLS failed: %1").arg(logged.constLast());
}

} // namespace

QString mqttReasonText(int reasonCode)
{
    switch (reasonCode) {
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
        return QStringLiteral("wrong user name or password");
    case MQTT_RC_NOT_AUTHORIZED:
        return QStringLiteral("not authorised");
    default:
        if (!api().error.isEmpty())
            return QStringLiteral("reason code %1").arg(reasonCode);
        return QString::fromUtf8(api().mosquitto_reason_string(reasonCode));
    }
}

struct MqttClient::Callbacks
{
    static MqttClient* of(void* self) { return static_cast<MqttClient*>(self); }
    static void connect(mosquitto*, void* self, int reasonCode, int, const mosquitto_property*)
    {
        of(self)->handleConnect(reasonCode);
    }
    static void disconnect(mosquitto*, void* self, int reasonCode, const mosquitto_property*)
    {
        of(self)->handleDisconnect(reasonCode);
    }
    static void publish(
        mosquitto*, void* self, int messageId, int reasonCode, const mosquitto_property*)
    {
        Q_EMIT of(self)->published(
            messageId, reasonCode, reasonCode >= 0x80 ? mqttReasonText(reasonCode) : QString());
    }
    static void subscribe(
        mosquitto*, void* self, int, int count, const int* codes, const mosquitto_property*)
    {
        Q_EMIT of(self)->subscribed(QList<int>(codes, codes + count));
    }
    static void log(mosquitto*, void* self, int level, const char* text)
    {
        if (level == MOSQ_LOG_ERR)
            of(self)->logged(QString::fromUtf8(text));
    }
    static void message(
        mosquitto*, void* self, const mosquitto_message* message, const mosquitto_property*)
    {
        Q_EMIT of(self)->messageReceived(QString::fromUtf8(message->topic),
            QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
            message->retain);
    }
};

MqttClient::MqttClient(QObject* parent)
    : QObject(parent)
{
    m_misc.setInterval(kMiscIntervalMs);
    connect(&m_misc, &QTimer::timeout, this, &MqttClient::housekeeping);
    m_retry.setInterval(kRetryIntervalMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &MqttClient::connectNow);
    m_connectTimeout.setInterval(kConnectTimeoutMs);
    m_connectTimeout.setSingleShot(true);
    connect(&m_connectTimeout, &QTimer::timeout, this,
        [this] { lost(QStringLiteral("the broker did not answer")); });
}

MqttClient::~MqttClient()
{
    stop();
    if (m_mosq)
        api().mosquitto_destroy(m_mosq);
}

bool MqttClient::start(
    const BrokerAddress& address, const BrokerLogin& login, const std::optional<Will>& will)
{
    stop();
    if (!api().error.isEmpty()) {
        m_error = QStringLiteral("cannot set up the MQTT client: ") + api().error;
        return false;
    }
    initLibrary();
    if (m_mosq)
        api().mosquitto_destroy(m_mosq);
    // A random client id and a clean start: the retained messages carry the state, so there is
    // no session to keep.
    m_mosq = api().mosquitto_new(nullptr, true, this);
    if (!m_mosq) {
        m_error = QStringLiteral("cannot set up the MQTT client: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_address = address;
    m_connectedBefore = false;
    api().mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    api().mosquitto_connect_v5_callback_set(m_mosq, &Callbacks::connect);
    api().mosquitto_disconnect_v5_callback_set(m_mosq, &Callbacks::disconnect);
    api().mosquitto_publish_v5_callback_set(m_mosq, &Callbacks::publish);
    api().mosquitto_message_v5_callback_set(m_mosq, &Callbacks::message);
    api().mosquitto_subscribe_v5_callback_set(m_mosq, &Callbacks::subscribe);
    api().mosquitto_log_callback_set(m_mosq, &Callbacks::log);
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    if (!login.user.isEmpty()
        && api().mosquitto_username_pw_set(
               m_mosq, user.constData(), login.password.isEmpty() ? nullptr : password.constData())
            != MOSQ_ERR_SUCCESS) {
        m_error = QStringLiteral("the user name or password is not valid UTF-8");
        return false;
    }
    if (will) {
        const QByteArray topic = will->topic.toUtf8();
        api().mosquitto_will_set_v5(m_mosq, topic.constData(), int(will->payload.size()),
            will->payload.constData(), 1, true, nullptr);
    }
    if (address.tls) {
        // The broker's certificate is verified, its host name included: never insecure.
        int rc = MOSQ_ERR_SUCCESS;
        if (address.caFile.isEmpty()) {
            rc = api().mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else {
            const QByteArray caFile = address.caFile.toLocal8Bit();
            rc = api().mosquitto_tls_set(
                m_mosq, caFile.constData(), nullptr, nullptr, nullptr, nullptr);
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            m_error = address.caFile.isEmpty()
                ? QStringLiteral("cannot use the system's certificate authorities: %1")
                      .arg(libraryError(rc))
                : QStringLiteral("cannot read the certificate authority's file %1")
                      .arg(address.caFile);
            return false;
        }
        api().mosquitto_tls_opts_set(m_mosq, 1, nullptr, nullptr); // SSL_VERIFY_PEER
        api().mosquitto_tls_insecure_set(m_mosq, false);
    }
    m_error.clear();
    m_misc.start();
    connectNow();
    return true;
}

void MqttClient::stop()
{
    const State was = m_state;
    m_state = State::Idle;
    m_retry.stop();
    m_misc.stop();
    m_connectTimeout.stop();
    if (m_mosq && (was == State::Connected || was == State::Connecting))
        api().mosquitto_disconnect_v5(m_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    dropSocket();
}

void MqttClient::logged(const QString& error)
{
    constexpr qsizetype kKept = 8;
    if (m_logged.size() == kKept)
        m_logged.removeFirst();
    m_logged.append(error);
}

QString MqttClient::failure(int rc) const
{
    return rc == MOSQ_ERR_TLS ? tlsFailure(m_address, m_logged) : libraryError(rc);
}

void MqttClient::connectNow()
{
    if (!m_mosq)
        return;
    m_state = State::Connecting;
    m_logged.clear();
    const QByteArray host = m_address.host.toUtf8();
    const int rc = m_connectedBefore
        ? api().mosquitto_reconnect_async(m_mosq)
        : api().mosquitto_connect_async(m_mosq, host.constData(), m_address.port, kKeepAliveSecs);
    m_connectedBefore = true; // the settings are in the client now: each retry reconnects
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(failure(rc));
        return;
    }
    m_connectTimeout.start();
    watchSocket();
}

void MqttClient::watchSocket()
{
    const int socket = api().mosquitto_socket(m_mosq);
    if (socket != m_socket || !m_read) {
        dropSocket();
        if (socket < 0)
            return;
        m_socket = socket;
        m_read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(m_read, &QSocketNotifier::activated, this, &MqttClient::readable);
        m_write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(m_write, &QSocketNotifier::activated, this, &MqttClient::writable);
    }
    updateWriteInterest();
}

void MqttClient::dropSocket()
{
    // Later: this may run in a notifier's own signal.
    for (QSocketNotifier* notifier : { m_read, m_write }) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_read = nullptr;
    m_write = nullptr;
    m_socket = -1;
}

void MqttClient::updateWriteInterest()
{
    if (m_write)
        m_write->setEnabled(m_mosq && api().mosquitto_want_write(m_mosq));
}

void MqttClient::readable()
{
    afterLoop(api().mosquitto_loop_read(m_mosq, kPacketsPerWake));
}

void MqttClient::writable()
{
    afterLoop(api().mosquitto_loop_write(m_mosq, kPacketsPerWake));
}

void MqttClient::afterLoop(int rc)
{
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(failure(rc));
        return;
    }
    // A handler may have published from within a callback: that waits to be written.
    watchSocket();
}

void MqttClient::housekeeping()
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    const int rc = api().mosquitto_loop_misc(m_mosq);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN) {
        lost(failure(rc));
        return;
    }
    watchSocket();
}

void MqttClient::handleConnect(int reasonCode)
{
    m_connectTimeout.stop();
    if (reasonCode != 0) {
        m_state = State::Refused;
        // Mosquitto answers a wrong password with "not authorised".
        const QString reason = reasonCode == MQTT_RC_NOT_AUTHORIZED
            ? QStringLiteral("not authorised (wrong user name or password?)")
            : mqttReasonText(reasonCode);
        m_error = QStringLiteral("the broker %1 refused the connection: %2")
                      .arg(m_address.text(), reason);
        m_retry.stop();
        Q_EMIT refused(m_error);
        return;
    }
    m_state = State::Connected;
    m_error.clear();
    Q_EMIT connected();
}

void MqttClient::handleDisconnect(int reasonCode)
{
    if (m_state == State::Connected || m_state == State::Connecting) {
        lost(reasonCode == MOSQ_ERR_SUCCESS ? QStringLiteral("the broker closed the connection")
                                            : failure(reasonCode));
    }
}

void MqttClient::lost(const QString& reason)
{
    m_connectTimeout.stop();
    dropSocket();
    if (m_state == State::Idle || m_state == State::Refused || m_state == State::Waiting)
        return;
    m_state = State::Waiting;
    m_error = QStringLiteral("broker %1 unreachable: %2").arg(m_address.text(), reason);
    m_retry.start();
    Q_EMIT disconnected(m_error);
}

int MqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (m_state != State::Connected)
        return 0;
    int messageId = 0;
    const QByteArray name = topic.toUtf8();
    const int rc = api().mosquitto_publish_v5(m_mosq, &messageId, name.constData(),
        int(payload.size()), payload.constData(), qos, retain, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (rc == MOSQ_ERR_NO_CONN || rc == MOSQ_ERR_ERRNO || rc == MOSQ_ERR_CONN_LOST)
            lost(failure(rc));
        return 0;
    }
    updateWriteInterest();
    return messageId;
}

bool MqttClient::subscribe(const QString& filter, int qos)
{
    if (m_state != State::Connected)
        return false;
    const QByteArray name = filter.toUtf8();
    const bool ok = api().mosquitto_subscribe_v5(m_mosq, nullptr, name.constData(), qos, 0, nullptr)
        == MOSQ_ERR_SUCCESS;
    updateWriteInterest();
    return ok;
}
