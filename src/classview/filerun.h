// SPDX-License-Identifier: MIT
#pragma once

#include "payloads.h"

// The run a bench shares from a saved file: its first run, analysed with the inputs and the
// points left out that the window kept for the file (as --report and --pdf use them), named by
// the file's name only. Throws PointsFileError or ReportError with the reason.
SharedRun sharedRunOfFile(const QString& path);
