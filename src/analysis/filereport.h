// SPDX-License-Identifier: MIT
#pragma once

#include "labreport.h"
#include "pointsfile.h"

#include <QDateTime>
#include <QList>

// A file's lab report as titration-curve --pdf writes it, before it is laid out: the file's first
// run with the inputs given, and every run analysed for the plot.
struct FileReport
{
    QList<Run> runs;
    // Each run's analysis without the points left out, the sample's volume taken as the volume
    // in the beaker at the start for Gran's plot.
    QList<Analysis> analyses;
    LabReportSource source; // of the first run
    QList<Point> leftOut; // the first run's points left out, as recorded
};

// The report of the file at path, read as `file`, with its inputs: the rows they leave out of
// each run are numbered 1, 2, … in the run's order, as the window numbers a file's points; so are
// the doubtful points they take in.
FileReport fileReport(
    const QString& path, const PointsFile& file, const FileInputs& inputs, const QDateTime& made);
