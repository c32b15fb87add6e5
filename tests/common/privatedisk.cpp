// SPDX-License-Identifier: MIT
#include "privatedisk.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

int onOwnTmpfs(const QString& mountPoint, const char* size, const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return kChildFailed;
    if (pid == 0) {
        const QByteArray options = QByteArray("size=") + size;
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0,
                   options.constData())
                != 0)
            ::_exit(kChildSkipped);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return kChildFailed;
    return WEXITSTATUS(status);
}

bool fillDisk(const QString& folder, qint64 free)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool ok = true;
    for (;;) {
        struct statvfs fs;
        if (::fstatvfs(fd, &fs) != 0) {
            ok = false;
            break;
        }
        const qint64 left = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        if (left <= free)
            break;
        const qint64 chunk = std::min<qint64>(block.size(), left - free);
        if (::write(fd, block.constData(), size_t(chunk)) != chunk) {
            ok = false;
            break;
        }
    }
    return ::close(fd) == 0 && ok;
}
