// SPDX-License-Identifier: MIT
#include "fitreport.h"

#include "precision.h"

#include <cmath>

namespace {

constexpr int kPkaDecimals = 2;
constexpr int kRmsDecimals = 3;

// The decimals formatVolume writes the value with.
int volumeDecimals(double value, int dataDecimals)
{
    const QString text = formatVolume(value, dataDecimals);
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

QString volumeText(const Estimate& e, int dataDecimals)
{
    const int decimals = volumeDecimals(e.value, dataDecimals);
    return formatVolume(e.value, dataDecimals) + QStringLiteral(" ± ")
        + formatNumber((e.high - e.low) / 2, decimals);
}

// Two decimals, three where the interval is narrower than ±0.005.
QString pkaText(const Estimate& e)
{
    const double half = (e.high - e.low) / 2;
    const int decimals = half < 0.005 ? kPkaDecimals + 1 : kPkaDecimals;
    return formatNumber(e.value, decimals) + QStringLiteral(" ± ") + formatNumber(half, decimals);
}

QByteArray estimateJson(const QString& value, const QString& low, const QString& high)
{
    return "{\"value\": " + value.toLatin1() + ", \"ci95\": [" + low.toLatin1() + ", "
        + high.toLatin1() + "]}";
}

} // namespace

QStringList fitLines(const FitOutcome& outcome, const PointTable& table)
{
    if (!outcome.fit)
        return { QStringLiteral("fit: ") + outcome.refusal };
    const CurveFit& fit = *outcome.fit;
    const QString& unit = table.volumeUnit.text;
    QStringList volumes;
    for (const Estimate& e : fit.equivalenceVolumes)
        volumes.append(volumeText(e, table.volumeDecimals));
    QStringList pKa;
    for (const Estimate& e : fit.pKa)
        pKa.append(pkaText(e));
    QString line = QStringLiteral("fit: ");
    line += volumes.isEmpty()
        ? QStringLiteral("no equivalence volume within the recording")
        : QStringLiteral("Veq %1 %2").arg(volumes.join(QStringLiteral(", ")), unit);
    if (!pKa.isEmpty())
        line += QStringLiteral(", pKa ") + pKa.join(QStringLiteral(", "));
    line += QStringLiteral(" (%1, RMS %2 pH)")
                .arg(fit.model.name(), formatNumber(fit.rmsPh, kRmsDecimals));
    QStringList lines { line };
    if (fit.fittedPoints < fit.curvePoints)
        lines.append(QStringLiteral("fit takes %1 of the curve's %2 points, evenly spread (its "
                                    "intervals are those of the points taken)")
                         .arg(fit.fittedPoints)
                         .arg(fit.curvePoints));
    if (fit.titrantMolPerL)
        lines.append(QStringLiteral("fit titrant: %1 mol/L (not given; 95 %: %2 to %3)")
                         .arg(formatConcentration(fit.titrantMolPerL->value),
                             formatConcentration(fit.titrantMolPerL->low),
                             formatConcentration(fit.titrantMolPerL->high)));
    if (fit.concentration)
        lines.append(QStringLiteral("fit concentration: %1 mol/L")
                         .arg(formatConcentration(*fit.concentration)));
    if (fit.sampleAssumed) {
        QString assumed
            = QStringLiteral("fit assumes a sample of %1 (not given), as much as the titrant "
                             "recorded: from half to twice that, the equivalence volumes move by "
                             "up to %2 %3")
                  .arg(volumeWithUnit(fit.sampleVolume, table.volumeDecimals, table.volumeUnit),
                      formatNumber(fit.dilutionVolumeShift,
                          volumeDecimals(fit.sampleVolume, table.volumeDecimals) + 1),
                      unit);
        if (!fit.pKa.isEmpty())
            assumed += QStringLiteral(" and the pKa by up to %1")
                           .arg(formatNumber(fit.dilutionPkaShift, kPkaDecimals + 1));
        lines.append(assumed);
    }
    return lines;
}

QByteArray fitJson(const FitOutcome& outcome, const PointTable& table)
{
    if (!outcome.fit)
        return {};
    const CurveFit& fit = *outcome.fit;
    const int decimals = table.volumeDecimals;
    QByteArray volumes = "[";
    for (const Estimate& e : fit.equivalenceVolumes) {
        if (volumes.size() > 1)
            volumes += ", ";
        volumes += estimateJson(formatVolume(e.value, decimals), formatVolume(e.low, decimals + 1),
            formatVolume(e.high, decimals + 1));
    }
    QByteArray pKa = "[";
    for (const Estimate& e : fit.pKa) {
        if (pKa.size() > 1)
            pKa += ", ";
        pKa += estimateJson(formatNumber(e.value, kPkaDecimals + 1),
            formatNumber(e.low, kPkaDecimals + 1), formatNumber(e.high, kPkaDecimals + 1));
    }
    QByteArray out = "{\"model\": \"" + fit.model.name().toLatin1() + '"';
    out += ", \"equivalence_volumes\": " + volumes + ']';
    out += ", \"pka\": " + pKa + ']';
    if (fit.concentration)
        out += ", \"concentration\": " + formatConcentration(*fit.concentration).toLatin1();
    out += ", \"rms_ph\": " + formatNumber(fit.rmsPh, kRmsDecimals + 1).toLatin1();
    if (fit.fittedPoints < fit.curvePoints)
        out += ", \"points_fitted\": " + QByteArray::number(fit.fittedPoints);
    if (fit.titrantMolPerL)
        out += ", \"titrant\": "
            + estimateJson(formatConcentration(fit.titrantMolPerL->value),
                formatConcentration(fit.titrantMolPerL->low),
                formatConcentration(fit.titrantMolPerL->high));
    if (fit.sampleAssumed)
        out += ", \"assumed_sample\": " + formatVolume(fit.sampleVolume, decimals).toLatin1()
            + ", \"dilution_shift\": {\"volume\": "
            + formatNumber(fit.dilutionVolumeShift, volumeDecimals(fit.sampleVolume, decimals) + 1)
                  .toLatin1()
            + ", \"pka\": " + formatNumber(fit.dilutionPkaShift, kPkaDecimals + 1).toLatin1() + '}';
    return out + '}';
}
