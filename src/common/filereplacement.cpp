// SPDX-License-Identifier: MIT
#include "filereplacement.h"

#include "writecalls.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(int err, const QString& reason = {})
{
    throw FileWriteError(err, reason);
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
        fail(EISDIR, QStringLiteral("it is a folder, not a regular file"));
    // Devices, pipes and sockets cannot be replaced by a file.
    if (S_ISFIFO(st.st_mode))
        fail(EPERM, QStringLiteral("it is a FIFO (named pipe), not a regular file"));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        fail(EPERM, QStringLiteral("it is a device, not a regular file"));
    if (S_ISSOCK(st.st_mode))
        fail(EPERM, QStringLiteral("it is a socket, not a regular file"));
    if (!S_ISREG(st.st_mode))
        fail(EPERM, QStringLiteral("it is not a regular file"));
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        fail(EACCES);
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        fail(errno);
}

// A file open for writing; closed when it goes.
class OutputFile
{
public:
    // Takes the result of ::open(): a descriptor, or -1 with errno telling why.
    explicit OutputFile(int fd)
        : m_fd(fd)
    {
        if (m_fd < 0)
            fail(errno);
    }

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    ~OutputFile()
    {
        const int savedErrno = errno;
        if (m_fd >= 0)
            ::close(m_fd);
        errno = savedErrno;
    }

    int fd() const { return m_fd; }

    // Makes the file take the new content's length on disk before any of it changes, so that a
    // disk too full for the content refuses it with the file as it was. Where the file system
    // cannot reserve space (EOPNOTSUPP, ENOSYS, EINVAL), the part past the old end is written
    // first instead: it is what needs new space, and writing it leaves the old bytes untouched.
    void reserve(const QByteArray& content)
    {
        if (content.isEmpty())
            return;
        struct stat st;
        if (::fstat(m_fd, &st) != 0)
            fail(errno);
        int err = 0;
        do
            err = ::fallocate(m_fd, 0, 0, content.size()) == 0 ? 0 : errno;
        while (err == EINTR);
        if (err == EOPNOTSUPP || err == ENOSYS || err == EINVAL)
            err = content.size() > st.st_size ? writeAt(content.mid(st.st_size), st.st_size) : 0;
        if (err != 0) {
            restoreSize(st.st_size);
            failWrite(err);
        }
    }

    // Writes from the start, over what the file held, and cuts what lies past the new end.
    void write(const QByteArray& content)
    {
        if (const int err = writeAt(content, 0); err != 0)
            failWrite(err);
        if (::ftruncate(m_fd, content.size()) != 0)
            fail(errno);
    }

    void syncAndClose()
    {
        if (writeCalls().fsync(m_fd) != 0)
            fail(errno);
        const int fd = m_fd;
        m_fd = -1;
        // After fsync the data is on disk; EINTR from close leaves nothing unwritten. A network
        // file system may report a delayed write's failure here.
        if (writeCalls().close(fd) != 0 && errno != EINTR)
            fail(errno);
    }

private:
    // 0, or the errno of the write that failed. A regular file takes fewer bytes than asked
    // only when the disk or the user's quota is full: that is a failure too.
    int writeAt(const QByteArray& content, off_t offset)
    {
        const char* p = content.constData();
        qsizetype left = content.size();
        while (left > 0) {
            const auto size = std::size_t(std::min<qsizetype>(left, 1 << 30));
            const ssize_t n = writeCalls().pwrite(m_fd, p, size, offset);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (std::size_t(n) != size) {
                m_shortWrite = QStringLiteral("the disk took only %1 of %2 bytes: it may be full")
                                   .arg(offset + n)
                                   .arg(offset + size);
                return ENOSPC;
            }
            p += n;
            left -= n;
            offset += n;
        }
        return 0;
    }

    [[noreturn]] void failWrite(int err) { fail(err, std::exchange(m_shortWrite, {})); }

    // Takes back what a failed reservation added past the old end.
    void restoreSize(off_t size)
    {
        struct stat st;
        if (::fstat(m_fd, &st) == 0 && st.st_size != size && ::ftruncate(m_fd, size) != 0) {
            // the old content is whole; only its length may be longer
        }
    }

    int m_fd;
    QString m_shortWrite; // why the last write failed, when it was short
};

// Creates a file of a new name beside target; the descriptor, or -1 with errno set.
int createBeside(const QByteArray& target, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        // 0666 lets the umask decide the mode of a new file, as for any newly created file.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1; // errno is EEXIST
}

// The new content beside the target; removed again unless renamed over it.
class TempFile
{
public:
    TempFile(int fd, const QByteArray& path)
        : m_file(fd)
        , m_path(path)
    {
    }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    ~TempFile()
    {
        const int savedErrno = errno;
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
        errno = savedErrno;
    }

    OutputFile& file() { return m_file; }

    void takeOwnerAndMode(const struct stat& old)
    {
        // Ownership can only be kept where the user may give it (root); a failure keeps ours.
        if (::fchown(m_file.fd(), old.st_uid, old.st_gid) != 0) {
            // not permitted: the file stays the user's own
        }
        if (::fchmod(m_file.fd(), old.st_mode & 07777) != 0)
            fail(errno);
    }

    void renameTo(const QByteArray& target)
    {
        if (::rename(m_path.constData(), target.constData()) != 0)
            fail(errno);
        m_path.clear();
    }

private:
    OutputFile m_file;
    QByteArray m_path;
};

// Makes the rename itself durable. The new file is already complete and in place, so a failure
// here could not be undone and is not reported.
void syncDirectoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".")
        : slash == 0                 ? QByteArray("/")
                                     : path.left(slash);
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void writeInPlace(const QByteArray& target, const QByteArray& content)
{
    OutputFile file(::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    file.reserve(content);
    file.write(content);
    file.syncAndClose();
}

// Refuses a target that is one of the inputs: the same file, through links or by another name.
void checkNotAnInput(const struct stat& target, const QList<QByteArray>& inputs)
{
    for (const QByteArray& input : inputs) {
        struct stat st;
        if (::stat(input.constData(), &st) == 0 && st.st_dev == target.st_dev
            && st.st_ino == target.st_ino)
            fail(EINVAL,
                QStringLiteral("it is the file read, %1, which would be lost")
                    .arg(QFile::decodeName(input)));
    }
}

} // namespace

FileWriteError::FileWriteError(int err, const QString& reason)
    : std::system_error(err, std::generic_category(), reason.toStdString())
    , m_reason(
          reason.isEmpty() ? QString::fromStdString(std::generic_category().message(err)) : reason)
{
}

void replaceFile(const QByteArray& path, const QByteArray& content, const QList<QByteArray>& inputs)
{
    if (path.isEmpty())
        fail(ENOENT);
    const QByteArray target = resolveLinks(path);

    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        fail(errno);
    if (exists) {
        checkNotAnInput(old, inputs);
        checkReplaceable(target, old);
    }

    QByteArray tempPath;
    const int fd = createBeside(target, tempPath);
    if (fd < 0 && exists && errno == EACCES) {
        // The folder takes no new file, but the file itself may be written.
        writeInPlace(target, content);
        return;
    }

    TempFile temp(fd, tempPath);
    if (exists)
        temp.takeOwnerAndMode(old);
    temp.file().write(content);
    temp.file().syncAndClose();
    temp.renameTo(target);
    syncDirectoryOf(target);
}
