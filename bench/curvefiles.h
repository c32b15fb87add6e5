// SPDX-License-Identifier: MIT
#pragma once

// Titrations computed from the chemistry, as the analysis and file benchmarks use them, and the
// two file layouts that titration-curve reads.
#include "titrationcurves.h"

#include <QByteArray>
#include <QList>

// count points at volumes spread evenly from 0 to 10 mL past the last equivalence point, read
// to 0.001 mL (an automatic burette), each pH as a meter reads it (as recordTitration).
QList<Point> denseTitration(const Titration& titration, int count, unsigned seed);

// count points as an operator records them (every 1 mL, every 0.1 mL near each equivalence
// point) up to the volume where count is reached; empty when the curve gives fewer points.
QList<Point> operatorTitration(const Titration& titration, int count, unsigned seed);

// The logger's data.txt: 33 columns of max(12, points + 1) rows, written column by column, one
// cell a line, CR LF; volumes in column 1 and pH in column 2 from row 1.
QByteArray loggerFile(const QList<Point>& points);

// A "volume_mL,pH" table, one point a line.
QByteArray csvFile(const QList<Point>& points);

// A settings file at confPath as an older version of titration-curve left it after `entries`
// files: each file's sample, operator, titrant, sample volume and a row left out, kept by row
// without the file's points and without the time of its last use. False when it cannot be
// written.
bool writeOldSettings(const QString& confPath, int entries);
