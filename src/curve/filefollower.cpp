// SPDX-License-Identifier: MIT
#include "filefollower.h"

#include <QFileInfo>

namespace {

constexpr int kSettleMs = 150; // a save seldom comes alone: wait until the writes settle

} // namespace

FileFollower::FileFollower(QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileFollower::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
    connect(
        &m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileFollower::onDirectoryChanged);
}

void FileFollower::follow(const QString& path)
{
    stop();
    m_path = path;
    m_watcher.addPath(path);
    m_watcher.addPath(QFileInfo(path).absolutePath());
    m_identity = fileIdentity(path);
}

void FileFollower::stop()
{
    m_settle.stop();
    m_path.clear();
    m_identity.reset();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
}

void FileFollower::rewatch()
{
    if (m_path.isEmpty())
        return;
    // A file replaced by a rename is a new file: the watch on the old one is gone or stale.
    m_watcher.removePath(m_path);
    m_watcher.addPath(m_path);
    m_identity = fileIdentity(m_path);
}

// The folder tells when a file that was gone is back. The watch is on the file a path leads to,
// so a path turned into a symbolic link, or back into a plain file, is seen in the folder too: it
// names another file than the one read last.
void FileFollower::onDirectoryChanged()
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return;
    if (!m_watcher.files().contains(m_path) || fileIdentity(m_path) != m_identity)
        m_settle.start();
}
