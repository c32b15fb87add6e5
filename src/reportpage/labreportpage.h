// SPDX-License-Identifier: MIT
#pragma once

#include "labreport.h"

#include <QLocale>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;

// Paints the plot into `area` (in points) of the page the painter is on.
using PlotPainter = std::function<void(QPainter& painter, const QRectF& area)>;

// The report's margins on a PDF page.
inline constexpr double kLabReportMarginMm = 15;

// Where the plot goes: in points, from the top left of a paintable area of the given size
// (points), below the title and the details and the same on every report.
QRectF labReportPlotArea(const QSizeF& paintable);

// Lays the report out on the device's pages with the painter begun on it; the caller set the
// pages' size and margins. The title and details, the plot (painted by `plot`, the painter's
// state restored after it), the sections, then the table of points in columns side by side,
// continued on further pages when long. False when a page could not be added.
bool paintLabReport(
    QPainter& painter, QPagedPaintDevice& device, const LabReport& report, const PlotPainter& plot);

// A page of plain text after the reports: a title, then lines in a fixed-width font so that the
// columns of a terminal's text line up.
struct TextPage
{
    QString title;
    QStringList lines;
};

// Lays the text page out from the top of the device's current page, on further pages when long,
// with the painter begun on it. False when a page could not be added.
bool paintTextPage(QPainter& painter, QPagedPaintDevice& device, const TextPage& page);

// Sets a PDF writer up for a report: the locale's paper, the report's margins, its title.
void setUpForLabReport(QPdfWriter& writer, const QLocale& locale, const QString& title);
