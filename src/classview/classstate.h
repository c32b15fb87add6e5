// SPDX-License-Identifier: MIT
#pragma once

#include "payloads.h"
#include "report.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// One bench as the teacher's program knows it from the wire.
struct BenchState
{
    QString name;
    // The run shared, analysed here by the same rules as every other mode; none before the
    // bench shared one, or when its payload could not be read (runError says why).
    std::optional<ReceivedRun> run;
    std::optional<RunReport> report;
    QString runError;
    qint64 runReceivedMs = 0;
    // The last reading: {"ph", "stability", "age_ms", "sent"}; empty before any.
    QJsonObject reading;
    qint64 readingReceivedMs = 0;
    // "online", "offline", or empty before the bench's status came.
    QString status;
    qint64 statusSinceMs = 0; // the bench's "since", or when the change came here
};

// The class's benches from the messages of titration/<class>/+/+. Plain: fed by take(), so the
// state can be checked without a broker. A message for another class, an unknown kind or a name
// that is not valid is ignored; a payload of another schema is kept as the bench's runError.
class ClassState : public QObject
{
    Q_OBJECT

public:
    explicit ClassState(const QString& className, QObject* parent = nullptr);

    QString className() const { return m_className; }
    // The message of the topic, received at receivedMs (ms since 1970).
    void take(const QString& topic, const QByteArray& payload, qint64 receivedMs);
    // By name.
    const QMap<QString, BenchState>& benches() const { return m_benches; }

Q_SIGNALS:
    void benchChanged(const QString& bench);

private:
    QString m_className;
    QMap<QString, BenchState> m_benches;
};

// The run's report as the teacher's program computes it from the points, the rows left out and
// the inputs shared.
RunReport reportOfReceived(const ReceivedRun& run);
