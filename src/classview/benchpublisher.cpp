// SPDX-License-Identifier: MIT
#include "benchpublisher.h"

#include <QDateTime>

#include <algorithm>

BenchPublisher::BenchPublisher(QObject* parent)
    : QObject(parent)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(kCoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &BenchPublisher::publishRun);
    m_readingTimer.setSingleShot(true);
    connect(&m_readingTimer, &QTimer::timeout, this, &BenchPublisher::publishReading);
    connect(&m_client, &MqttClient::connected, this, &BenchPublisher::connected);
    connect(&m_client, &MqttClient::disconnected, this, [this] {
        m_runPoints.clear();
        m_runMessage = 0;
        m_statusMessage = 0;
        setState(State::Unreachable);
    });
    connect(&m_client, &MqttClient::refused, this, &BenchPublisher::fail);
    connect(&m_client, &MqttClient::published, this, &BenchPublisher::published);
}

BenchPublisher::~BenchPublisher()
{
    stop();
}

bool BenchPublisher::start(const Settings& settings)
{
    stop();
    for (const auto& [name, what] : { std::pair { settings.bench.className, u"class" },
             std::pair { settings.bench.bench, u"bench" } }) {
        const QString problem = nameProblem(name, QString::fromUtf16(what));
        if (!problem.isEmpty()) {
            m_error = problem;
            return false;
        }
    }
    m_settings = settings;
    m_topics = benchTopics(settings.bench.className, settings.bench.bench);
    m_error.clear();
    m_pointsTaken = 0;
    // Before the client starts: a broker refusing at once makes it unreachable from within.
    setState(State::Connecting);
    if (!m_client.start(settings.address, settings.login,
            MqttClient::Will { m_topics.status, statusPayload(false, std::nullopt) })) {
        m_error = m_client.error();
        setState(State::Stopped);
        return false;
    }
    return true;
}

void BenchPublisher::stop()
{
    if (m_state == State::Stopped)
        return;
    // A clean end sends no will: say so ourselves.
    m_client.publish(
        m_topics.status, statusPayload(false, QDateTime::currentMSecsSinceEpoch()), 1, true);
    m_client.stop();
    m_coalesce.stop();
    m_readingTimer.stop();
    m_runPoints.clear();
    m_runMessage = 0;
    m_statusMessage = 0;
    setState(State::Stopped);
}

void BenchPublisher::setRun(const SharedRun& run)
{
    m_run = run;
    m_runDirty = true;
    if (m_state == State::Connected && !m_coalesce.isActive())
        m_coalesce.start();
    Q_EMIT stateChanged(); // the points waiting
}

void BenchPublisher::setReading(const SharedReading& reading)
{
    m_reading = reading;
    if (m_state != State::Connected || m_readingTimer.isActive())
        return;
    const qint64 since = m_readingSent.isValid() ? m_readingSent.elapsed() : kReadingIntervalMs;
    if (since >= kReadingIntervalMs)
        publishReading();
    else
        m_readingTimer.start(int(kReadingIntervalMs - since));
}

void BenchPublisher::connected()
{
    setState(State::Connected);
    m_statusMessage = m_client.publish(
        m_topics.status, statusPayload(true, QDateTime::currentMSecsSinceEpoch()), 1, true);
    // Whatever the broker held may be gone (a restart without persistence): the run again.
    if (m_run) {
        m_runDirty = true;
        publishRun();
    }
    Q_EMIT deliveredChanged();
}

void BenchPublisher::publishRun()
{
    if (!m_run || !m_runDirty || m_state != State::Connected)
        return;
    const QByteArray payload
        = runPayload(m_settings.bench, *m_run, ++m_sequence, QDateTime::currentMSecsSinceEpoch());
    const int message = m_client.publish(m_topics.run, payload, 1, true);
    if (message == 0)
        return; // lost meanwhile: published again once connected
    m_runDirty = false;
    m_runMessage = message;
    m_runPoints.insert(message, int(m_run->report.table.points.size()));
    Q_EMIT deliveredChanged();
}

void BenchPublisher::publishReading()
{
    if (!m_reading || m_state != State::Connected)
        return;
    m_client.publish(m_topics.reading,
        readingPayload(m_settings.bench, *m_reading, QDateTime::currentMSecsSinceEpoch()), 0,
        false);
    m_readingSent.start();
    m_reading.reset();
}

void BenchPublisher::published(int messageId, int reasonCode, const QString& reason)
{
    const bool run = m_runPoints.contains(messageId);
    if (!run && messageId != m_statusMessage)
        return; // a reading
    if (reasonCode >= 0x80) {
        fail(QStringLiteral("the broker refused %1: %2 (the broker's ACL must let user '%3' "
                            "write it: a bench writes only under its own name)")
                 .arg(run ? m_topics.run : m_topics.status, reason, m_settings.login.user));
        return;
    }
    if (run)
        m_pointsTaken = m_runPoints.take(messageId);
    if (messageId == m_runMessage)
        m_runMessage = 0;
    if (messageId == m_statusMessage)
        m_statusMessage = 0;
    Q_EMIT stateChanged();
    Q_EMIT deliveredChanged();
}

void BenchPublisher::fail(const QString& reason)
{
    m_error = reason;
    m_client.stop();
    m_coalesce.stop();
    m_readingTimer.stop();
    setState(State::Failed);
    Q_EMIT failed(reason);
}

void BenchPublisher::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

int BenchPublisher::pointsWaiting() const
{
    const int points = m_run ? int(m_run->report.table.points.size()) : 0;
    return std::max(0, points - m_pointsTaken);
}

bool BenchPublisher::delivered() const
{
    return m_state == State::Connected && !m_runDirty && m_runMessage == 0 && m_statusMessage == 0;
}

QString BenchPublisher::statusText() const
{
    const QString shared = QStringLiteral("Shared with %1 as %2")
                               .arg(m_settings.bench.className, m_settings.bench.bench);
    const int waiting = pointsWaiting();
    const QString points = waiting == 0 ? QString()
        : waiting == 1                  ? QStringLiteral(" · 1 point waiting")
                                        : QStringLiteral(" · %1 points waiting").arg(waiting);
    switch (m_state) {
    case State::Stopped:
        return QStringLiteral("Not shared");
    case State::Connecting:
        return shared + QStringLiteral(" · connecting to %1").arg(m_settings.address.text())
            + points;
    case State::Connected:
        return shared + QStringLiteral(" · connected") + points;
    case State::Unreachable:
        return shared + QStringLiteral(" · broker unreachable") + points;
    case State::Failed:
        return QStringLiteral("Not shared: %1").arg(m_error);
    }
    return {};
}
