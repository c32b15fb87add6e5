// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the logger sends to a meter that answers only when asked: a request and how often.
struct MeterRequest
{
    QString name; // as the Meter menu shows it
    QByteArray request;
    qint64 intervalMsecs = 1000;

    bool operator==(const MeterRequest&) const = default;
};

// The requests of meters whose manuals give them, each answered with a line the reading loop
// reads.
const QList<MeterRequest>& meterRequestPresets();

// The bytes of a request as the operator types it: text, with \r, \n, \t, \\ and \xHH for the
// bytes that cannot be typed. Empty with `error` set when it cannot be read (an unknown escape,
// a character outside Latin-1, nothing at all).
QByteArray requestBytes(const QString& typed, QString* error);
// The request written back as typed: control bytes and backslashes as escapes.
QString requestText(const QByteArray& bytes);

// When requests are due: at the first tick after start(), then each interval after the last one.
class RequestSchedule
{
public:
    void start() { m_last.reset(); }
    // Whether a request is due at nowMsecs; if so, it counts as sent.
    bool due(qint64 nowMsecs, qint64 intervalMsecs);

private:
    std::optional<qint64> m_last;
};
