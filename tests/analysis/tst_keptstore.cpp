// SPDX-License-Identifier: MIT
// The inputs an older version kept in the program's settings file, moved once to the file of
// their own: real settings files in a temporary folder.
#include "fileinputs.h"
#include "keptstore.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

FileInputs inputsOf(const QString& operatorName)
{
    FileInputs inputs;
    inputs.operatorName = operatorName;
    inputs.titrantMolPerL = 0.1;
    inputs.excludedRows = { 4 };
    return inputs;
}

QString fileName(int i)
{
    return QStringLiteral("/home/lab/titration-%1.csv").arg(i);
}

} // namespace

class TestKeptStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void moved_data();
    void moved();
    void keptSinceStaysAsItIs();
    void notMovedWhereItCannotBeWritten();
    void programSettingsOfTheUser();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString program() const { return m_dir->filePath(QStringLiteral("program.conf")); }
    QString kept() const { return m_dir->filePath(QStringLiteral("inputs.conf")); }
};

void TestKeptStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestKeptStore::moved_data()
{
    QTest::addColumn<int>("files"); // kept by the older version, file 0 the last used
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("used"); // of them, how many with the time of their use

    QTest::newRow("none") << 0 << 3 << 0;
    QTest::newRow("fewer than the bound") << 2 << 3 << 0;
    QTest::newRow("more: the last used") << 6 << 3 << 6;
    QTest::newRow("more: those used, then the others") << 6 << 3 << 2;
}

// Every file moved with all its inputs, up to the bound, the last used first; none of them is
// left in the program's settings, whose other keys stay.
void TestKeptStore::moved()
{
    QFETCH(int, files);
    QFETCH(int, most);
    QFETCH(int, used);
    {
        QSettings old(program(), QSettings::IniFormat);
        old.setValue(QStringLiteral("lastFolder"), QStringLiteral("/home/lab"));
        for (int i = 0; i < files; ++i) {
            saveFileInputs(old, fileName(i), inputsOf(QStringLiteral("Student %1").arg(i)));
            if (i < used)
                old.setValue(fileInputsGroup(fileName(i)) + QStringLiteral("/used"), 1000 - i);
        }
    }
    QSettings from(program(), QSettings::IniFormat);
    QSettings to(kept(), QSettings::IniFormat);
    QVERIFY(moveOldKeptInputs(from, to, most));

    QCOMPARE(from.childGroups(), QStringList());
    QCOMPARE(from.value(QStringLiteral("lastFolder")).toString(), QStringLiteral("/home/lab"));
    to.beginGroup(QStringLiteral("files"));
    QCOMPARE(to.childGroups().size(), std::min(files, most));
    to.endGroup();
    // Those whose use was noted, the last used first; then any of the others.
    const int sure = files <= most ? files : std::min(used, most);
    for (int i = 0; i < sure; ++i)
        QCOMPARE(loadFileInputs(to, fileName(i)), inputsOf(QStringLiteral("Student %1").arg(i)));
    // Written: the program's settings as read from the disk again.
    QSettings reread(program(), QSettings::IniFormat);
    QCOMPARE(reread.childGroups(), QStringList());
}

// What the file of its own holds for a file was kept since, and is newer than the old entry.
void TestKeptStore::keptSinceStaysAsItIs()
{
    QSettings from(program(), QSettings::IniFormat);
    saveFileInputs(from, fileName(1), inputsOf(QStringLiteral("Ben")));
    saveFileInputs(from, fileName(2), inputsOf(QStringLiteral("Cem")));
    QSettings to(kept(), QSettings::IniFormat);
    saveFileInputs(to, fileName(1), inputsOf(QStringLiteral("Anna")));
    QVERIFY(moveOldKeptInputs(from, to));
    QCOMPARE(loadFileInputs(to, fileName(1)).operatorName, QStringLiteral("Anna"));
    QCOMPARE(loadFileInputs(to, fileName(2)).operatorName, QStringLiteral("Cem"));
}

// The file of its own cannot be written (its folder is a file): the old entries stay where they
// are, read as before.
void TestKeptStore::notMovedWhereItCannotBeWritten()
{
    QSettings from(program(), QSettings::IniFormat);
    saveFileInputs(from, fileName(1), inputsOf(QStringLiteral("Ben")));
    from.sync();
    QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings to(m_dir->filePath(QStringLiteral("blocker/inputs.conf")), QSettings::IniFormat);
    QVERIFY(!moveOldKeptInputs(from, to));
    QSettings reread(program(), QSettings::IniFormat);
    QCOMPARE(loadFileInputs(reread, fileName(1)).operatorName, QStringLiteral("Ben"));
}

// openKeptInputs on the user's settings (XDG_CONFIG_HOME in the temporary folder): the inputs in
// titration-curve-inputs.conf, none left in titration-curve.conf.
void TestKeptStore::programSettingsOfTheUser()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
    {
        QSettings old(QStringLiteral("Vornak"), QStringLiteral("titration-curve"));
        saveFileInputs(old, fileName(1), inputsOf(QStringLiteral("Ben")));
    }
    QCOMPARE(loadFileInputs(*openKeptInputs(), fileName(1)).operatorName, QStringLiteral("Ben"));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Vornak/titration-curve-inputs.conf"))));
    QSettings program(
        m_dir->filePath(QStringLiteral("Vornak/titration-curve.conf")), QSettings::IniFormat);
    QCOMPARE(program.childGroups(), QStringList());
}

QTEST_GUILESS_MAIN(TestKeptStore)
#include "tst_keptstore.moc"
