// SPDX-License-Identifier: MIT
#pragma once

#include "fileinputs.h"
#include "points.h"
#include "report.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON payloads of the class view, schema 1. Every payload is one JSON object with
// "schema": 1; a reader ignores the fields it does not know and refuses another schema.
inline constexpr int kPayloadSchema = 1;

struct BenchIdentity
{
    QString className;
    QString bench;
};

// One bench's titration as it shares it: the run with its analysis and the points left out,
// and the sample's inputs.
struct SharedRun
{
    QString source; // the file's name (never its folder), or what the points come from
    RunReport report;
    FileInputs inputs;
};

// titration/<class>/<bench>/run, retained: {"schema": 1, "class", "bench", "seq" (counts up for
// each message of the publisher), "sent" (ms since 1970, the bench's clock), "points": [[volume,
// pH], …] as recorded, "decimals": [[volume's, pH's], …] the decimals each was recorded with
// (empty when not known), "inputs": {"sample", "operator", "notes", "titrant_mol_per_l",
// "sample_ml", "ratio"} (numbers only when given), "analysis": the run's report as --report
// --json writes it (equivalence points with Gran's volume, half-equivalence, concentration,
// "left_out")}.
QByteArray runPayload(
    const BenchIdentity& bench, const SharedRun& run, qint64 sequence, qint64 sentMs);

// titration/<class>/<bench>/reading, QoS 0: {"schema": 1, "class", "bench", "ph" (null when
// there is none), "stability": "stable", "drifting", "unknown", "stale" or "not connected",
// "age_ms" (since the reading came), "sent"}.
struct SharedReading
{
    std::optional<double> ph;
    QString stability;
    qint64 ageMs = 0;
};
QByteArray readingPayload(const BenchIdentity& bench, const SharedReading& reading, qint64 sentMs);

// titration/<class>/<bench>/status, retained: {"schema": 1, "state": "online", "since"} while
// shared; {"schema": 1, "state": "offline"} as the last will, or with "since" when the bench
// stops sharing.
QByteArray statusPayload(bool online, std::optional<qint64> sinceMs);

// A run payload read back: the points as a table, the rows left out, the inputs.
struct ReceivedRun
{
    qint64 sequence = 0;
    qint64 sentMs = 0;
    QString source;
    PointTable table;
    QMap<int, QString> leftOut; // row → why
    // The points that break the titration's shape and that the bench leaves out as doubtful
    // (row → why); every other point is used.
    QMap<int, QString> doubtful;
    FileInputs inputs;
    QJsonObject analysis; // as the bench computed it
};
// Throws PointsFileError (with the reason) for a payload that is not schema 1 or not a run.
ReceivedRun parseRunPayload(const QByteArray& payload);

// The fields of a reading or status payload; none when it is not a schema 1 object.
std::optional<QJsonObject> parsePayloadObject(const QByteArray& payload);
