// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "pointsfile.h"

#include <QColor>
#include <QList>
#include <QString>

// What the curve window shows of a file's runs, decided without widgets.

// The colour of the run at index: the first is the colour of a file with a single run, the
// others well apart from it and from the derivative's and the marks' colours; the list starts
// again after seven runs.
QColor runColour(qsizetype index);

// The run's name as its header gave it, or "Run 2" for the second of runs without names.
QString runName(const QList<Run>& runs, qsizetype index);

// "821 rows without a volume", "1 row without a volume"; empty for none.
QString rowsWithoutVolumeText(int rows);

// The status bar's summary: "24 points from data.csv", "3 runs, 72 points from data.csv".
QString pointsSummary(const QList<Run>& runs, const QString& source);
