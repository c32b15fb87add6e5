// SPDX-License-Identifier: MIT
#include "grandisplay.h"

#include "precision.h"

#include <cmath>

QStringList granLines(const Analysis& analysis, const VolumeFormat& volume)
{
    QStringList lines;
    const bool several = analysis.gran.size() > 1;
    for (qsizetype k = 0; k < analysis.gran.size(); ++k) {
        const std::optional<GranResult>& gran = analysis.gran.at(k);
        if (!gran)
            continue;
        const QString text
            = QStringLiteral("%1, r² %2").arg(volume(gran->volume), formatNumber(gran->r2, 4));
        lines.append(several ? QStringLiteral("%1: %2").arg(k + 1).arg(text) : text);
        if (!gran->warning.isEmpty())
            lines.append(gran->warning);
    }
    if (lines.isEmpty())
        lines.append(analysis.granNote.isEmpty() ? QStringLiteral("None") : analysis.granNote);
    return lines;
}

QString granFunctionText(GranRegion region, Direction direction)
{
    // Before the jump the buffer's [H⁺] (a weak acid's) or [OH⁻] (a weak base's) times the
    // volume added; after it the excess titrant's [OH⁻] or [H⁺] times the volume in the beaker.
    const bool hydrogen
        = (region == GranRegion::BeforeEquivalence) == (direction == Direction::Rising);
    const QString concentration
        = hydrogen ? QStringLiteral("10^(−pH)") : QStringLiteral("10^(pH − 14)");
    const QString volume = region == GranRegion::BeforeEquivalence ? QStringLiteral("V")
                                                                   : QStringLiteral("(V₀ + V)");
    return QStringLiteral("%1 × %2").arg(volume, concentration);
}

GranScale granScale(double largest)
{
    if (!(largest > 0) || !std::isfinite(largest))
        return {};
    const int exponent = static_cast<int>(std::floor(std::log10(largest)));
    if (exponent >= -2 && exponent <= 1)
        return {};
    static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString power;
    for (const QChar digit : QString::number(std::abs(exponent)))
        power += superscripts.at(digit.digitValue());
    return { std::pow(10.0, -exponent),
        QStringLiteral("10%1%2 mmol").arg(exponent < 0 ? QStringLiteral("⁻") : QString(), power) };
}
