// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QList>
#include <QString>
#include <QStringList>

struct BenchState;
class ClassState;

// What the teacher's grid shows of one bench, as text: worked out from its state without widgets.
struct BenchSummary
{
    QString name;
    QString ph; // "pH 7.02", or "pH –" before any reading
    QString stability; // "stable", "drifting", …, "no reading"
    QString equivalence; // "12.70 mL", "no equivalence point yet", or why there is no run
    QString concentration; // "0.1016 mol/L", or empty
    QString status; // "online", "offline since 10:42:07", "status unknown"
    bool online = false;
    QString doubtful; // "2 points left out", or empty
    QList<Point> points; // the curve, drawn small
};
BenchSummary benchSummary(const BenchState& bench);

// The class's results as the replicate runs table lists them: a row per bench (name, first
// equivalence volume in mL, concentration in mol/L), then "Mean", "SD" and "RSD (%)" over the
// benches that have one.
QList<QStringList> classResultRows(const ClassState& state);
