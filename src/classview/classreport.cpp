// SPDX-License-Identifier: MIT
#include "classreport.h"

#include "classstate.h"
#include "report.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

QString statusText(const BenchState& bench)
{
    if (bench.status.isEmpty())
        return QStringLiteral("status unknown");
    return bench.status + QStringLiteral(" since ")
        + QDateTime::fromMSecsSinceEpoch(bench.statusSinceMs).toString(Qt::ISODate);
}

} // namespace

ReplicateSummary classSummary(const ClassState& state)
{
    QList<ReplicateRun> runs;
    bool concentration = false;
    for (const BenchState& bench : state.benches()) {
        if (!bench.report)
            continue;
        const RunReport& report = *bench.report;
        concentration = concentration || report.concentration.has_value();
        runs.append(replicateRun(bench.name, QString(), report.analysis, report.table.volumeUnit,
            report.table.volumeDecimals, report.concentration));
    }
    return summariseReplicates(runs, concentration);
}

QString classReportText(const ClassState& state, bool summary)
{
    QString out;
    for (const BenchState& bench : state.benches()) {
        if (!out.isEmpty())
            out += u'\n';
        out += QStringLiteral("bench %1: %2\n").arg(bench.name, statusText(bench));
        if (bench.report)
            out += reportText(bench.run->source, *bench.report);
        else
            out += QStringLiteral("  %1\n").arg(
                bench.runError.isEmpty() ? QStringLiteral("no run shared yet") : bench.runError);
    }
    if (state.benches().isEmpty())
        out += QStringLiteral("no bench of class %1 on the broker\n").arg(state.className());
    if (summary)
        out += u'\n' + replicateSummaryText(classSummary(state));
    return out;
}

QByteArray classReportJson(const ClassState& state, bool summary)
{
    QByteArray out;
    for (const BenchState& bench : state.benches()) {
        QByteArray line = "{\"bench\": " + jsonString(bench.name) + ", \"status\": "
            + (bench.status.isEmpty() ? QByteArray("null") : jsonString(bench.status));
        if (!bench.status.isEmpty())
            line += ", \"since\": " + QByteArray::number(bench.statusSinceMs);
        if (!bench.reading.isEmpty())
            line += ", \"reading\": " + QJsonDocument(bench.reading).toJson(QJsonDocument::Compact);
        if (bench.report)
            line += ", " + reportJson(bench.run->source, *bench.report).mid(1);
        else
            line += ", \"error\": "
                + jsonString(
                    bench.runError.isEmpty() ? QStringLiteral("no run shared yet") : bench.runError)
                + '}';
        out += line + '\n';
    }
    if (summary)
        out += replicateSummaryJson(classSummary(state)) + '\n';
    return out;
}
