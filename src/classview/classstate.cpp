// SPDX-License-Identifier: MIT
#include "classstate.h"

#include "classtopics.h"
#include "filerun.h"
#include "pointsfile.h"

ClassState::ClassState(const QString& className, QObject* parent)
    : QObject(parent)
    , m_className(className)
{
}

RunReport reportOfReceived(const ReceivedRun& run)
{
    // The bench's choice whole: its doubtful points left out, every other point used.
    return reportOfPoints(
        run.table, run.leftOut, run.inputs, otherPoints(run.table, { run.leftOut, run.doubtful }));
}

void ClassState::take(const QString& topic, const QByteArray& payload, qint64 receivedMs)
{
    const std::optional<TopicParts> parts = parseTopic(topic);
    if (!parts || parts->className != m_className)
        return;
    BenchState& bench = m_benches[parts->bench];
    bench.name = parts->bench;
    switch (parts->kind) {
    case TopicParts::Kind::Run:
        if (payload.isEmpty()) { // a retained run cleared on the broker
            bench.run.reset();
            bench.report.reset();
            bench.runError.clear();
            break;
        }
        try {
            ReceivedRun run = parseRunPayload(payload);
            // A retransmitted older message never hides a newer run.
            if (bench.run && run.sentMs < bench.run->sentMs && run.sequence < bench.run->sequence)
                return;
            bench.report = reportOfReceived(run);
            bench.run = std::move(run);
            bench.runError.clear();
        } catch (const PointsFileError& error) {
            bench.runError = error.message();
        } catch (const ReportError& error) {
            bench.runError = error.message();
        }
        bench.runReceivedMs = receivedMs;
        break;
    case TopicParts::Kind::Reading:
        if (const std::optional<QJsonObject> reading = parsePayloadObject(payload)) {
            bench.reading = *reading;
            bench.readingReceivedMs = receivedMs;
        }
        break;
    case TopicParts::Kind::Status:
        if (const std::optional<QJsonObject> status = parsePayloadObject(payload)) {
            const QString state = status->value(u"state").toString();
            if (state != u"online" && state != u"offline")
                return;
            if (state != bench.status || status->contains(u"since")) {
                bench.statusSinceMs = status->contains(u"since")
                    ? qint64(status->value(u"since").toDouble())
                    : receivedMs;
            }
            bench.status = state;
        }
        break;
    }
    Q_EMIT benchChanged(parts->bench);
}
