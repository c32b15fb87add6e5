// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMap>
#include <QString>

class PointExclusion;
class QSettings;

// The points the user left out of a file's runs, kept with the file's other inputs (FileInputs)
// under its absolute path.

// Replaces the exclusion's choices with those stored for the file (none for a file never
// stored); nothing is left to undo.
void restoreExclusion(QSettings& settings, const QString& path, PointExclusion& exclusion);

// Stores the exclusion's choices for the file, keeping the file's other inputs as stored.
void storeExclusion(QSettings& settings, const QString& path, const PointExclusion& exclusion);

// The rows left out by run that are stored for the file, and storing them (keeping the file's
// other inputs).
QMap<int, QList<int>> storedExclusions(QSettings& settings, const QString& path);
void storeExclusions(QSettings& settings, const QString& path, const QMap<int, QList<int>>& rows);
