// SPDX-License-Identifier: MIT
#pragma once

#include "reportmode.h"

// Writes the lab report of the command's one file to its PDF, as the window would print it, with
// the inputs kept for the file and the command's numbers in their place. Returns kExitOk, or
// kExitFileFailed with the reason on standard error (the PDF there before stays as it was).
// Needs a QApplication, on any platform (offscreen will do).
int runPdf(const CommandLine& command);
