// SPDX-License-Identifier: MIT
#pragma once

#include "pointsfile.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCustomPlot;

// The window's exports. Each writes the whole file or leaves what was there, never over one of
// `inputs` (the files shown), and returns why it could not (empty when written). A plot that is
// not on screen is drawn at a default size.

// The plot as a PNG picture at twice the screen's detail, the caption's lines under it (see
// withCaption) in the plot's font.
QString writePlotPng(QCustomPlot& plot, const QString& path, const QStringList& caption = {},
    const QStringList& inputs = {});
// The plot as a one-page PDF, vector drawn, the page the size of the plot on screen.
QString writePlotPdf(
    QCustomPlot& plot, const QString& path, const QString& title, const QStringList& inputs = {});
// The table's points as CSV, the excluded rows marked (see pointsCsv).
QString writePointsCsv(const PointTable& table, const QString& path, const QList<int>& rows = {},
    const QList<int>& excludedRows = {}, const QStringList& inputs = {});
