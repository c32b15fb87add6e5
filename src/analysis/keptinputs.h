// SPDX-License-Identifier: MIT
#pragma once

#include "fileinputs.h"
#include "points.h"
#include "pointsfile.h"

#include <QList>
#include <QString>

class QSettings;

// What the curve keeps for a file belongs to one titration: it is stored under the file's path
// with the file's points as recorded, and given back only while the file holds that titration.
//
// The rule: the file holds the stored titration when its points begin with the stored ones (the
// same file, or more points recorded after them), or when it keeps, in their order, all but a
// few of the stored points (a point corrected, inserted or removed): more than half of them, and
// at most one in ten missing (at least one may be). Any other file at that path is a new
// titration, whose inputs start empty. Points compare by their volume and pH as recorded.
//
// A point left out is kept as the point itself: its run, volume and pH, and its place among the
// run's points of the same volume and pH. A point that moved to another row stays left out; a
// point that is no longer in the file (corrected) is dropped, so that a new point at its old row
// is used. A doubtful point taken in (FileInputs::includedRows) is kept the same way, beside them.

// The points of each run, in recorded order: the file's titration.
using RunPoints = QList<QList<Point>>;
RunPoints pointsOfRuns(const QList<Run>& runs);

// At most this many points of a file are stored to tell its titration: enough for any titration
// recorded by hand, bounded for a file logged every second.
inline constexpr int kTitrationPrintPoints = 1000;

// The stored form of a titration: a digest of each point, in recorded order, over its runs.
QList<quint32> titrationPrint(const RunPoints& runs);
// Whether `now` holds the titration stored as `stored`, by the rule above.
bool sameTitration(const QList<quint32>& stored, const QList<quint32>& now);

// A point left out (or taken in), as kept.
struct KeptPoint
{
    int run = 0; // the run's index in the file
    double volume = 0;
    double ph = 0;
    int occurrence = 0; // 0 for the run's first point of this volume and pH

    friend bool operator==(const KeptPoint&, const KeptPoint&) = default;
};

// The rows (1, 2, … in each run) left out by run, as kept points, and back: a kept point that the
// runs do not hold is dropped.
QList<KeptPoint> keptPoints(const RunPoints& runs, const QMap<int, QList<int>>& rowsByRun);
QMap<int, QList<int>> rowsOfKeptPoints(const RunPoints& runs, const QList<KeptPoint>& points);

struct KeptInputs
{
    enum class Titration {
        NoneKept, // nothing stored for the path
        Same, // the stored titration, or one stored by an older version without its points
        New, // another titration at the path: the inputs start empty
    };
    FileInputs inputs; // the excluded rows as the runs now number them
    Titration titration = Titration::NoneKept;
};

// What is kept for the file at path that now holds `runs`.
KeptInputs loadKeptInputs(QSettings& settings, const QString& path, const RunPoints& runs);
// The rows left out by run that the file marks itself (PointTable::markedExcluded, as the curve's
// CSV export writes them).
QMap<int, QList<int>> markedExclusions(const QList<Run>& runs);

// The rows left out of a file's runs before any the user gives: those kept for its titration; or,
// where nothing is kept for it or the kept ones are not used, those the file marks.
// Beside them, the doubtful points kept as taken in (none where the kept ones are not used).
struct FileExclusions
{
    QMap<int, QList<int>> kept;
    QMap<int, QList<int>> marked;
    QMap<int, QList<int>> included;
};
FileExclusions fileExclusions(const KeptInputs& kept, const QList<Run>& runs, bool useKept = true);
// Keeps the inputs for the file at path holding `runs`; empty inputs remove what was kept, unless
// keepEmpty (a file that marks points left out, all of them taken back in: kept as such, so that
// the marks do not apply again).
void saveKeptInputs(QSettings& settings, const QString& path, const RunPoints& runs,
    const FileInputs& inputs, bool keepEmpty = false);
