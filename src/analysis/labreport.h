// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "curvefit.h"
#include "fileinputs.h"
#include "points.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lab report of one titration as plain text in sections, laid out on pages elsewhere.

struct LabReportSource
{
    QString fileName; // the file's (or source's) name, the title when there is no sample name
    // The file's path: without a sample name the title is its name with its two folders
    // ("3B/ben/data.txt"), so that a class's reports of data.txt are told apart.
    QString filePath;
    QString runName; // empty for a file with one titration
    QDateTime made;
    // When the titration was measured: the file's last change (the logger's save of data.txt),
    // or the first point recorded in a live session; invalid when unknown.
    QDateTime measured;
    FileInputs inputs;
    PointTable table; // the points as recorded, with their skipped rows
    // Each point's row; empty: the points are numbered 1, 2, … in their order.
    QList<int> rows;
    // The rows left out of the analysis, each with its reason ("left out").
    QHash<int, QString> excluded;
    Analysis analysis; // of the points in use
    FitOutcome fit {}; // of the points in use
};

struct LabReportSection
{
    QString heading;
    QStringList lines;

    friend bool operator==(const LabReportSection&, const LabReportSection&) = default;
};

struct LabReport
{
    QString title;
    // "Measured: …", "Report made: …", "Operator: …", "File: …": the lines under the title.
    QStringList details;
    // Notes, results, the points left out; sections without lines are not listed.
    QList<LabReportSection> sections;
    // The table of points: row, volume, pH and "excluded" for a point left out.
    QStringList tableHeader;
    QList<QStringList> table;
};

// Throws ReportError when a result or the concentration is not a finite number.
LabReport buildLabReport(const LabReportSource& source);

// The file's name with up to `folders` of the folders it is in: "3B/ben/data.txt".
QString nameWithFolders(const QString& path, int folders = 2);
