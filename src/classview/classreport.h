// SPDX-License-Identifier: MIT
#pragma once

#include "labreport.h"
#include "replicates.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class ClassState;

// The class's current state for a terminal: per bench (by name) its status and its run's results
// as --report writes them for a file; with `summary`, the benches compared as replicate runs.
QString classReportText(const ClassState& state, bool summary);
// One JSON line per bench: {"bench", "status", "since", "reading": {...}, then the fields of
// --report --json} ("error" for a bench without a readable run); with `summary`, the
// replicates' summary line last.
QByteArray classReportJson(const ClassState& state, bool summary);

// The benches' runs as replicates, named by bench.
ReplicateSummary classSummary(const ClassState& state);

// One bench in the class report: its lab report and what its figures are drawn from.
struct BenchReportPages
{
    QString bench;
    LabReportSource source;
    LabReport report; // titled with the bench's name first
};

// The class report's content before it is laid out: every bench's lab report by bench name, then
// the class's summary page (the --summary text, then the benches that have no report and why).
struct ClassReportPages
{
    QString title; // "Class 3B"
    QList<BenchReportPages> benches;
    QString summaryTitle;
    QStringList summary;
};
ClassReportPages classReportPages(const ClassState& state, const QDateTime& made);
