// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

// Exit statuses of a child that runs a case on a disk of its own.
enum ChildExit { kChildPassed = 0, kChildFailed = 1, kChildSkipped = 77 };

// Runs body in a forked child with a mount namespace of its own, where a tmpfs of `size` (as
// mount takes it: "64k") is mounted on the existing folder `mountPoint`, so that nothing of it
// outlives the child. Returns body's status, kChildSkipped where the mount cannot be made (no
// root, no namespaces), or kChildFailed when the child did not end normally.
int onOwnTmpfs(const QString& mountPoint, const char* size, const std::function<int()>& body);

// Fills the file system that holds `folder` with a file named "filler" until at most `free`
// bytes are left for other files; false when it could not be written.
bool fillDisk(const QString& folder, qint64 free);
