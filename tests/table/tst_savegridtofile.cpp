// SPDX-License-Identifier: MIT
#include "failingcalls.h"
#include "gridmodel.h"
#include "savegridtofile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serves as both the user and the group id in the cases that need somebody other than root.
constexpr uid_t nobody = 65534;

// The marker keeps a file that cannot be opened apart from an empty one, and shows up in the
// failed comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A check that fails here records the failure but returns from this helper only, not from the test
// that called it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// Hidden and system entries are included so that a temporary file with a dot name or a dangling
// link is seen too. Sorting by name gives lists that can be compared directly.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. 0 means that stat
// failed.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Takes one CR off each piece, so a CR inside a cell would stay. Text that ends in a line end
// gives one more, empty piece: 396 lines come back as 397 entries.
QByteArrayList linesOf(const QByteArray& content)
{
    QByteArrayList lines = content.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// What a save reported: code 0 when it succeeded.
struct Outcome
{
    int code = 0;
    QString message;
};

// Turns only EInOutError into an outcome. Another exception passes through to the caller; in a
// child, runInChild catches it and reports it under "exception".
Outcome trySave(const GridModel& grid, const QString& fileName)
{
    try {
        SaveGridToFile(grid, fileName);
        return {};
    } catch (const EInOutError& e) {
        return { e.code(), e.message() };
    }
}

// Runs body in a forked child, for cases that need another user or a mount of their own; the
// map it returns comes back through a pipe. Nothing of the child reaches the test process.
std::optional<QVariantMap> runInChild(const std::function<QVariantMap()>& body)
{
    int fds[2];
    // The pipe is made before the fork so that both processes hold it. An empty optional stands
    // for a failed pipe or fork, or a child that did not exit with 0.
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    // The child leaves through _exit on each path. A normal return would run the rest of the test
    // a second time and destroy its copy of m_dir, deleting the folder that the parent still uses.
    if (pid == 0) {
        ::close(fds[0]);
        QVariantMap result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = { { "exception", QString::fromLocal8Bit(e.what()) } };
        }
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << result;
        // A write to a pipe may take only part of the bytes, so the loop goes on from where the
        // last one stopped. If it fails, the exit code 1 makes the parent drop the report.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n
                = ::write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                ::_exit(1);
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now; were it still open, the read below would
    // never see the end of the stream.
    QByteArray bytes;
    char buf[4096];
    // Read to the end before waiting for the child: a report may hold a file of 132 005 bytes,
    // more than a pipe takes by default, and a child blocked in write would never exit. An
    // interrupted read is tried again.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n > 0)
            bytes.append(buf, n);
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal or ended with an error may have sent only part of its report, so
    // nothing of it is decoded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    QVariantMap result;
    QDataStream in(bytes);
    in >> result;
    return result;
}

// A QVariantMap is what runInChild can stream through the pipe; the tests read the values back
// under these two keys.
QVariantMap report(const Outcome& o)
{
    return { { "code", o.code }, { "message", o.message } };
}

// The file of the titration table with one recording: volume 5 on line 14, pH 7.02 on line 26.
QByteArray oneRecordingFile()
{
    QByteArray bytes;
    for (int line = 1; line <= 396; ++line)
        bytes += QByteArray(line == 14 ? "5" : line == 26 ? "7.02" : "") + "\r\n";
    return bytes;
}

// No text is empty and none occurs twice among the recordings, so a misplaced cell shows, and the
// empty lines can be counted.
QByteArray volumeText(int k)
{
    return QByteArray::number(k * 0.5, 'f', 1);
}
QByteArray phText(int k)
{
    return "7." + QByteArray::number(k).rightJustified(2, '0');
}

} // namespace

class TestSaveGridToFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void emptyTable();
    void oneRecording();
    void recordingsLandOnTheirLines_data();
    void recordingsLandOnTheirLines();
    void cellBytesUnchanged_data();
    void cellBytesUnchanged();
    void secondSaveReplaces();
    void relativeNameUsesCurrentDirectory();

    void refused_data();
    void refused();
    void failingCalls_data();
    void failingCalls();
    void unprivilegedUser_data();
    void unprivilegedUser();
    void fullDisk_data();
    void fullDisk();
    void inPlaceWithoutReservation_data();
    void inPlaceWithoutReservation();

    void permissionBits_data();
    void permissionBits();
    void ownerKeptByRoot();
    void symbolicLink_data();
    void symbolicLink();

    void messages_data();
    void messages();

private:
    QString dataFile() const { return m_dir->filePath("data.txt"); }
    // The grid of the given rows with one recording, and its file as a save writes it.
    QByteArray oneRecordingTable(int rows);
    // Saves the grid as data.txt on a file system of the given type of its own, mounted in a
    // mount namespace of a child's own so that nothing outlives it, over an old data.txt (which
    // fills the disk if asked). In place: the folder takes no new file, and user `nobody` saves
    // the file it owns. The child's report, with the old file's and the new file's bytes.
    std::optional<QVariantMap> saveOnOwnFileSystem(
        const char* type, const char* options, bool oldFillsDisk, bool inPlace);

    // Optional so that init can build a new one in place; replacing the folder also deletes the
    // earlier one with its files.
    std::optional<QTemporaryDir> m_dir;
    std::optional<GridModel> m_grid;
    qint32 m_nextRow = 1;
};

void TestSaveGridToFile::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_grid.emplace(33, 12);
    m_nextRow = 1;
}

void TestSaveGridToFile::emptyTable()
{
    SaveGridToFile(*m_grid, dataFile());

    const QByteArray content = readFile(dataFile());
    // 33 columns of 12 rows are 396 cells, and each empty cell still writes its CR LF: 2 * 396 =
    // 792 bytes.
    QCOMPARE(content.size(), 792);
    QCOMPARE(content, QByteArray("\r\n").repeated(396));
}

void TestSaveGridToFile::oneRecording()
{
    recordPoint(*m_grid, m_nextRow, "5", "7.02");

    SaveGridToFile(*m_grid, dataFile());

    const QByteArray content = readFile(dataFile());
    // The 792 bytes of line ends, plus one for "5" and four for "7.02".
    QCOMPARE(content.size(), 797);
    const QByteArrayList lines = linesOf(content);
    QCOMPARE(lines.size(), 397); // the text after the last line end is empty
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        QCOMPARE(lines[i],
            line == 14       ? QByteArray("5")
                : line == 26 ? QByteArray("7.02")
                             : QByteArray());
    }
}

void TestSaveGridToFile::recordingsLandOnTheirLines_data()
{
    QTest::addColumn<int>("recordings");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("firstVolumeLine");
    QTest::addColumn<int>("firstPhLine");

    QTest::newRow("eleven, 12 rows") << 11 << 396 << 14 << 26;
    QTest::newRow("fifteen, 16 rows") << 15 << 528 << 18 << 34;
}

void TestSaveGridToFile::recordingsLandOnTheirLines()
{
    QFETCH(int, recordings);
    QFETCH(int, lineCount);
    QFETCH(int, firstVolumeLine);
    QFETCH(int, firstPhLine);

    for (int k = 1; k <= recordings; ++k)
        recordPoint(*m_grid, m_nextRow, volumeText(k), phText(k));

    SaveGridToFile(*m_grid, dataFile());

    const QByteArrayList lines = linesOf(readFile(dataFile()));
    QCOMPARE(lines.size(), lineCount + 1);
    QCOMPARE(lines.last(), QByteArray());
    for (int k = 1; k <= recordings; ++k) {
        // Point k is on line firstVolumeLine + k - 1, counted from 1; the list counts from 0,
        // hence the 2. The first of eleven volumes is at index 13.
        QCOMPARE(lines[firstVolumeLine + k - 2], volumeText(k));
        QCOMPARE(lines[firstPhLine + k - 2], phText(k));
    }
    // Each point fills two lines and the piece after the last line end is empty as well: eleven
    // points leave 397 - 22 = 375 empty entries.
    QCOMPARE(lines.count(QByteArray()), lineCount + 1 - 2 * recordings);
}

void TestSaveGridToFile::cellBytesUnchanged_data()
{
    QTest::addColumn<QByteArray>("volume");

    QByteArray high;
    // The range leaves out CR and LF, so the cell stays on one line and linesOf does not cut it.
    for (int b = 128; b < 256; ++b)
        high.append(char(b));
    QTest::newRow("leading and trailing blanks") << QByteArray("  5.0 ");
    QTest::newRow("bytes 128 to 255") << high;
}

void TestSaveGridToFile::cellBytesUnchanged()
{
    QFETCH(QByteArray, volume);
    recordPoint(*m_grid, m_nextRow, volume, "7.02");

    SaveGridToFile(*m_grid, dataFile());

    const QByteArray content = readFile(dataFile());
    // The last 4 is the length of "7.02"; with the 128 high bytes the file has 924 bytes.
    QCOMPARE(content.size(), 792 + volume.size() + 4);
    QCOMPARE(linesOf(content)[13], volume);
}

void TestSaveGridToFile::secondSaveReplaces()
{
    recordPoint(*m_grid, m_nextRow, "5", "7.02");
    SaveGridToFile(*m_grid, dataFile());
    recordPoint(*m_grid, m_nextRow, "10", "7.50");

    SaveGridToFile(*m_grid, dataFile());

    const QByteArray content = readFile(dataFile());
    // 792 bytes of line ends and the four texts, 1 + 4 + 2 + 4. An appended second table would
    // give a far larger file.
    QCOMPARE(content.size(), 803);
    const QByteArrayList lines = linesOf(content);
    QCOMPARE(lines[13], QByteArray("5"));
    QCOMPARE(lines[14], QByteArray("10"));
    QCOMPARE(lines[26], QByteArray("7.50"));
    // The save leaves no working file of its own behind in the folder.
    QCOMPARE(entries(m_dir->path()), QStringList { "data.txt" });
}

void TestSaveGridToFile::relativeNameUsesCurrentDirectory()
{
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const Outcome o = trySave(*m_grid, "data.txt");
    // Put back before the checks, since a failing one returns at once. trySave hands back a
    // refused save as a value, so this line is reached then as well.
    QVERIFY(QDir::setCurrent(previous));

    QCOMPARE(o.code, 0);
    QCOMPARE(readFile(dataFile()).size(), 792);
}

// Cases refused before anything is written; the folder and any old file stay as they were.
// Running as root changes none of them.
void TestSaveGridToFile::refused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("read-only data.txt") << "r--r--r--"
                                        << "data.txt" << 5 << "File access denied";
    QTest::newRow("data.txt readable by owner only") << "r--------"
                                                     << "data.txt" << 5 << "File access denied";
    QTest::newRow("data.txt is a folder") << "folder"
                                          << "data.txt" << 5 << "File access denied";
    QTest::newRow("data.txt is a FIFO") << "fifo"
                                        << "data.txt" << 5 << "File access denied";
    QTest::newRow("missing folder") << ""
                                    << "missing/data.txt" << 2 << "File not found";
    QTest::newRow("folder is a file") << "file"
                                      << "file/data.txt" << 3 << "Invalid filename";
}

void TestSaveGridToFile::refused()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, message);

    const QByteArray old("old\r\ncontent\r\n");
    if (setup.startsWith('r')) {
        writeFile(dataFile(), old);
        QVERIFY(QFile::setPermissions(dataFile(),
            setup == "r--r--r--" ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                 : QFile::ReadOwner));
    } else if (setup == "folder") {
        QVERIFY(QDir(m_dir->path()).mkdir("data.txt"));
    } else if (setup == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(dataFile()).constData(), 0600), 0);
    } else if (setup == "file") {
        writeFile(m_dir->filePath("file"), old);
    }
    const QStringList before = entries(m_dir->path());
    recordPoint(*m_grid, m_nextRow, "5", "7.02");

    const Outcome o = trySave(*m_grid, m_dir->filePath(name));

    QCOMPARE(o.code, code);
    QCOMPARE(o.message, message);
    QCOMPARE(entries(m_dir->path()), before);
    if (setup.startsWith('r'))
        QCOMPARE(readFile(dataFile()), old);
    if (setup == "folder")
        QVERIFY(entries(dataFile()).isEmpty());
    if (setup == "fifo")
        QCOMPARE(QFileInfo(dataFile()).isFile(), false); // the FIFO is still there
}

// Failures of the calls that put the file on disk, which a real disk gives only by chance: each
// is reported with its number, data.txt stays as it was and no temporary file is left.
void TestSaveGridToFile::failingCalls_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("code");
    QTest::newRow("a write fails") << "write" << 1117;
    QTest::newRow("a write is short") << "short" << 112;
    QTest::newRow("fsync fails") << "fsync" << 1117;
    QTest::newRow("close fails") << "close" << 112;
}

void TestSaveGridToFile::failingCalls()
{
    QFETCH(QString, call);
    QFETCH(int, code);
    const QByteArray old("old\r\ncontent\r\n");
    writeFile(dataFile(), old);
    recordPoint(*m_grid, m_nextRow, "5", "7.02");

    Outcome o;
    {
        const ScopedWriteCalls faults(::failingCalls(call));
        o = trySave(*m_grid, dataFile());
    }
    QCOMPARE(o.code, code);
    QCOMPARE(o.message, QStringLiteral("I/O error %1").arg(code));
    QCOMPARE(readFile(dataFile()), old);
    QCOMPARE(entries(m_dir->path()), QStringList { "data.txt" });
    QCOMPARE(trySave(*m_grid, dataFile()).code, 0);
}

// Permission bits bind only users other than root, so the save runs as `nobody` in a child when
// the test runs as root, else as the test's own user. A folder that takes no new file gets the
// table written in place where the user may write data.txt: same file, same owner and mode.
void TestSaveGridToFile::unprivilegedUser_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("oldOwner"); // "" no data.txt, else the saving user's or another's
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("read-only folder, no data.txt") << 0555 << "" << 0 << 5 << false;
    QTest::newRow("read-only folder, data.txt writable by the user")
        << 0555 << "user" << 0644 << 0 << true;
    // Here the right to write comes from the bits for others, not from owning the file.
    QTest::newRow("read-only folder, another user's data.txt writable by all")
        << 0555 << "other" << 0666 << 0 << true;
    QTest::newRow("read-only folder, the user's read-only data.txt")
        << 0555 << "user" << 0444 << 5 << false;
    QTest::newRow("read-only folder, another user's data.txt 0644")
        << 0555 << "other" << 0644 << 5 << false;
    // The folder takes new files, so the table arrives as a new file under the old name and must
    // be given the mode 0640 again.
    QTest::newRow("writable folder, the user's data.txt is replaced")
        << 0777 << "user" << 0640 << 0 << false;
    // The folder alone would let the user swap in another file. What counts is that the user may
    // not write this one, so the save is refused with code 5.
    QTest::newRow("writable folder, another user's data.txt 0644")
        << 0777 << "other" << 0644 << 5 << false;
}

void TestSaveGridToFile::unprivilegedUser()
{
    QFETCH(int, folderMode);
    QFETCH(QString, oldOwner);
    QFETCH(int, oldMode);
    QFETCH(int, code);
    QFETCH(bool, inPlace);
    const bool root = ::geteuid() == 0;
    if (oldOwner == "other" && !root)
        QSKIP("the old file must belong to another user, which only root can arrange");

    const QString folder = m_dir->filePath("shared");
    const QByteArray file = QFile::encodeName(folder + "/data.txt");
    // 2000 bytes against the 797 of the new table: a write in place that did not cut the file
    // would leave old text at its end.
    const QByteArray old = QByteArray("old\r\n").repeated(400); // longer than the new content
    QVERIFY(QDir(m_dir->path()).mkdir("shared"));
    // Set up before the folder loses its write bit and run on every way out: without that bit an
    // ordinary user could not delete data.txt, and the temporary folder would stay behind.
    const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
    if (!oldOwner.isEmpty()) {
        writeFile(folder + "/data.txt", old);
        QCOMPARE(::chmod(file.constData(), mode_t(oldMode)), 0);
        if (oldOwner == "user" && root)
            QCOMPARE(::chown(file.constData(), nobody, nobody), 0);
    }
    struct stat before
    {
    };
    const bool oldExists = ::stat(file.constData(), &before) == 0;
    // QTemporaryDir makes its folder for the owner alone; `nobody` needs to pass through it to
    // reach the shared one.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    // Comes after data.txt has been put in place. chmod also sets the mode exactly, where mkdir
    // leaves it to the umask.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    const QStringList entriesBefore = entries(folder);
    recordPoint(*m_grid, m_nextRow, "5", "7.02");

    const auto result = runInChild([&]() -> QVariantMap {
        // The user id goes last, because changing the groups needs the root rights that setuid
        // gives up. With the extra groups dropped, no membership of root's decides about access.
        if (root
            && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            return { { "skip", "cannot switch to user nobody" } };
        return report(trySave(*m_grid, folder + "/data.txt"));
    });

    QVERIFY(result);
    if (result->contains("skip"))
        QSKIP(qPrintable(result->value("skip").toString()));
    // A missing key reads as an empty string, so this passes when the child met no exception.
    QCOMPARE(result->value("exception").toString(), QString());
    QCOMPARE(result->value("code").toInt(), code);
    QCOMPARE(result->value("message").toString(), code == 0 ? QString() : "File access denied");
    QCOMPARE(entries(folder), code == 0 ? QStringList { "data.txt" } : entriesBefore);
    if (code != 0) {
        if (oldExists)
            QCOMPARE(readFile(folder + "/data.txt"), old);
        return;
    }
    QCOMPARE(readFile(folder + "/data.txt"), oneRecordingFile());
    struct stat after
    {
    };
    QCOMPARE(::stat(file.constData(), &after), 0);
    // The inode number tells the two ways of saving apart: written in place the file keeps it,
    // while a new file made beside the old one has another.
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    QCOMPARE(int(after.st_mode & 07777), oldMode);
    QCOMPARE(after.st_uid, before.st_uid);
}

// On a 64 KiB tmpfs, a table of 132 000 bytes does not fit: the save is refused with the old file
// as it was, whether it would have replaced the file or written it in place (the folder takes no
// new file). On a disk that the old file fills, the one-recording table fits in place (it is
// shorter than the old file), but not as a new file beside it.
void TestSaveGridToFile::fullDisk_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("oldFillsDisk");
    QTest::addColumn<int>("tableRows");
    QTest::addColumn<int>("code");

    // 2000 rows make 33 * 2000 * 2 + 5 = 132 005 bytes, about twice what the disk holds; 12 rows
    // make 797.
    QTest::newRow("replaced, too large: the old file stays") << false << false << 2000 << 112;
    QTest::newRow("in place, too large: the old file stays") << true << false << 2000 << 112;
    QTest::newRow("replaced, disk full: the old file stays") << false << true << 12 << 112;
    QTest::newRow("in place, disk full: the shorter table fits") << true << true << 12 << 0;
}

void TestSaveGridToFile::fullDisk()
{
    QFETCH(bool, inPlace);
    QFETCH(bool, oldFillsDisk);
    QFETCH(int, tableRows);
    QFETCH(int, code);
    // Saved first on the ordinary file system, this is the content that a successful save must
    // give; it also leaves m_grid filled for the child.
    const QByteArray whole = oneRecordingTable(tableRows);

    const auto result = saveOnOwnFileSystem("tmpfs", "size=64k", oldFillsDisk, inPlace);
    QVERIFY(result);
    if (result->contains("skip"))
        QSKIP(qPrintable(result->value("skip").toString()));
    QCOMPARE(result->value("exception").toString(), QString());
    QCOMPARE(result->value("code").toInt(), code);
    QCOMPARE(result->value("message").toString(), code == 0 ? QString() : "I/O error 112");
    const QByteArray before = result->value("old").toByteArray();
    // Makes sure that the filling worked: the table fits in place only because the old file
    // already holds more space than it needs.
    if (oldFillsDisk)
        QVERIFY(before.size() > whole.size());
    // A refused save must leave the bytes that were read before it, not a shortened or
    // half-written file.
    QCOMPARE(result->value("file").toByteArray(), code == 0 ? whole : before);
    QCOMPARE(result->value("entries").toStringList(), QStringList { "data.txt" });
}

// A ramfs reserves no space (EOPNOTSUPP): written in place there, the file still ends up holding
// exactly the table, whether it was shorter or longer than the old file.
void TestSaveGridToFile::inPlaceWithoutReservation_data()
{
    QTest::addColumn<int>("tableRows");

    QTest::newRow("the table longer than the old file") << 2000;
    QTest::newRow("the table shorter than the old file") << 12;
}

void TestSaveGridToFile::inPlaceWithoutReservation()
{
    QFETCH(int, tableRows);
    const QByteArray whole = oneRecordingTable(tableRows);

    // Filling stays off here: a ramfs has no size limit, so the loop that fills the disk would not
    // end.
    const auto result = saveOnOwnFileSystem("ramfs", "", false, true);
    QVERIFY(result);
    if (result->contains("skip"))
        QSKIP(qPrintable(result->value("skip").toString()));
    QCOMPARE(result->value("exception").toString(), QString());
    QCOMPARE(result->value("code").toInt(), 0);
    // The old file's size lies between the two tables, 797 and 132 005 bytes, so one row has to
    // lengthen it and the other to cut it.
    QVERIFY(result->value("old").toByteArray().size() != whole.size());
    QCOMPARE(result->value("file").toByteArray(), whole);
    QCOMPARE(result->value("entries").toStringList(), QStringList { "data.txt" });
}

// Expects the row counter at 1, as init leaves it. Call it before saveOnOwnFileSystem: the child
// saves the m_grid it finds at the fork.
QByteArray TestSaveGridToFile::oneRecordingTable(int rows)
{
    m_grid->setRowCount(rows);
    recordPoint(*m_grid, m_nextRow, "5", "7.02");
    SaveGridToFile(*m_grid, m_dir->filePath("whole.txt"));
    return readFile(m_dir->filePath("whole.txt"));
}

std::optional<QVariantMap> TestSaveGridToFile::saveOnOwnFileSystem(
    const char* type, const char* options, bool oldFillsDisk, bool inPlace)
{
    const QString disk = m_dir->filePath("disk");
    if (!QDir(m_dir->path()).mkdir("disk"))
        return std::nullopt;
    // The old content holds each byte value, zero included, so comparing it afterwards also shows
    // a change made by text conversion.
    QByteArray old("old content\r\n");
    for (int b = 0; b < 256; ++b)
        old.append(char(b));
    old = old.repeated(20); // 5 400 bytes: between the two tables
    if (::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) != 0) // for `nobody`
        return std::nullopt;

    return runInChild([&]() -> QVariantMap {
        const QByteArray path = QFile::encodeName(disk);
        // A mount namespace needs rights that an ordinary user or a container may lack; the case
        // is then skipped, not failed.
        if (::unshare(CLONE_NEWNS) != 0)
            return { { "skip", QString("no mount namespace: %1").arg(qt_error_string(errno)) } };
        // Mounts are often shared between namespaces, and a new one would then appear outside as
        // well. Making the whole tree private first keeps it in the child, and it goes away when
        // the child exits.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(type, path.constData(), type, 0, options) != 0)
            return { { "skip",
                QString("cannot mount a %1: %2").arg(type, qt_error_string(errno)) } };
        QFile f(disk + "/data.txt");
        // Opened after the mount, so the file is on the new file system. The flush matters because
        // QFile buffers: without it a full disk might not show in the result of write.
        if (!f.open(QIODevice::WriteOnly) || f.write(old) != old.size() || !f.flush())
            return { { "skip", "cannot write the old file" } };
        // Filled up, the old file is what the disk took of it.
        while (oldFillsDisk && f.write(old) == old.size() && f.flush()) { }
        f.close();
        QVariantMap r;
        // Read after the close, when no buffered bytes can change the file any more. The parent
        // cannot see this mount, so the bytes travel in the report.
        r["old"] = readFile(disk + "/data.txt");
        // Root first hands over the file and closes the folder to new files, then gives up its
        // groups and last its user id. Without inPlace the save runs as root.
        if (inPlace
            && (::chown(QFile::encodeName(f.fileName()).constData(), nobody, nobody) != 0
                || ::chmod(path.constData(), 0555) != 0 || ::setgroups(0, nullptr) != 0
                || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            return { { "skip", "cannot switch to user nobody" } };
        r.insert(report(trySave(*m_grid, disk + "/data.txt")));
        r["file"] = readFile(disk + "/data.txt");
        r["entries"] = entries(disk);
        return r;
    });
}

void TestSaveGridToFile::permissionBits_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");

    // An existing file's mode wins over the umask: a new file made under 0077 would get 0600, yet
    // 0666 is expected. Without an old file the umask decides: 0666 less 0022 is 0644, less 0027
    // is 0640.
    QTest::newRow("replaced file keeps 0640") << true << 0640 << 0022 << 0640;
    QTest::newRow("replaced file keeps 0666 despite umask") << true << 0666 << 0077 << 0666;
    QTest::newRow("new file, umask 022") << false << 0 << 0022 << 0644;
    QTest::newRow("new file, umask 027") << false << 0 << 0027 << 0640;
}

void TestSaveGridToFile::permissionBits()
{
    QFETCH(bool, oldFile);
    QFETCH(int, oldMode);
    QFETCH(int, umask);
    QFETCH(int, mode);

    if (oldFile) {
        writeFile(dataFile(), "old\r\n");
        QCOMPARE(::chmod(QFile::encodeName(dataFile()).constData(), mode_t(oldMode)), 0);
    }
    // The umask belongs to the whole process, so it is put back straight after the save, before a
    // failing check can return.
    const mode_t previous = ::umask(mode_t(umask));
    const Outcome o = trySave(*m_grid, dataFile());
    ::umask(previous);

    QCOMPARE(o.code, 0);
    QCOMPARE(readFile(dataFile()).size(), 792);
    QCOMPARE(int(modeOf(dataFile())), mode);
}

void TestSaveGridToFile::ownerKeptByRoot()
{
    if (::geteuid() != 0)
        QSKIP("only root can save a file that another user owns");
    const QByteArray path = QFile::encodeName(dataFile());
    writeFile(dataFile(), "old\r\n");
    // A file that root creates belongs to root, so if the save replaces this one, it has to pass
    // the old owner and group on.
    QCOMPARE(::chown(path.constData(), nobody, nobody), 0);

    SaveGridToFile(*m_grid, dataFile());

    struct stat st
    {
    };
    QCOMPARE(::stat(path.constData(), &st), 0);
    QCOMPARE(st.st_uid, nobody);
    QCOMPARE(st.st_gid, gid_t(nobody));
    // The size of an empty table, which shows that the file was saved and not just left with its
    // owner.
    QCOMPARE(st.st_size, 792);
}

void TestSaveGridToFile::symbolicLink_data()
{
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("link to a file in another folder") << true;
    QTest::newRow("dangling link") << false;
}

void TestSaveGridToFile::symbolicLink()
{
    QFETCH(bool, targetExists);

    const QString target = m_dir->filePath("real/target.txt");
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    if (targetExists)
        writeFile(target, "old\r\n");
    // The target is relative and counts from the folder that holds the link, not from the current
    // directory. With the dangling link the save has to create target.txt there.
    QCOMPARE(::symlink("real/target.txt", QFile::encodeName(dataFile()).constData()), 0);

    SaveGridToFile(*m_grid, dataFile());

    // The link must stay a link: a file put in its place would leave the target with its old
    // content.
    QVERIFY(QFileInfo(dataFile()).isSymLink());
    QCOMPARE(QFileInfo(dataFile()).symLinkTarget(), target);
    QCOMPARE(readFile(target).size(), 792);
    // Neither the link's folder nor the target's may keep a working file.
    QCOMPARE(entries(m_dir->path()), (QStringList { "data.txt", "real" }));
    QCOMPARE(entries(m_dir->filePath("real")), QStringList { "target.txt" });
}

void TestSaveGridToFile::messages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("106") << 106 << "Invalid numeric input";
    // Only some codes have a text of their own; the rest show their number. A full disk reported
    // as 112 thus reads differently from 101, and fullDisk expects that text.
    QTest::newRow("112, full disk") << 112 << "I/O error 112";
    QTest::newRow("32, sharing violation") << 32 << "I/O error 32";
    QTest::newRow("1117, device error") << 1117 << "I/O error 1117";
}

void TestSaveGridToFile::messages()
{
    QFETCH(int, code);
    QFETCH(QString, message);

    const EInOutError e(code);
    QCOMPARE(e.code(), code);
    QCOMPARE(e.message(), message);
    // what() gives the same text as UTF-8 for code that catches only std::exception.
    QCOMPARE(QString::fromUtf8(e.what()), message);
}

// Runs without a window system, as the grid model and the save need no widgets.
QTEST_GUILESS_MAIN(TestSaveGridToFile)
#include "tst_savegridtofile.moc"
