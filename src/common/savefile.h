// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file through a temporary one that replaces it only when complete, so a failed
// export leaves no half-written file behind. `write` fills the file and says whether it could.
// Returns the reason of a failure, else an empty text.
QString saveFile(const QString& path, const std::function<bool(QIODevice&)>& write);
