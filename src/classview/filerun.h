// SPDX-License-Identifier: MIT
#pragma once

#include "payloads.h"
#include "pointexclusion.h"
#include "recordingquality.h"

// The run a bench shares from a saved file: its first run, analysed with the inputs and the
// points left out that the window kept for the file (as --report and --pdf use them), named by
// the file's name only. Throws PointsFileError or ReportError with the reason.
SharedRun sharedRunOfFile(const QString& path);

// The run of the live window: its points, those left out (numbered on the wire by their place
// among the points, 1 for the first, as a file's are) and the inputs. Throws ReportError.
SharedRun sharedRunOfTable(const QString& source, const PointTable& table,
    const QList<LeftOutPoint>& leftOut, const FileInputs& inputs);

// The report of one run of points, without the points numbered in leftOut (1 for the first), by
// the rules of every mode: a point that breaks the titration's shape is left out too unless its
// number is among takenIn. Throws ReportError.
RunReport reportOfPoints(const PointTable& table, const QMap<int, QString>& leftOut,
    const FileInputs& inputs, const QList<int>& takenIn = {});
// The numbers of the table's points (1 for the first) that are in none of the maps.
QList<int> otherPoints(const PointTable& table, const QList<QMap<int, QString>>& maps);

// The reading as the live window shows it, ageMs after it came.
SharedReading sharedReadingOf(const ReadingState& reading, qint64 ageMs);
