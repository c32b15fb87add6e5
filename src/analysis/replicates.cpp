// SPDX-License-Identifier: MIT
#include "replicates.h"

#include "filename.h"
#include "precision.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

std::optional<double> grubbsCritical(qsizetype n)
{
    // Two-sided, α = 0.05 (ASTM E178, table 1), for n = 3 … 30.
    static constexpr double kCritical[] = { 1.155, 1.481, 1.715, 1.887, 2.020, 2.126, 2.215, 2.290,
        2.355, 2.412, 2.462, 2.507, 2.549, 2.585, 2.620, 2.651, 2.681, 2.709, 2.733, 2.758, 2.781,
        2.802, 2.822, 2.841, 2.859, 2.876, 2.893, 2.908 };
    if (n < 3 || n >= 3 + qsizetype(std::size(kCritical)))
        return std::nullopt;
    return kCritical[n - 3];
}

std::optional<GrubbsOutlier> grubbsOutlier(const QList<double>& values)
{
    const std::optional<double> critical = grubbsCritical(values.size());
    const Statistics statistics = statisticsOf(values);
    if (!critical || !statistics.mean || !statistics.standardDeviation
        || !(*statistics.standardDeviation > 0))
        return std::nullopt;
    GrubbsOutlier out { 0, 0, values.size() };
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double g = std::abs(values[i] - *statistics.mean) / *statistics.standardDeviation;
        if (g > out.g)
            out = { i, g, values.size() };
    }
    if (!(out.g > *critical))
        return std::nullopt;
    return out;
}

ReplicateSummary summariseReplicates(const QList<ReplicateRun>& runs, bool withConcentration)
{
    ReplicateSummary summary;
    summary.runs = runs.size();
    QList<double> all;
    for (const ReplicateRun& run : runs) {
        if (!run.equivalenceMl) {
            summary.withoutEquivalence.append(run);
            continue;
        }
        summary.measured.append(run);
        all.append(*run.equivalenceMl);
    }
    const std::optional<GrubbsOutlier> outlier = grubbsOutlier(all);
    if (outlier) {
        summary.outlier = summary.measured[outlier->index];
        summary.outlierG = outlier->g;
        summary.outlierN = outlier->n;
    }
    QList<double> volumes;
    QList<double> concentrations;
    for (qsizetype i = 0; i < summary.measured.size(); ++i) {
        const ReplicateRun& run = summary.measured[i];
        if (outlier && outlier->index == i)
            continue;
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
    for (const ReplicateRun& run : summary.measured) {
        out += QStringLiteral("  %1: %2 mL")
                   .arg(replicateName(run),
                       formatNumber(*run.equivalenceMl,
                           decimalsFor(*run.equivalenceMl, kResultFigures, run.volumeDecimalsMl)));
        if (run.concentration)
            out += QStringLiteral(", %1 mol/L").arg(formatConcentration(*run.concentration));
        out += u'\n';
    }
    if (summary.outlier) {
        const ReplicateRun& run = *summary.outlier;
        out += QStringLiteral("  outlier (Grubbs, G = %1, n = %2): %3 %4 mL, left out of the "
                              "statistics\n")
                   .arg(formatNumber(summary.outlierG, 2))
                   .arg(summary.outlierN)
                   .arg(replicateName(run),
                       formatNumber(*run.equivalenceMl,
                           decimalsFor(*run.equivalenceMl, kResultFigures, run.volumeDecimalsMl)));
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
    QByteArray outliers = "[";
    if (summary.outlier) {
        const ReplicateRun& run = *summary.outlier;
        outliers += "{\"file\": " + jsonString(unicodeFileName(run.file));
        if (!run.run.isEmpty())
            outliers += ", \"run\": " + jsonString(run.run);
        outliers += ", \"volume\": "
            + formatNumber(*run.equivalenceMl,
                decimalsFor(*run.equivalenceMl, kResultFigures, run.volumeDecimalsMl))
                  .toLatin1()
            + ", \"g\": " + formatNumber(summary.outlierG, 2).toLatin1() + '}';
    }
    out += ", \"outliers\": " + outliers + ']';
    out += ", \"equivalence_volume\": "
        + statisticsJson(summary.equivalenceMl, equivalenceStatisticsText(summary), "mL");
    if (summary.concentration) {
        out += ", \"concentration\": "
            + statisticsJson(*summary.concentration, concentrationStatisticsText(summary), "mol/L");
    }
    return out + "}}";
}
