// SPDX-License-Identifier: MIT
#pragma once

#include "fileidentity.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// Follows a file by its path: tells when what the path names has changed, so the window reloads
// it. The path is followed rather than the file read first: a file replaced by renaming another
// over it (as the logger saves), removed and written anew (as editors do), or turned into a
// symbolic link and back, is still the path's file.
class FileFollower : public QObject
{
    Q_OBJECT

public:
    explicit FileFollower(QObject* parent = nullptr);

    // Follows path (absolute), instead of any path followed before.
    void follow(const QString& path);
    void stop();
    QString path() const { return m_path; }

    // Watches the file the path names now; called when it is read again after changed().
    void rewatch();

Q_SIGNALS:
    // What the path names has changed and the writes have settled.
    void changed();

private:
    void onDirectoryChanged();

    QString m_path;
    std::optional<FileIdentity> m_identity; // what m_path named when last watched
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
