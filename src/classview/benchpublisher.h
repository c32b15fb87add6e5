// SPDX-License-Identifier: MIT
#pragma once

#include "brokeraddress.h"
#include "classtopics.h"
#include "mqttclient.h"
#include "payloads.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

// Shares one bench's titration with the class: the whole run, retained with QoS 1, on every
// change (changes within kCoalesceMs go as one); the current reading at most twice a second; the
// status "online", with "offline" as the connection's last will. While the broker cannot be
// reached the bench goes on as before and the newest run waits, to be published once connected:
// the run is the whole state, so nothing else needs replaying.
//
// A login the broker refuses, and a publish it refuses (an ACL that does not let this user write
// this bench's topics), stop the sharing with the reason in error().
class BenchPublisher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCoalesceMs = 100;
    static constexpr int kReadingIntervalMs = 500;

    struct Settings
    {
        BrokerAddress address;
        BrokerLogin login;
        BenchIdentity bench;
    };
    enum class State { Stopped, Connecting, Connected, Unreachable, Failed };

    explicit BenchPublisher(QObject* parent = nullptr);
    ~BenchPublisher() override;

    // Checks the names and starts connecting; false with the reason in error() when a name or
    // the settings are refused (nothing touches the network then).
    bool start(const Settings& settings);
    // Says "offline" and disconnects.
    void stop();

    void setRun(const SharedRun& run);
    void setReading(const SharedReading& reading);

    State state() const { return m_state; }
    QString error() const { return m_error; }
    // Points recorded since the last run the broker took.
    int pointsWaiting() const;
    // The newest run and the status were taken by the broker, and nothing waits.
    bool delivered() const;
    // "Shared with 3B as bench-07 · connected", "… · broker unreachable · 12 points waiting",
    // or why it is not shared.
    QString statusText() const;

    MqttClient& client() { return m_client; }

Q_SIGNALS:
    void stateChanged();
    void deliveredChanged();
    // Sharing stopped on a refusal: the reason, for the user.
    void failed(const QString& reason);

private:
    void connected();
    void publishRun();
    void publishReading();
    void published(int messageId, int reasonCode, const QString& reason);
    void fail(const QString& reason);
    void setState(State state);

    MqttClient m_client;
    Settings m_settings;
    BenchTopics m_topics;
    State m_state = State::Stopped;
    QString m_error;

    std::optional<SharedRun> m_run;
    bool m_runDirty = false;
    int m_pointsTaken = 0; // of the last run acknowledged
    qint64 m_sequence = 0;
    int m_runMessage = 0; // the newest run's message id, until acknowledged
    int m_statusMessage = 0;
    QHash<int, int> m_runPoints; // run messages in flight → their points
    QTimer m_coalesce;

    std::optional<SharedReading> m_reading;
    QElapsedTimer m_readingSent;
    QTimer m_readingTimer;
};
