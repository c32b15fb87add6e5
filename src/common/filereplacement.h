// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <system_error>

// Gives the file at `path` (a name in the file system's encoding) the bytes of `content`.
//
// The old file is replaced in one step: the content goes to a new file beside it, which is
// written to disk (fsync) and then renamed over the old name, so a failure at any step leaves the
// old file as it was. The new file takes the old one's permission bits, and its owner and group
// where the user may give them away (root). A symbolic link stays a link and the file it points
// to receives the content, also when that file does not exist yet; a relative target counts from
// the link's folder, and more than 40 links in a row fail as ELOOP.
//
// One exception: when the old file may be written but its folder takes no new file (EACCES), the
// old file is written in place instead: the new length is reserved on disk first, so that a disk
// too full for the content refuses it with the old file untouched; then the content is written
// over the old and the file cut to its length, and synced. Only a failure after the reservation
// (an I/O error) can leave the file part new, part old.
//
// Refused before anything is written: a path that names one of `inputs` (the same device and
// inode, through links, hard links included), since the file read would be lost; an existing file
// that is not a regular file (a FIFO, a device, a socket or a folder would be replaced by a plain
// file, or written into); one that the user may not write or that has no write permission bit at
// all (which binds root too).
//
// Every write's count is checked: a write that takes fewer bytes than asked fails the save as a
// full disk (ENOSPC), as does an error return; then fsync and close must succeed before the
// rename. The temporary file is removed on every failure. The calls go through writeCalls(), so
// tests can make each of them fail. A failure throws FileWriteError carrying the errno of the
// step that failed and a reason for the user.
//
// Not QSaveFile, which follows the same outline: the save reports the operating system's error
// number of the failed step (5 for a denied file, 112 for a full disk), where QSaveFile gives only
// a QFileDevice::FileError and a text, and ignores a failed fsync; QSaveFile keeps the mode but
// not the owner, so that root saving another user's file would take it over; and QSaveFile lets
// root replace a read-only file, as it only asks whether the file is writable.
void replaceFile(
    const QByteArray& path, const QByteArray& content, const QList<QByteArray>& inputs = {});

// A failed replaceFile: code() the errno of the step that failed, reason() what the user is told
// ("it is a FIFO, not a regular file", "No space left on device").
class FileWriteError : public std::system_error
{
public:
    explicit FileWriteError(int err, const QString& reason = {});
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};
