// SPDX-License-Identifier: MIT
#pragma once

#include "curvedisplay.h"

#include <QString>

// Where the shown points come from, decided without widgets: which source they are (new points
// from the same source keep what the user did with the old ones: zoom, points left out) and the
// names the window suggests for its exports.
struct CurveSource
{
    // Tells one source from another: a file's absolute path, or the name of a source that is no
    // file (the logger's table). Empty when nothing is shown.
    QString key;
    // What the title and the export names show: a file's name without its folder.
    QString name;

    bool isFile() const { return key.startsWith(QLatin1Char('/')); }
    friend bool operator==(const CurveSource&, const CurveSource&) = default;
};

// A file's source: two files of the same name in different folders are different sources, and
// "a/./b.csv" and "a/b.csv" the same.
CurveSource fileSource(const QString& path);
// A source other than a file, told apart by its name.
CurveSource namedSource(const QString& name);

// Whether the volumes shown stay as they are when a source's points are shown anew: only when
// the points come from the source already shown, which had points, and the user zoomed or
// dragged away from the range last fitted to the curve.
bool keepsZoom(const CurveSource& shown, bool shownHadPoints, const CurveSource& next,
    const AxisRange& fitted, const AxisRange& current);

enum class ExportKind { PlotPng, PlotPdf, PointsCsv, ReportPdf, ReadingsCsv, Spreadsheet };

// The file name suggested for an export, beside `folder`: the source's name without its
// extension and an ending by kind ("run-curve.png", "run-points.csv", "run-report.pdf",
// "run-results.xlsx");
// "titration" when the
// source has no name. Never the source's own name, which a CSV export would overwrite.
QString suggestedExportPath(const QString& sourceName, ExportKind kind, const QString& folder);
