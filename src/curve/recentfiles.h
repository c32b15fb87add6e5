// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The files last opened, newest first, for File › Open Recent.
inline constexpr qsizetype kMostRecentFiles = 10;

// The list with path at its head: once, the oldest beyond kMostRecentFiles dropped.
QStringList withRecentFile(QStringList recent, const QString& path);
