// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "statistics.h"
#include "volumeunit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Replicate titrations compared: the first equivalence volume and the concentration of each,
// with their count, mean, standard deviation and relative standard deviation.

// What one titration gives the comparison.
struct ReplicateRun
{
    QString file; // as the user named it
    QString run; // the run's name in its file; empty for a file with one titration
    // The first equivalence volume in millilitres, whatever the file's unit; none without one.
    std::optional<double> equivalenceMl;
    // The decimals the volumes were typed with, as millilitres (-1 when unknown).
    int volumeDecimalsMl = -1;
    std::optional<double> concentration; // mol/L
};

// The decimals that volumes typed with `decimals` decimals in `unit` have in millilitres: a step
// of one in the last decimal is as fine, 0.00001 L is 0.01 mL. -1 when unknown.
int millilitreDecimals(int decimals, const VolumeUnit& unit);

// The run's part of the comparison from its analysis of volumes in `unit` typed with
// volumeDecimals decimals.
ReplicateRun replicateRun(const QString& file, const QString& run, const Analysis& analysis,
    const VolumeUnit& unit, int volumeDecimals, std::optional<double> concentration);

// Grubbs' test for one outlier, two-sided at α = 0.05: the value furthest from the mean is an
// outlier when G = |value − mean| / SD exceeds the published critical value for n values (n from
// 3 to 30; none beyond the table).
struct GrubbsOutlier
{
    qsizetype index = 0; // among the values
    double g = 0;
    qsizetype n = 0;
};
std::optional<double> grubbsCritical(qsizetype n);
std::optional<GrubbsOutlier> grubbsOutlier(const QList<double>& values);

struct ReplicateSummary
{
    qsizetype runs = 0;
    // The runs with an equivalence point, in order, each listed with its values.
    QList<ReplicateRun> measured;
    // The run Grubbs' test rejects, left out of the statistics.
    std::optional<ReplicateRun> outlier;
    double outlierG = 0;
    qsizetype outlierN = 0;
    // The runs without an equivalence point: counted in `runs`, left out of the statistics.
    QList<ReplicateRun> withoutEquivalence;
    Statistics equivalenceMl;
    int volumeDecimalsMl = -1; // the most any run was typed with
    // Of the runs that have a concentration; none when no concentration was asked for.
    std::optional<Statistics> concentration;
    int filesFailed = 0; // files given that gave no run, not counted in `runs`
};

// The runs compared; withConcentration when the concentration's inputs were given.
ReplicateSummary summariseReplicates(const QList<ReplicateRun>& runs, bool withConcentration);

// Statistics as numbers are written: "." decimals, no unit, empty where there is none. The mean
// with the precision of a single result, the standard deviation to at least two significant
// figures and the mean's decimals, the relative standard deviation (%) to two decimals.
struct StatisticsText
{
    QString mean;
    QString standardDeviation;
    QString relativePercent;
};
StatisticsText equivalenceStatisticsText(const ReplicateSummary& summary);
StatisticsText concentrationStatisticsText(const ReplicateSummary& summary);

// The run as the summary names it: "a.csv", "a.csv: Run 2", control characters escaped.
QString replicateName(const ReplicateRun& run);

// The summary as the last block of the text report ("summary of 3 runs", then one line for
// each quantity and what was left out).
QString replicateSummaryText(const ReplicateSummary& summary);

// The summary as one line of JSON (no line end): {"summary": {...}}, finite numbers only.
QByteArray replicateSummaryJson(const ReplicateSummary& summary);
