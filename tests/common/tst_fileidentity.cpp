// SPDX-License-Identifier: MIT
#include "fileidentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

// Checks when the identity of a path changes, using small files in a temporary folder. Before each
// test, and each data row, init makes a new folder with data.txt and other.txt. The data-driven
// test takes the identity of data.txt, changes what the path names and compares; the other covers
// missing files, dangling links and a link beside its target.
class TestFileIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void changesWithWhatThePathNames_data();
    void changesWithWhatThePathNames();
    void nothingWhereNothingIsNamed();

private:
    bool write(const QString& name);
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileIdentity::init()
{
    // Assigning the new folder destroys the previous one with its files, so no row sees what an
    // earlier row left.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(write(QStringLiteral("data.txt")));
    QVERIFY(write(QStringLiteral("other.txt")));
}

bool TestFileIdentity::write(const QString& name)
{
    QFile file(path(name));
    // The files written here have the same five bytes, so neither size nor content can tell them
    // apart. Opening an existing file truncates it in place, which is what the "write" row relies
    // on.
    return file.open(QIODevice::WriteOnly) && file.write("7.00\n") == 5;
}

void TestFileIdentity::changesWithWhatThePathNames_data()
{
    QTest::addColumn<QString>("change"); // what happens to data.txt
    QTest::addColumn<bool>("same");

    QTest::newRow("written in place") << "write" << true;
    QTest::newRow("renamed over") << "rename" << false;
    QTest::newRow("a link to another file") << "link" << false;
}

void TestFileIdentity::changesWithWhatThePathNames()
{
    QFETCH(QString, change);
    QFETCH(bool, same);
    const QString data = path(QStringLiteral("data.txt"));
    const std::optional<FileIdentity> before = fileIdentity(data);
    QVERIFY(before);
    const QString fresh = path(QStringLiteral("fresh"));
    if (change == u"write") {
        QVERIFY(write(QStringLiteral("data.txt")));
    } else {
        // The replacement is made while data.txt still exists, so the two cannot share an inode
        // number.
        QVERIFY(change == u"link" ? QFile::link(path(QStringLiteral("other.txt")), fresh)
                                  : write(QStringLiteral("fresh")));
        // std::rename replaces an existing target, which QFile::rename refuses to do, and it moves
        // a link itself rather than the file it leads to.
        QCOMPARE(std::rename(qPrintable(fresh), qPrintable(data)), 0);
    }
    QCOMPARE(fileIdentity(data) == before, same);
}

void TestFileIdentity::nothingWhereNothingIsNamed()
{
    QVERIFY(!fileIdentity(path(QStringLiteral("missing.txt"))));
    const QString dangling = path(QStringLiteral("dangling"));
    QVERIFY(QFile::link(path(QStringLiteral("missing.txt")), dangling));
    // The link itself exists, but it leads to no file, so there is still no identity.
    QVERIFY(!fileIdentity(dangling));
    // A link and the file it leads to are two entries for one file.
    const QString link = path(QStringLiteral("link"));
    QVERIFY(QFile::link(path(QStringLiteral("other.txt")), link));
    const std::optional<FileIdentity> linked = fileIdentity(link);
    const std::optional<FileIdentity> target = fileIdentity(path(QStringLiteral("other.txt")));
    QVERIFY(linked && target);
    QVERIFY(linked != target);
    // The inode of the file reached is the same, so the inequality above must come from another
    // part of the identity.
    QCOMPARE(linked->fileInode, target->fileInode);
}

QTEST_GUILESS_MAIN(TestFileIdentity)
#include "tst_fileidentity.moc"
