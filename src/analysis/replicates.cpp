// SPDX-License-Identifier: MIT
#include "replicates.h"

#include "filename.h"
#include "precision.h"
#include "report.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kResultFigures = 4; // as a single result is shown
constexpr int kSpreadFigures = 2;
constexpr int kRelativeDecimals = 2;

StatisticsText statisticsText(const Statistics& statistics, int meanDecimals)
{
    StatisticsText out;
    if (!statistics.mean)
        return out;
    out.mean = formatNumber(*statistics.mean, meanDecimals);
    if (statistics.standardDeviation) {
        const double sd = *statistics.standardDeviation;
        out.standardDeviation = formatNumber(sd, decimalsFor(sd, kSpreadFigures, meanDecimals));
    }
    if (statistics.relativePercent)
        out.relativePercent = formatNumber(*statistics.relativePercent, kRelativeDecimals);
    return out;
}

// "count 3, mean 25.03 mL, SD 0.035 mL, RSD 0.14 %"
QString statisticsLine(
    const Statistics& statistics, const StatisticsText& text, const QString& unit)
{
    QString line = QStringLiteral("count %1").arg(statistics.count);
    if (text.mean.isEmpty())
        return line;
    line += QStringLiteral(", mean %1 %2").arg(text.mean, unit);
    if (text.standardDeviation.isEmpty())
        return line + QStringLiteral(", no standard deviation from a single run");
    line += QStringLiteral(", SD %1 %2").arg(text.standardDeviation, unit);
    if (!text.relativePercent.isEmpty())
        line += QStringLiteral(", RSD %1 %").arg(text.relativePercent);
    return line;
}

QByteArray statisticsJson(
    const Statistics& statistics, const StatisticsText& text, const char* unit)
{
    QByteArray out = QByteArray("{\"unit\": \"") + unit
        + "\", \"count\": " + QByteArray::number(statistics.count);
    if (!text.mean.isEmpty())
        out += ", \"mean\": " + text.mean.toLatin1();
    if (!text.standardDeviation.isEmpty())
        out += ", \"sd\": " + text.standardDeviation.toLatin1();
    if (!text.relativePercent.isEmpty())
        out += ", \"rsd_percent\": " + text.relativePercent.toLatin1();
    return out + '}';
}

} // namespace

ReplicateRun replicateRun(const QString& file, const QString& run, const Analysis& analysis,
    const VolumeUnit& unit, int volumeDecimals, std::optional<double> concentration)
{
    ReplicateRun out { file, run, {}, -1, concentration };
    if (!analysis.equivalencePoints.isEmpty())
        out.equivalenceMl = unit.toMillilitres(analysis.equivalencePoints.constFirst().volume);
    out.volumeDecimalsMl = millilitreDecimals(volumeDecimals, unit);
    return out;
}

int millilitreDecimals(int decimals, const VolumeUnit& unit)
{
    if (decimals < 0 || !(unit.millilitres > 0))
        return -1;
    return std::max(0, decimals - int(std::lround(std::log10(unit.millilitres))));
}

ReplicateSummary summariseReplicates(const QList<ReplicateRun>& runs, bool withConcentration)
{
    ReplicateSummary summary;
    summary.runs = runs.size();
    QList<double> volumes;
    QList<double> concentrations;
    for (const ReplicateRun& run : runs) {
        if (!run.equivalenceMl) {
            summary.withoutEquivalence.append(run);
            continue;
        }
        volumes.append(*run.equivalenceMl);
        summary.volumeDecimalsMl = std::max(summary.volumeDecimalsMl, run.volumeDecimalsMl);
        if (run.concentration)
            concentrations.append(*run.concentration);
    }
    summary.equivalenceMl = statisticsOf(volumes);
    if (withConcentration)
        summary.concentration = statisticsOf(concentrations);
    return summary;
}

StatisticsText equivalenceStatisticsText(const ReplicateSummary& summary)
{
    const Statistics& statistics = summary.equivalenceMl;
    return statisticsText(statistics,
        decimalsFor(statistics.mean.value_or(0), kResultFigures, summary.volumeDecimalsMl));
}

StatisticsText concentrationStatisticsText(const ReplicateSummary& summary)
{
    if (!summary.concentration)
        return {};
    const Statistics& statistics = *summary.concentration;
    return statisticsText(statistics, concentrationDecimals(statistics.mean.value_or(0)));
}

QString replicateName(const ReplicateRun& run)
{
    QString name = printableFileName(run.file);
    if (!run.run.isEmpty())
        name += QStringLiteral(": ") + printableFileName(run.run);
    return name;
}

QString replicateSummaryText(const ReplicateSummary& summary)
{
    QString out = summary.runs == 1 ? QStringLiteral("summary of 1 run\n")
                                    : QStringLiteral("summary of %1 runs\n").arg(summary.runs);
    out += QStringLiteral("  first equivalence volume: %1\n")
               .arg(statisticsLine(summary.equivalenceMl, equivalenceStatisticsText(summary),
                   QStringLiteral("mL")));
    if (summary.concentration) {
        out += QStringLiteral("  concentration: %1\n")
                   .arg(statisticsLine(*summary.concentration, concentrationStatisticsText(summary),
                       QStringLiteral("mol/L")));
    }
    if (!summary.withoutEquivalence.isEmpty()) {
        QStringList names;
        for (const ReplicateRun& run : summary.withoutEquivalence)
            names.append(replicateName(run));
        out += QStringLiteral("  left out, without an equivalence point: %1\n")
                   .arg(names.join(QStringLiteral(", ")));
    }
    if (summary.filesFailed > 0) {
        out += summary.filesFailed == 1
            ? QStringLiteral("  1 file could not be analysed\n")
            : QStringLiteral("  %1 files could not be analysed\n").arg(summary.filesFailed);
    }
    return out;
}

QByteArray replicateSummaryJson(const ReplicateSummary& summary)
{
    QByteArray left = "[";
    for (const ReplicateRun& run : summary.withoutEquivalence) {
        if (left.size() > 1)
            left += ", ";
        left += "{\"file\": " + jsonString(unicodeFileName(run.file));
        if (!run.run.isEmpty())
            left += ", \"run\": " + jsonString(run.run);
        left += '}';
    }
    left += ']';

    QByteArray out = "{\"summary\": {\"runs\": " + QByteArray::number(summary.runs);
    out += ", \"files_failed\": " + QByteArray::number(summary.filesFailed);
    out += ", \"without_equivalence\": " + left;
    out += ", \"equivalence_volume\": "
        + statisticsJson(summary.equivalenceMl, equivalenceStatisticsText(summary), "mL");
    if (summary.concentration) {
        out += ", \"concentration\": "
            + statisticsJson(*summary.concentration, concentrationStatisticsText(summary), "mol/L");
    }
    return out + "}}";
}
