// SPDX-License-Identifier: MIT
#include "classreport.h"

#include "classstate.h"
#include "pointexclusion.h"
#include "report.h"
#include "titrationshape.h"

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

// Why a bench has no pages of its own.
QString noReportReason(const BenchState& bench)
{
    return bench.runError.isEmpty() ? QStringLiteral("no run shared yet") : bench.runError;
}

// The bench's report as the teacher's program analysed it, its doubtful points left out as well
// as the points the bench left out.
LabReportSource sourceOfBench(const BenchState& bench, const QDateTime& made)
{
    const RunReport& report = *bench.report;
    LabReportSource source;
    source.fileName = bench.run->source;
    source.made = made;
    source.inputs = bench.run->inputs;
    source.table = report.table;
    source.analysis = report.analysis;
    source.fit = report.fit;
    for (const DoubtfulPoint& point : report.doubtful)
        source.excluded.insert(
            rowOfPoint({}, point.index), point.why() + QStringLiteral(": ") + point.detail);
    for (const LeftOutPoint& point : report.leftOut)
        source.excluded.insert(point.row, point.reason);
    return source;
}

} // namespace

ClassReportPages classReportPages(const ClassState& state, const QDateTime& made)
{
    ClassReportPages pages;
    pages.title = QStringLiteral("Class %1").arg(state.className());
    pages.summaryTitle = QStringLiteral("Class %1: summary").arg(state.className());
    QStringList missing;
    for (const BenchState& bench : state.benches()) {
        if (!bench.report || !bench.run) {
            missing.append(QStringLiteral("  %1: %2").arg(bench.name, noReportReason(bench)));
            continue;
        }
        BenchReportPages benchPages { bench.name, sourceOfBench(bench, made), {} };
        try {
            benchPages.report = buildLabReport(benchPages.source);
        } catch (const ReportError& error) {
            missing.append(QStringLiteral("  %1: %2").arg(bench.name, error.message()));
            continue;
        }
        benchPages.report.title = bench.name + QStringLiteral(" — ") + benchPages.report.title;
        pages.benches.append(std::move(benchPages));
    }
    pages.summary = replicateSummaryText(classSummary(state)).split(u'\n', Qt::SkipEmptyParts);
    if (!missing.isEmpty()) {
        pages.summary.append(QStringLiteral("benches without a report"));
        pages.summary.append(missing);
    }
    return pages;
}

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
            out += QStringLiteral("  %1\n").arg(noReportReason(bench));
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
            line += ", \"error\": " + jsonString(noReportReason(bench)) + '}';
        out += line + '\n';
    }
    if (summary)
        out += replicateSummaryJson(classSummary(state)) + '\n';
    return out;
}
