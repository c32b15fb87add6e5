// SPDX-License-Identifier: MIT
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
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

enum ChildExit { Passed = 0, Failed = 1, Skipped = 77 };

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesWholeFile();
    void fullDisk_data();
    void fullDisk();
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
// left behind, whether the new content is small enough to wait in a buffer or not.
void TestSaveFile::fullDisk_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("checked");
    QTest::newRow("small, buffered until the end") << 50 << true;
    QTest::newRow("larger than a buffer") << 20000 << true;
    QTest::newRow("writes not checked by the writer") << 50 << false;
}

void TestSaveFile::fullDisk()
{
    QFETCH(int, lines);
    QFETCH(bool, checked);
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir(dir.path()).mkdir("disk"));

    // In a child with a mount namespace of its own, so the small tmpfs goes with it.
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(Skipped);
        const QString path = disk + "/points.csv";
        const QByteArray old = QByteArray("old,1\n").repeated(100);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size() || !file.flush())
            ::_exit(Skipped);
        file.close();
        QFile filler(disk + "/filler");
        if (!filler.open(QIODevice::WriteOnly))
            ::_exit(Skipped);
        while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) { }
        filler.close();

        const QString error
            = saveFile(path, [&](QIODevice& d) { return writeLines(d, lines, checked); });
        const QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden);
        const bool ok = !error.isEmpty() && readAll(path) == old
            && left == QStringList({ "filler", "points.csv" });
        if (!ok)
            qWarning("error '%s', file of %lld bytes, files %s", qPrintable(error),
                qsizetype(readAll(path).size()), qPrintable(left.join(", ")));
        ::_exit(ok ? Passed : Failed);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == Skipped)
        QSKIP("needs root and mount namespaces for a full file system of its own");
    QCOMPARE(WEXITSTATUS(status), int(Passed));
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
