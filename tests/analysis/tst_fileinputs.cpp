// SPDX-License-Identifier: MIT
#include "fileinputs.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks that the inputs typed for a data file survive a round trip through an INI settings file
// and stay apart for each file path. The tests write with saveFileInputs(), or put raw values
// under fileInputsGroup(), and read back with loadFileInputs(). They share one settings file in
// m_dir, which init() opens anew and empties before each test function or data row, so no test may
// count on what another stored.
class TestFileInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_settings = std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        m_settings->clear();
    }

    void keptPerFile()
    {
        FileInputs first;
        first.sampleName = QStringLiteral("Vinegar, bottle 3");
        first.operatorName = QStringLiteral("Ana Müller");
        // The line break, "=", brackets, slash and percent sign could all be mistaken for INI
        // syntax or escapes, so the notes compare equal only if they are escaped both ways.
        first.notes = QStringLiteral("line one\nline two = [x]/%");
        first.titrantMolPerL = 0.1;
        first.sampleMl = 25.0;
        first.excludedRows = { 3, 17 };
        first.excludedRowsOfOtherRuns = { { 2, { 1, 4 } } };
        const QString a = m_dir.filePath(QStringLiteral("class-a/data.txt"));
        const QString b = m_dir.filePath(QStringLiteral("class-b/data.txt"));
        saveFileInputs(*m_settings, a, first);
        // Writes pending changes out before a second QSettings object opens the same file.
        m_settings->sync();

        QSettings reread(m_settings->fileName(), QSettings::IniFormat);
        QCOMPARE(loadFileInputs(reread, a), first);
        // Another folder's file of the same name starts empty: not the last student's titrant.
        QCOMPARE(loadFileInputs(reread, b), FileInputs {});
    }

    void keyedOnTheAbsolutePath_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        const QString dir = m_dir.path();
        QTest::newRow("same path") << dir + "/a/t.csv" << dir + "/a/t.csv" << true;
        // Dropping "." and "b/.." leaves /a/t.csv, the stored path.
        QTest::newRow("dot and dot-dot") << dir + "/a/t.csv" << dir + "/a/./b/../t.csv" << true;
        QTest::newRow("other folder") << dir + "/a/t.csv" << dir + "/b/t.csv" << false;
        QTest::newRow("other name") << dir + "/a/t.csv" << dir + "/a/t.csv.bak" << false;
        QTest::newRow("case differs") << dir + "/a/t.csv" << dir + "/a/T.csv" << false;
        QTest::newRow("relative to the current folder")
            << QDir::current().absoluteFilePath(QStringLiteral("t.csv")) << QStringLiteral("t.csv")
            << true;
        // Turning "/" into "%2F" without also escaping "%" would give both paths the same group.
        QTest::newRow("slash in a name's meaning")
            << dir + "/files/x.csv" << dir + "/files%2Fx.csv" << false;
    }

    void keyedOnTheAbsolutePath()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        QCOMPARE(fileInputsGroup(stored) == fileInputsGroup(asked), same);
    }

    void doubtfulValuesReadAsNotGiven()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.csv"));
        m_settings->beginGroup(fileInputsGroup(path));
        m_settings->setValue(QStringLiteral("titrantMolPerL"), QStringLiteral("abc"));
        // Converts to a number without trouble, so it takes a range check to refuse it.
        m_settings->setValue(QStringLiteral("sampleMl"), -5);
        m_settings->setValue(QStringLiteral("ratio"), QStringLiteral("nan"));
        // "x" and -1 are dropped, the second 9 is merged and the rest sorted, which gives { 2, 9
        // }.
        m_settings->setValue(QStringLiteral("excludedRows"),
            QStringList { QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("-1"),
                QStringLiteral("2"), QStringLiteral("9") });
        // Run 0 keeps its rows in excludedRows, so an entry for it here is ignored. "x" is no run
        // number, run 3 has no usable row, and run 2 keeps only 7, as rows count from 1.
        m_settings->setValue(QStringLiteral("excludedRowsOfOtherRuns/0"), QStringLiteral("4"));
        m_settings->setValue(QStringLiteral("excludedRowsOfOtherRuns/x"), QStringLiteral("4"));
        m_settings->setValue(QStringLiteral("excludedRowsOfOtherRuns/3"), QStringLiteral("y"));
        m_settings->setValue(QStringLiteral("excludedRowsOfOtherRuns/2"),
            QStringList { QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("z") });
        // An open group would be put before the keys loadFileInputs() reads.
        m_settings->endGroup();

        const FileInputs inputs = loadFileInputs(*m_settings, path);
        QVERIFY(!inputs.titrantMolPerL);
        QVERIFY(!inputs.sampleMl);
        QVERIFY(!inputs.ratio);
        QCOMPARE(inputs.excludedRows, (QList<int> { 2, 9 }));
        QCOMPARE(inputs.excludedRowsOfOtherRuns, (QMap<int, QList<int>> { { 2, { 7 } } }));
    }

    // Of a file with several runs, each run keeps its own rows; a run whose rows were all taken
    // back in leaves nothing behind.
    void rowsOfEachRun()
    {
        const QString path = m_dir.filePath(QStringLiteral("runs.csv"));
        FileInputs inputs;
        inputs.sampleName = QStringLiteral("Triplicate");
        setExcludedRowsByRun(inputs, { { 0, { 5 } }, { 1, {} }, { 2, { 3, 8 } } });
        QCOMPARE(inputs.excludedRows, (QList<int> { 5 }));
        QCOMPARE(inputs.excludedRowsOfOtherRuns, (QMap<int, QList<int>> { { 2, { 3, 8 } } }));
        saveFileInputs(*m_settings, path, inputs);
        QCOMPARE(excludedRowsByRun(loadFileInputs(*m_settings, path)),
            (QMap<int, QList<int>> { { 0, { 5 } }, { 2, { 3, 8 } } }));

        // Replaces the rows of all runs: 0 and 2 are not named, so theirs go. Saving over the
        // first state also shows that run 2's old key is removed.
        setExcludedRowsByRun(inputs, { { 1, { 2 } } });
        saveFileInputs(*m_settings, path, inputs);
        const FileInputs reread = loadFileInputs(*m_settings, path);
        QCOMPARE(reread, inputs);
        QCOMPARE(excludedRowsByRun(reread), (QMap<int, QList<int>> { { 1, { 2 } } }));
    }

    void emptyInputsLeaveNothingBehind()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.csv"));
        FileInputs inputs;
        inputs.ratio = 2;
        saveFileInputs(*m_settings, path, inputs);
        // Without this check the empty group below could merely mean that nothing was ever
        // written.
        QVERIFY(!m_settings->childGroups().isEmpty());
        inputs.ratio.reset();
        saveFileInputs(*m_settings, path, inputs); // e.g. the last input cleared
        m_settings->beginGroup(QStringLiteral("files"));
        QVERIFY(m_settings->childGroups().isEmpty());
        m_settings->endGroup();
    }

private:
    // Declared before m_settings and so destroyed after it: QSettings writes its last changes
    // while the folder still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};

QTEST_GUILESS_MAIN(TestFileInputs)
#include "tst_fileinputs.moc"
