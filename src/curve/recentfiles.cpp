// SPDX-License-Identifier: MIT
#include "recentfiles.h"

QStringList withRecentFile(QStringList recent, const QString& path)
{
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kMostRecentFiles)
        recent.removeLast();
    return recent;
}
