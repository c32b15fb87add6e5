// SPDX-License-Identifier: MIT
#pragma once

#include "labreport.h"
#include "labreportpage.h"

#include <QString>
#include <QStringList>

class QCustomPlot;
class QPrinter;

// The lab report with the curve's plot, on a PDF or a printer.

// Paints the report on the device with the plot, vector drawn, one pixel of the plot a pixel of
// the device (the caller sets the device's resolution, as the screen's keeps the plot's lines and
// text as they look there). False when the device could not be painted on.
// With a Gran plot, the two figures share the plot's place, the curve on the left.
bool paintLabReportWithPlot(QPagedPaintDevice& device, const LabReport& report, QCustomPlot& plot,
    QCustomPlot* gran = nullptr);

// Writes the report as a PDF on the locale's paper, the whole file or nothing, never over one of
// `inputs` (the files it was made from): returns why it could not (empty when written). `gran`,
// when given, is drawn as the report's second figure.
QString writeLabReportPdf(const QString& path, const LabReport& report, QCustomPlot& plot,
    const QLocale& locale = {}, const QStringList& inputs = {}, QCustomPlot* gran = nullptr);

// Prints the report on the printer as it is set up, at the plot's resolution; false when it
// could not be printed.
bool printLabReport(
    QPrinter& printer, const LabReport& report, QCustomPlot& plot, QCustomPlot* gran = nullptr);
