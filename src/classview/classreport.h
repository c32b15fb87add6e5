// SPDX-License-Identifier: MIT
#pragma once

#include "replicates.h"

#include <QByteArray>
#include <QString>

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
