// SPDX-License-Identifier: MIT
#include "fileidentity.h"

#include <QFile>

#include <sys/stat.h>

// Pairs lstat(), which stops at a link itself, with stat(), which follows it; for a regular file
// both give the same device and inode.
std::optional<FileIdentity> fileIdentity(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    struct stat file = {};
    if (::lstat(name.constData(), &entry) != 0 || ::stat(name.constData(), &file) != 0)
        return std::nullopt;
    return FileIdentity { quint64(entry.st_dev), quint64(entry.st_ino), quint64(file.st_dev),
        quint64(file.st_ino) };
}
