// SPDX-License-Identifier: MIT
#pragma once

#include "pointsfile.h"

#include <QString>

class QCustomPlot;

// The window's exports. Each writes the whole file or leaves what was there, and returns why it
// could not (empty when written). A plot that is not on screen is drawn at a default size.

// The plot as a PNG picture at twice the screen's detail.
QString writePlotPng(QCustomPlot& plot, const QString& path);
// The plot as a one-page PDF, vector drawn, the page the size of the plot on screen.
QString writePlotPdf(QCustomPlot& plot, const QString& path, const QString& title);
// The table's points as CSV (see pointsCsv).
QString writePointsCsv(const PointTable& table, const QString& path);
