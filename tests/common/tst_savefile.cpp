// SPDX-License-Identifier: MIT
#include "failingcalls.h"
#include "privatedisk.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

// A writer as the exports have: many small writes, each checked, or none checked (as a painter
// that draws into the device reports nothing of them).
bool writeLines(QIODevice& device, int lines, bool checked = true)
{
    for (int i = 0; i < lines; ++i) {
        if (device.write(QByteArray("25.00,7.00\n")) != 11 && checked)
            return false;
    }
    return true;
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t typeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesWholeFile();
    void fullDisk_data();
    void fullDisk();
    void refusedTargets_data();
    void refusedTargets();
    void deviceNodeRefused();
    void failingCalls_data();
    void failingCalls();
};

void TestSaveFile::replacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("points.csv");
    QCOMPARE(saveFile(path, [](QIODevice& d) { return writeLines(d, 3); }), QString());
    QCOMPARE(readAll(path), QByteArray("25.00,7.00\n").repeated(3));
    // A writer that gives up leaves the file as it was.
    QVERIFY(!saveFile(path, [](QIODevice&) { return false; }).isEmpty());
    QCOMPARE(readAll(path), QByteArray("25.00,7.00\n").repeated(3));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "points.csv" });
}

// On a full disk an export is refused with its reason, the old file intact and no other file
// left behind, whether the new content is small enough to wait in a buffer or not, and when the
// disk has room for a part of it (the write that meets the end is short, not an error).
void TestSaveFile::fullDisk_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("free");
    QTest::newRow("small, buffered until the end") << 50 << true << 0;
    QTest::newRow("larger than a buffer") << 20000 << true << 0;
    QTest::newRow("writes not checked by the writer") << 50 << false << 0;
    QTest::newRow("16 kB free for 25 kB") << 2300 << false << 16384;
}

void TestSaveFile::fullDisk()
{
    QFETCH(int, lines);
    QFETCH(bool, checked);
    QFETCH(int, free);
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir(dir.path()).mkdir("disk"));

    const int status = onOwnTmpfs(disk, "256k", [&] {
        const QString path = disk + "/points.csv";
        const QByteArray old = QByteArray("old,1\n").repeated(100);
        if (!writeAll(path, old) || !fillDisk(disk, free))
            return int(kChildSkipped);
        const QString error
            = saveFile(path, [&](QIODevice& d) { return writeLines(d, lines, checked); });
        const QStringList left = filesIn(disk);
        const bool ok = !error.isEmpty() && readAll(path) == old
            && left == QStringList({ "filler", "points.csv" });
        if (!ok)
            qWarning("error '%s', file of %lld bytes, files %s", qPrintable(error),
                qsizetype(readAll(path).size()), qPrintable(left.join(", ")));
        return int(ok ? kChildPassed : kChildFailed);
    });
    if (status == kChildSkipped)
        QSKIP("needs root and mount namespaces for a full file system of its own");
    QCOMPARE(status, int(kChildPassed));
}

// Targets that a file must not replace: each is refused with its reason, stays what it was, and
// no file is left beside it.
void TestSaveFile::refusedTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the input itself") << "input.csv"
                                      << "it is the file read";
    QTest::newRow("a symbolic link to the input") << "link.csv"
                                                  << "it is the file read";
    QTest::newRow("a link to a link to the input") << "link2.csv"
                                                   << "it is the file read";
    QTest::newRow("a hard link to the input") << "hard.csv"
                                              << "it is the file read";
    QTest::newRow("the input by another path") << "sub/../input.csv"
                                               << "it is the file read";
    QTest::newRow("a FIFO") << "fifo"
                            << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("a socket") << "socket"
                              << "it is a socket, not a regular file";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder, not a regular file";
}

void TestSaveFile::refusedTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString input = dir.filePath("input.csv");
    const QByteArray points = "volume_mL,pH\n0,3.00\n";
    QVERIFY(writeAll(input, points));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QFile::link(input, dir.filePath("link.csv")));
    QVERIFY(QFile::link("link.csv", dir.filePath("link2.csv")));
    QCOMPARE(::link(QFile::encodeName(input).constData(),
                 QFile::encodeName(dir.filePath("hard.csv")).constData()),
        0);
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(sock >= 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir.filePath("socket"));
    QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
    qstrcpy(address.sun_path, socketPath.constData());
    QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QStringList before = filesIn(dir.path());
    const QString path = dir.filePath(target);
    const mode_t type = typeOf(path);

    const QString error = saveFile(path, [](QIODevice& d) { return writeLines(d, 3); }, { input });
    ::close(sock);
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QCOMPARE(readAll(input), points);
    QCOMPARE(typeOf(path), type);
    QCOMPARE(filesIn(dir.path()), before);
}

// A device node made in a scratch folder (never the system's own /dev): written through, it
// would send the report to the device; replaced, the node would be gone.
void TestSaveFile::deviceNodeRefused()
{
    QTemporaryDir dir;
    const QString node = dir.filePath("null");
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("needs root to make a device node");
    const QString error = saveFile(node, [](QIODevice& d) { return writeLines(d, 3); });
    QCOMPARE(error, QStringLiteral("it is a device, not a regular file"));
    QCOMPARE(typeOf(node), mode_t(S_IFCHR));
    QCOMPARE(filesIn(dir.path()), QStringList { "null" });
}

// Failures that a real disk gives only by chance, each from the call that makes it: the old file
// stays byte for byte and no temporary file is left.
void TestSaveFile::failingCalls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a write fails") << "write"
                                   << "Input/output error";
    QTest::newRow("a write is short") << "short"
                                      << "the disk took only 1 of 3300 bytes";
    QTest::newRow("fsync fails") << "fsync"
                                 << "Input/output error";
    QTest::newRow("close fails") << "close"
                                 << "No space left on device";
}

void TestSaveFile::failingCalls()
{
    QFETCH(QString, call);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("points.csv");
    const QByteArray old = "old,1\n";
    QVERIFY(writeAll(path, old));

    QString error;
    {
        const ScopedWriteCalls faults(::failingCalls(call));
        error = saveFile(path, [](QIODevice& d) { return writeLines(d, 300); });
    }
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QCOMPARE(readAll(path), old);
    QCOMPARE(filesIn(dir.path()), QStringList { "points.csv" });
    // The system's calls are back.
    QCOMPARE(saveFile(path, [](QIODevice& d) { return writeLines(d, 1); }), QString());
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
