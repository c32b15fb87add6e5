// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QHash>
#include <QList>
#include <QSet>

// Which points are left out of the analysis, by row (the table's row, or a file's line). Some
// rows are left out by default (e.g. a point recorded without a current reading); the user's
// choices override the default, one row at a time, and the last of them can be undone.
class PointExclusion
{
public:
    // The rows left out unless the user decides otherwise; replaces the earlier defaults and
    // keeps the user's choices.
    void setLeftOutByDefault(const QSet<int>& rows);

    bool isExcluded(int row) const;
    // The user's choice for row; an undoable change when it changes what is used.
    void setExcluded(int row, bool excluded);
    void toggle(int row) { setExcluded(row, !isExcluded(row)); }

    bool canUndo() const { return !m_undo.isEmpty(); }
    // Takes back the last change; false when there is none.
    bool undo();

    // Forgets the defaults, the choices and what could be undone.
    void clear();

    // Of the rows given, those left out, in their order.
    QList<int> excludedRows(const QList<int>& rows) const;

private:
    // A row's choice before a change: none (the default applied) or excluded or not.
    struct Change
    {
        int row = 0;
        bool hadChoice = false;
        bool excluded = false;
    };

    QSet<int> m_defaults;
    QHash<int, bool> m_choices;
    QList<Change> m_undo;
};

// The points in use: those whose row (rows[i] for points[i]) is not excluded. Without rows the
// points are numbered 1, 2, … in their order.
QList<Point> usedPoints(
    const QList<Point>& points, const QList<int>& rows, const PointExclusion& exclusion);

// The row of the point at index: rows[index], or index + 1 without rows.
int rowOfPoint(const QList<int>& rows, qsizetype index);
