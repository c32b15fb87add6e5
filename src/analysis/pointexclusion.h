// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <utility>

// Which points are left out of the analysis, by run and row (the table's row, or a point's
// number in its run of a file). Some rows of the first run are left out by default (e.g. a point
// recorded without a current reading); the user's choices override the default, one row at a
// time, and the last of them, whichever the run, can be undone.
class PointExclusion
{
public:
    // The rows of a run (the first unless told) left out unless the user decides otherwise;
    // replaces the run's earlier defaults and keeps the user's choices.
    void setLeftOutByDefault(const QSet<int>& rows, int run = 0);
    // Forgets the defaults of every run, keeping the user's choices.
    void clearDefaults() { m_defaults.clear(); }

    bool isExcluded(int row, int run = 0) const;
    // The user's choice for row; an undoable change when it changes what is used.
    void setExcluded(int row, bool excluded, int run = 0);
    void toggle(int row, int run = 0) { setExcluded(row, !isExcluded(row, run), run); }

    bool canUndo() const { return !m_undo.isEmpty(); }
    // Takes back the last change; false when there is none.
    bool undo();

    // Forgets the defaults, the choices and what could be undone.
    void clear();

    // Of the rows given, those left out of the run, in their order.
    QList<int> excludedRows(const QList<int>& rows, int run = 0) const;

    // The rows the user left out, in increasing order, by run; runs without any are absent.
    QMap<int, QList<int>> chosenExclusions() const;
    // The rows the user took in, likewise: each was left out before, by default (a doubtful
    // point) or by an earlier choice. Kept whatever the defaults now, which follow the runs shown.
    QMap<int, QList<int>> chosenInclusions() const;
    // Starts anew from rows left out and rows taken in by run (as chosenExclusions and
    // chosenInclusions give them), nothing to undo; a row in both is left out.
    void restoreChosenExclusions(
        const QMap<int, QList<int>>& rows, const QMap<int, QList<int>>& included = {});

private:
    using Key = std::pair<int, int>; // run, row

    // A row's choice before a change: none (the default applied) or excluded or not.
    struct Change
    {
        Key key;
        bool hadChoice = false;
        bool excluded = false;
    };

    QHash<int, QSet<int>> m_defaults; // by run
    QHash<Key, bool> m_choices;
    QList<Change> m_undo;
};

// The points in use: those whose row (rows[i] for points[i]) is not excluded from the run.
// Without rows the points are numbered 1, 2, … in their order.
QList<Point> usedPoints(const QList<Point>& points, const QList<int>& rows,
    const PointExclusion& exclusion, int run = 0);

// The row of the point at index: rows[index], or index + 1 without rows.
int rowOfPoint(const QList<int>& rows, qsizetype index);

// A point left out of a run's analysis: where it stands and why.
struct LeftOutPoint
{
    qsizetype index = 0; // among the run's points, in recorded order
    int row = 0;
    QString reason; // "left out" when the user chose it

    // "row 12: left out"
    QString describe() const;

    friend bool operator==(const LeftOutPoint&, const LeftOutPoint&) = default;
};

// The points of a run of `count` points that are left out, in recorded order, each with the
// reason given for its row or else "left out".
QList<LeftOutPoint> leftOutPoints(qsizetype count, const QList<int>& rows,
    const PointExclusion& exclusion, int run = 0, const QHash<int, QString>& reasons = {});

// The rows of those points, in their order.
QList<int> leftOutRows(const QList<LeftOutPoint>& points);
