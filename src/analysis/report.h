// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "pointsfile.h"

#include <QByteArray>
#include <QString>

// A number as written to files and reports: "." as decimal separator whatever the locale,
// rounded to the given decimals.
QString formatNumber(double value, int decimals = 2);

// The results of one file as a block of text for a terminal.
QString reportText(const QString& file, const PointsFile& data, const Analysis& analysis);
QString reportTextError(const QString& file, const QString& error);

// The results of one file as one line of JSON (no line end).
QByteArray reportJson(const QString& file, const PointsFile& data, const Analysis& analysis);
QByteArray reportJsonError(const QString& file, const QString& error);

// The points as CSV: header "volume_mL,pH", then one "volume,pH" line per point in the given
// order, "." decimals, each number in the shortest form that reads back to the same value.
QByteArray pointsCsv(const QList<Point>& points);
