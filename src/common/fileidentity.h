// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

// What a path names at one moment: its own entry in the folder (a file or a symbolic link) and
// the file it leads to. A path renamed over, or turned into a link or back, names another entry.
struct FileIdentity
{
    quint64 entryDevice = 0;
    quint64 entryInode = 0;
    quint64 fileDevice = 0;
    quint64 fileInode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what path names now; nothing when it names nothing (a dangling link included).
std::optional<FileIdentity> fileIdentity(const QString& path);
