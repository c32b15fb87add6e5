// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QSettings;

// Where titration-curve keeps each file's inputs (keptinputs.h): a settings file of their own,
// Vornak/titration-curve-inputs.conf beside the program's settings, bounded to the kKeptFiles
// files last used, so that reading it costs little whatever was kept before.
//
// An older version kept them, unbounded, in the program's settings file, which every start reads
// whole (about 2 s for 100 000 files). They are moved once: the kKeptFiles last used (those an
// older version did not note the use of last) go to the file of their own, unless it holds the
// file already, and all of them leave the program's settings once the move is written.

inline constexpr int kKeptFiles = 1000;

// The settings that keep the inputs, with what an older version kept moved to them.
std::unique_ptr<QSettings> openKeptInputs();

// Moves the inputs kept in `program` to `kept`, at most `most` files; returns false when `kept`
// could not be written (then `program` keeps them).
bool moveOldKeptInputs(QSettings& program, QSettings& kept, int most = kKeptFiles);

// Drops the files beyond the `most` last used; those that an older version kept without noting
// their use first.
void keepRecentFiles(QSettings& settings, int most = kKeptFiles);

// The key under a file's group that holds the time of its last use (ms since the epoch).
inline constexpr char16_t kUsedKey[] = u"used";
