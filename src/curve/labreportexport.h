// SPDX-License-Identifier: MIT
#pragma once

#include "labreport.h"
#include "labreportpage.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ClassReportPages;

class QCustomPlot;
class QPrinter;

// The lab report with the curve's plot, on a PDF or a printer.

// Paints the report on the device with the plot, vector drawn, one pixel of the plot a pixel of
// the device (the caller sets the device's resolution, as the screen's keeps the plot's lines and
// text as they look there). False when the device could not be painted on.
// With a Gran plot, the two figures share the plot's place, the curve on the left.
bool paintLabReportWithPlot(QPagedPaintDevice& device, const LabReport& report, QCustomPlot& plot,
    QCustomPlot* gran = nullptr);

// One of several reports painted on one document, with its figures (`gran` may be null).
struct LabReportFigures
{
    const LabReport* report = nullptr;
    QCustomPlot* plot = nullptr;
    QCustomPlot* gran = nullptr;
};

// Paints the reports in turn, each from a new page, as paintLabReportWithPlot paints one, then
// `closing` from a new page. False when the device could not be painted on.
bool paintLabReportsWithPlots(
    QPagedPaintDevice& device, const QList<LabReportFigures>& reports, const TextPage& closing);

// Writes the class report as one PDF on the locale's paper, the whole file or nothing: each
// bench's lab report with its curve and Gran plot, then the class's summary. Returns why it could
// not (empty when written).
QString writeClassReportPdf(
    const QString& path, const ClassReportPages& pages, const QLocale& locale = {});

// Writes the report as a PDF on the locale's paper, the whole file or nothing, never over one of
// `inputs` (the files it was made from): returns why it could not (empty when written). `gran`,
// when given, is drawn as the report's second figure.
QString writeLabReportPdf(const QString& path, const LabReport& report, QCustomPlot& plot,
    const QLocale& locale = {}, const QStringList& inputs = {}, QCustomPlot* gran = nullptr);

// Prints the report on the printer as it is set up, at the plot's resolution; false when it
// could not be printed.
bool printLabReport(
    QPrinter& printer, const LabReport& report, QCustomPlot& plot, QCustomPlot* gran = nullptr);
