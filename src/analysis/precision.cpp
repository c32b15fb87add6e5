// SPDX-License-Identifier: MIT
#include "precision.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxDecimals = 12;
constexpr int kVolumeFigures = 4;
constexpr int kPhDecimals = 2;

} // namespace

QString formatNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero is shown as zero, never as "-0.00".
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1);
    return text;
}

int decimalsFor(double value, int figures, int minDecimals)
{
    int decimals = std::max(minDecimals, 0);
    if (value != 0 && std::isfinite(value)) {
        const int magnitude = int(std::floor(std::log10(std::abs(value))));
        decimals = std::max(decimals, figures - 1 - magnitude);
    }
    return std::min(decimals, kMaxDecimals);
}

QString formatVolume(double volume, int dataDecimals)
{
    return formatNumber(volume, decimalsFor(volume, kVolumeFigures, dataDecimals));
}

QString volumeWithUnit(double volume, int dataDecimals, const VolumeUnit& unit)
{
    return formatVolume(volume, dataDecimals) + u' ' + unit.text;
}

QString formatPh(double ph, int dataDecimals)
{
    return formatNumber(ph, dataDecimals < 0 ? kPhDecimals : std::min(dataDecimals, kPhDecimals));
}

int concentrationDecimals(double molPerL)
{
    if (molPerL == 0 || !std::isfinite(molPerL))
        return kVolumeFigures;
    int decimals = decimalsFor(molPerL, kVolumeFigures);
    const double scale = std::pow(10.0, decimals);
    const double magnitude = std::floor(std::log10(std::abs(molPerL)));
    if (decimals > 0
        && std::round(std::abs(molPerL) * scale) / scale >= std::pow(10.0, magnitude + 1))
        --decimals;
    return decimals;
}

QString formatConcentration(double molPerL)
{
    return formatNumber(molPerL, concentrationDecimals(molPerL));
}

QString formatRecorded(double value, int decimals)
{
    if (value == 0)
        value = 0; // no "-0"
    // The shortest digits that read back as the value, then the zeros typed after them: with at
    // most 15 significant digits typed, this is the text as typed.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype present = point < 0 ? 0 : text.size() - point - 1;
    if (decimals > present) {
        if (point < 0)
            text += u'.';
        text += QString(decimals - present, u'0');
    }
    return text;
}
