// SPDX-License-Identifier: MIT
#include "runsdisplay.h"

#include <array>

QColor runColour(qsizetype index)
{
    // Tableau 10 without the orange, red and green of the derivative and the marks.
    static const std::array<QColor, 7> colours { QColor(31, 119, 180), QColor(148, 103, 189),
        QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
        QColor(23, 190, 207) };
    return colours.at(size_t(index) % colours.size());
}

QString runName(const QList<Run>& runs, qsizetype index)
{
    const QString& name = runs.at(index).name;
    return name.isEmpty() ? QStringLiteral("Run %1").arg(index + 1) : name;
}

QString rowsWithoutVolumeText(int rows)
{
    if (rows <= 0)
        return {};
    return rows == 1 ? QStringLiteral("1 row without a volume")
                     : QStringLiteral("%1 rows without a volume").arg(rows);
}

QString pointsSummary(const QList<Run>& runs, const QString& source)
{
    qsizetype points = 0;
    for (const Run& run : runs)
        points += run.table.points.size();
    const QString counted
        = points == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(points);
    if (runs.size() <= 1)
        return QStringLiteral("%1 from %2").arg(counted, source);
    return QStringLiteral("%1 runs, %2 from %3").arg(runs.size()).arg(counted, source);
}
