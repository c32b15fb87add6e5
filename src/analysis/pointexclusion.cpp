// SPDX-License-Identifier: MIT
#include "pointexclusion.h"

#include <algorithm>

void PointExclusion::setLeftOutByDefault(const QSet<int>& rows, int run)
{
    if (rows.isEmpty())
        m_defaults.remove(run);
    else
        m_defaults.insert(run, rows);
}

bool PointExclusion::isExcluded(int row, int run) const
{
    // Looked up without copying the run's defaults: called for every point of a run.
    if (!m_choices.isEmpty()) {
        const auto choice = m_choices.constFind({ run, row });
        if (choice != m_choices.cend())
            return *choice;
    }
    const auto defaults = m_defaults.constFind(run);
    return defaults != m_defaults.cend() && defaults->contains(row);
}

void PointExclusion::setExcluded(int row, bool excluded, int run)
{
    // Compares with the effective state, so choosing what the default already gives stores nothing
    // and adds no undo step.
    if (isExcluded(row, run) == excluded)
        return;
    const Key key { run, row };
    const auto choice = m_choices.constFind(key);
    const bool hadChoice = choice != m_choices.cend();
    // Must come before the insert, which overwrites the old choice. Without one, the iterator is
    // the end and hadChoice keeps it from being dereferenced.
    m_undo.append({ key, hadChoice, hadChoice && *choice });
    m_choices.insert(key, excluded);
}

bool PointExclusion::undo()
{
    if (m_undo.isEmpty())
        return false;
    const Change change = m_undo.takeLast();
    // A row that had no choice loses its entry instead of getting false, so that its default
    // applies again.
    if (change.hadChoice)
        m_choices.insert(change.key, change.excluded);
    else
        m_choices.remove(change.key);
    return true;
}

void PointExclusion::clear()
{
    m_defaults.clear();
    m_choices.clear();
    m_undo.clear();
}

QList<int> PointExclusion::excludedRows(const QList<int>& rows, int run) const
{
    QList<int> excluded;
    for (const int row : rows) {
        if (isExcluded(row, run))
            excluded.append(row);
    }
    return excluded;
}

QMap<int, QList<int>> PointExclusion::chosenExclusions() const
{
    QMap<int, QList<int>> chosen;
    for (auto choice = m_choices.cbegin(); choice != m_choices.cend(); ++choice) {
        if (*choice)
            chosen[choice.key().first].append(choice.key().second);
    }
    // The hash gives its entries in no particular order.
    for (QList<int>& rows : chosen)
        std::sort(rows.begin(), rows.end());
    return chosen;
}

QMap<int, QList<int>> PointExclusion::chosenInclusions() const
{
    QMap<int, QList<int>> chosen;
    for (auto choice = m_choices.cbegin(); choice != m_choices.cend(); ++choice) {
        if (!*choice)
            chosen[choice.key().first].append(choice.key().second);
    }
    for (QList<int>& rows : chosen)
        std::sort(rows.begin(), rows.end());
    return chosen;
}

void PointExclusion::restoreChosenExclusions(
    const QMap<int, QList<int>>& rows, const QMap<int, QList<int>>& included)
{
    m_choices.clear();
    m_undo.clear();
    for (auto run = included.cbegin(); run != included.cend(); ++run) {
        for (const int row : *run)
            m_choices.insert({ run.key(), row }, false);
    }
    for (auto run = rows.cbegin(); run != rows.cend(); ++run) {
        for (const int row : *run)
            m_choices.insert({ run.key(), row }, true);
    }
}

int rowOfPoint(const QList<int>& rows, qsizetype index)
{
    // With rows {3, 5}, index 1 gives row 5, while index 2 lies past the list and gives 3.
    return index < rows.size() ? rows.at(index) : int(index + 1);
}

QList<Point> usedPoints(
    const QList<Point>& points, const QList<int>& rows, const PointExclusion& exclusion, int run)
{
    QList<Point> used;
    used.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!exclusion.isExcluded(rowOfPoint(rows, i), run))
            used.append(points.at(i));
    }
    return used;
}

QString LeftOutPoint::describe() const
{
    return SkippedRow { row, reason }.describe();
}

QList<LeftOutPoint> leftOutPoints(qsizetype count, const QList<int>& rows,
    const PointExclusion& exclusion, int run, const QHash<int, QString>& reasons)
{
    QList<LeftOutPoint> out;
    for (qsizetype i = 0; i < count; ++i) {
        const int row = rowOfPoint(rows, i);
        if (exclusion.isExcluded(row, run))
            out.append({ i, row, reasons.value(row, QStringLiteral("left out")) });
    }
    return out;
}

QList<int> leftOutRows(const QList<LeftOutPoint>& points)
{
    QList<int> rows;
    rows.reserve(points.size());
    for (const LeftOutPoint& point : points)
        rows.append(point.row);
    return rows;
}
