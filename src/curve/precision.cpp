// SPDX-License-Identifier: MIT
#include "precision.h"

#include "report.h"

VolumeFormat volumeFormat(const PointTable& table)
{
    Q_UNUSED(table);
    return [](double volume) { return formatNumber(volume); };
}

QString markText(const CurveMark& mark, const PointTable& table)
{
    return QStringLiteral("%1 mL, pH %2")
        .arg(volumeFormat(table)(mark.volume), formatNumber(mark.ph));
}
