// SPDX-License-Identifier: MIT
#pragma once

#include "writecalls.h"

#include <QString>

// The writer's calls with one of them failing, by name: "write" (EIO), "short" (every write takes
// only its first byte), "fsync" (EIO) or "close" (ENOSPC, as a network file system reports a
// delayed write). The others are the system's.
WriteCalls failingCalls(const QString& which);
