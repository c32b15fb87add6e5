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
    QString runName; // empty for a file with one titration
    QDateTime made;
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
    // "Date: …", "Operator: …", "File: …": the lines under the title.
    QStringList details;
    // Notes, results, the points left out; sections without lines are not listed.
    QList<LabReportSection> sections;
    // The table of points: row, volume, pH and "excluded" for a point left out.
    QStringList tableHeader;
    QList<QStringList> table;
};

LabReport buildLabReport(const LabReportSource& source);
