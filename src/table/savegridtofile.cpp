// SPDX-License-Identifier: MIT
#include "savegridtofile.h"

#include "gridmodel.h"
#include "oserror.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString messageFor(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

[[noreturn]] void fail(int err)
{
    throw EInOutError(errorCodeFromErrno(err));
}

// The file that a name stands for: symbolic links are followed, also to a target that does not
// exist yet, so that the link stays and its target is replaced.
QByteArray resolveLinks(QByteArray path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path; // a missing or unreachable name fails later with its own error
        if (hops == 40)
            fail(ELOOP);
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buf, sizeof buf);
        if (n < 0)
            fail(errno);
        if (std::size_t(n) == sizeof buf)
            fail(ENAMETOOLONG);
        QByteArray target(buf, n);
        const qsizetype slash = path.lastIndexOf('/');
        if (!target.startsWith('/') && slash >= 0)
            target.prepend(path.left(slash + 1));
        path = target;
    }
}

// Refuses an existing file that the user may not write or that carries no write bit at all;
// the second test also holds for root, who ignores permission bits.
void checkReplaceable(const QByteArray& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        fail(EISDIR);
    if (!S_ISREG(st.st_mode))
        fail(EPERM); // devices, pipes and sockets cannot be replaced by a file
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        fail(EACCES);
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        fail(errno);
}

// The file's bytes, column by column. The grid keeps its cells row by row, so they are read in
// that order (one pass for the size of each column, one to copy) and each goes straight to its
// place in the file.
QByteArray fileContent(const GridModel& grid)
{
    std::vector<qsizetype> next(std::size_t(grid.colCount()), 0); // first the size of each column
    for (int r = 0; r < grid.rowCount(); ++r) {
        const auto row = grid.rowCells(r);
        for (std::size_t c = 0; c < row.size(); ++c)
            next[c] += row[c].size() + 2;
    }
    qsizetype total = 0;
    for (qsizetype& n : next)
        total += std::exchange(n, total); // now where each column starts

    QByteArray content(total, Qt::Uninitialized);
    char* const out = content.data();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const auto row = grid.rowCells(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const QByteArray& text = row[c];
            char* p = out + next[c];
            if (!text.isEmpty()) { // most cells are empty
                std::memcpy(p, text.constData(), std::size_t(text.size()));
                p += text.size();
            }
            *p++ = '\r';
            *p++ = '\n';
            next[c] = p - out;
        }
    }
    return content;
}

// A new file beside the target; removed again unless committed.
class TempFile
{
public:
    explicit TempFile(const QByteArray& target)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = target + ".tmp-"
                + QByteArray::number(QRandomGenerator::global()->generate(), 16);
            // 0666 lets the umask decide the mode of a new file, as for any newly created file.
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                return;
            if (errno != EEXIST)
                break;
        }
        const int err = errno;
        m_path.clear();
        fail(err);
    }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    ~TempFile()
    {
        const int savedErrno = errno;
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
        errno = savedErrno;
    }

    void takeOwnerAndMode(const struct stat& old)
    {
        // Ownership can only be kept where the user may give it (root); a failure keeps ours.
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            // not permitted: the file stays the user's own
        }
        if (::fchmod(m_fd, old.st_mode & 07777) != 0)
            fail(errno);
    }

    void write(const QByteArray& content)
    {
        const char* p = content.constData();
        qsizetype left = content.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, std::size_t(std::min<qsizetype>(left, 1 << 30)));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            if (n == 0)
                fail(ENOSPC);
            p += n;
            left -= n;
        }
    }

    void syncAndClose()
    {
        if (::fsync(m_fd) != 0)
            fail(errno);
        const int fd = m_fd;
        m_fd = -1;
        // After fsync the data is on disk; EINTR from close leaves nothing unwritten.
        if (::close(fd) != 0 && errno != EINTR)
            fail(errno);
    }

    void renameTo(const QByteArray& target)
    {
        if (::rename(m_path.constData(), target.constData()) != 0)
            fail(errno);
        m_path.clear();
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

// Makes the rename itself durable. The new file is already complete and in place, so a failure
// here could not be undone and is not reported.
void syncDirectoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

EInOutError::EInOutError(int code)
    : std::runtime_error(messageFor(code).toStdString())
    , m_code(code)
    , m_message(messageFor(code))
{
}

void SaveGridToFile(const GridModel& grid, const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    if (name.isEmpty())
        fail(ENOENT);
    const QByteArray target = resolveLinks(name);

    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        fail(errno);
    if (exists)
        checkReplaceable(target, old);

    const QByteArray content = fileContent(grid);

    TempFile temp(target);
    if (exists)
        temp.takeOwnerAndMode(old);
    temp.write(content);
    temp.syncAndClose();
    temp.renameTo(target);
    syncDirectoryOf(target);
}
