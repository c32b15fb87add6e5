// SPDX-License-Identifier: MIT
#include "benchsummary.h"

#include "classreport.h"
#include "classstate.h"
#include "precision.h"
#include "replicates.h"

#include <QDateTime>

BenchSummary benchSummary(const BenchState& bench)
{
    BenchSummary summary;
    summary.name = bench.name;
    const QJsonValue ph = bench.reading.value(u"ph");
    summary.ph
        = ph.isDouble() ? QStringLiteral("pH ") + formatPh(ph.toDouble()) : QStringLiteral("pH –");
    summary.stability = bench.reading.isEmpty() ? QStringLiteral("no reading")
                                                : bench.reading.value(u"stability").toString();
    summary.online = bench.status == u"online";
    summary.status = bench.status.isEmpty() ? QStringLiteral("status unknown")
        : summary.online                    ? QStringLiteral("online")
                                            : QStringLiteral("offline since %1")
                               .arg(QDateTime::fromMSecsSinceEpoch(bench.statusSinceMs)
                                        .toString(QStringLiteral("HH:mm:ss")));
    if (!bench.report) {
        summary.equivalence
            = bench.runError.isEmpty() ? QStringLiteral("no run shared yet") : bench.runError;
        return summary;
    }
    const RunReport& report = *bench.report;
    summary.points = report.table.points;
    const QList<CurveMark>& marks = report.analysis.equivalencePoints;
    summary.equivalence = marks.isEmpty() ? QStringLiteral("no equivalence point yet")
                                          : volumeWithUnit(marks.constFirst().volume,
                                              report.table.volumeDecimals, report.table.volumeUnit);
    if (report.concentration)
        summary.concentration
            = formatConcentration(*report.concentration) + QStringLiteral(" mol/L");
    const qsizetype leftOut = report.leftOut.size();
    if (leftOut > 0)
        summary.doubtful = leftOut == 1 ? QStringLiteral("1 point left out")
                                        : QStringLiteral("%1 points left out").arg(leftOut);
    return summary;
}

QList<QStringList> classResultRows(const ClassState& state)
{
    QList<QStringList> rows;
    for (const BenchState& bench : state.benches()) {
        const BenchSummary summary = benchSummary(bench);
        rows.append({ summary.name, bench.report ? summary.equivalence : QString(),
            summary.concentration });
    }
    const ReplicateSummary summary = classSummary(state);
    const StatisticsText volume = equivalenceStatisticsText(summary);
    const StatisticsText concentration = concentrationStatisticsText(summary);
    rows.append({ QStringLiteral("Mean"), volume.mean, concentration.mean });
    rows.append(
        { QStringLiteral("SD"), volume.standardDeviation, concentration.standardDeviation });
    rows.append(
        { QStringLiteral("RSD (%)"), volume.relativePercent, concentration.relativePercent });
    return rows;
}
