// SPDX-License-Identifier: MIT
#include "pointexclusion.h"

void PointExclusion::setLeftOutByDefault(const QSet<int>& rows)
{
    m_defaults = rows;
}

bool PointExclusion::isExcluded(int row) const
{
    const auto choice = m_choices.constFind(row);
    return choice != m_choices.cend() ? *choice : m_defaults.contains(row);
}

void PointExclusion::setExcluded(int row, bool excluded)
{
    if (isExcluded(row) == excluded)
        return;
    const auto choice = m_choices.constFind(row);
    const bool hadChoice = choice != m_choices.cend();
    m_undo.append({ row, hadChoice, hadChoice && *choice });
    m_choices.insert(row, excluded);
}

bool PointExclusion::undo()
{
    if (m_undo.isEmpty())
        return false;
    const Change change = m_undo.takeLast();
    if (change.hadChoice)
        m_choices.insert(change.row, change.excluded);
    else
        m_choices.remove(change.row);
    return true;
}

void PointExclusion::clear()
{
    m_defaults.clear();
    m_choices.clear();
    m_undo.clear();
}

QList<int> PointExclusion::excludedRows(const QList<int>& rows) const
{
    QList<int> excluded;
    for (const int row : rows) {
        if (isExcluded(row))
            excluded.append(row);
    }
    return excluded;
}

int rowOfPoint(const QList<int>& rows, qsizetype index)
{
    return index < rows.size() ? rows.at(index) : int(index + 1);
}

QList<Point> usedPoints(
    const QList<Point>& points, const QList<int>& rows, const PointExclusion& exclusion)
{
    QList<Point> used;
    used.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!exclusion.isExcluded(rowOfPoint(rows, i)))
            used.append(points.at(i));
    }
    return used;
}
