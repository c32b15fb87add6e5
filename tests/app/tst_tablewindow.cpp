// SPDX-License-Identifier: MIT
#include "formfixture.h"
#include "stringgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A file that can't be opened reads as empty, so a missing data.txt shows up as a failed
// comparison in the calling test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTableWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void recordsVolumeAndCurrentReading();
    void recordsTypedTextAsLatin1();
    void keepsEveryRecordingPastTheVisibleRows();
    void saveWritesDataFileInCurrentDirectory();
    void failedSaveIsShownAndChangesNothing();
    void pastedLineEndNeverReachesTheDataFile_data();
    void pastedLineEndNeverReachesTheDataFile();

private:
    // One directory serves the whole class, so cleanup() has to remove data.txt or the next test
    // would find it there.
    QTemporaryDir m_dir;
    QString m_previousDir;
};

// Runs before each test and each data row. The tests look for data.txt in m_dir, which works
// because saving goes to the current directory; the old one is kept for cleanup().
void TestTableWindow::init()
{
    QVERIFY(m_dir.isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

// QTest runs this after a failed check too, so the process doesn't stay in m_dir. Results are
// ignored, since some tests leave no data.txt.
void TestTableWindow::cleanup()
{
    QDir::setCurrent(m_previousDir);
    // Undoes the read-only mode that failedSaveIsShownAndChangesNothing() sets.
    QFile::setPermissions(
        m_dir.filePath(QStringLiteral("data.txt")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(m_dir.filePath(QStringLiteral("data.txt")));
}

void TestTableWindow::recordsVolumeAndCurrentReading()
{
    FormFixture f;
    // Taken once and read after later clicks, so this has to refer to the grid's live cells, not
    // to a copy.
    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    auto* volume = f.child<QLineEdit>("Edit1");

    // Before the first connect the reading is "0"; an empty volume still uses a row.
    f.click("Button1");
    QCOMPARE(grid.cell(1, 1), QByteArray());
    QCOMPARE(grid.cell(2, 1), QByteArray("0"));

    f.useMeter();
    f.click("btn_connect");
    QVERIFY(f.meter.write("7.02\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("7.02"));
    volume->setText(QStringLiteral("5"));
    // Recording leaves the volume box as it is, so the second click, with nothing retyped, fills
    // row 3 with the same pair as row 2.
    f.click("Button1");
    f.click("Button1");
    QCOMPARE(volume->text(), QStringLiteral("5"));
    QCOMPARE(grid.cell(1, 2), QByteArray("5"));
    QCOMPARE(grid.cell(2, 2), QByteArray("7.02"));
    QCOMPARE(grid.cell(1, 3), QByteArray("5"));
    QCOMPARE(grid.cell(2, 3), QByteArray("7.02"));

    f.click("btn_connect"); // disconnect: the reading goes back to "0"
    f.click("Button1");
    QCOMPARE(grid.cell(2, 4), QByteArray("0"));
    // The four clicks filled rows 1 to 4. Column 0 and row 0 stay empty, as recordings go to
    // columns 1 and 2 from row 1 down.
    QCOMPARE(NextRow, 5);
    QCOMPARE(grid.cell(0, 1), QByteArray());
    QCOMPARE(grid.cell(1, 0), QByteArray());
    QVERIFY(f.errors.isEmpty());
}

void TestTableWindow::recordsTypedTextAsLatin1()
{
    FormFixture f;
    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("  12,5 \u00b5l \u2248 "));
    f.click("Button1");
    // Spaces and the comma are kept as typed. U+00B5 fits Latin-1 and becomes the single byte B5,
    // while U+2248 doesn't and becomes a question mark.
    QCOMPARE(grid.cell(1, 1), QByteArray("  12,5 \xb5l ? "));
}

void TestTableWindow::keepsEveryRecordingPastTheVisibleRows()
{
    FormFixture f;
    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    auto* volume = f.child<QLineEdit>("Edit1");
    for (int i = 1; i <= 15; ++i) {
        volume->setText(QString::number(i));
        f.click("Button1");
        // The grid has 12 rows, row 0 included, until recording 12 needs row 12 and makes it 13;
        // from then on each recording adds one row.
        QCOMPARE(grid.rowCount(), qMax(12, i + 1));
    }
    QCOMPARE(grid.cell(1, 12), QByteArray("12"));
    QCOMPARE(grid.cell(1, 15), QByteArray("15"));
    QCOMPARE(NextRow, 16);
}

void TestTableWindow::saveWritesDataFileInCurrentDirectory()
{
    FormFixture f;
    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("5"));
    f.click("Button1");
    f.click("Button2");
    QVERIFY(f.errors.isEmpty());

    const QByteArray bytes = fileBytes(m_dir.filePath(QStringLiteral("data.txt")));
    // 33 columns of 12 cells give 396 lines, and their CR LF pairs alone take 792 bytes. The
    // volume "5" and the reading "0" add one byte each.
    QCOMPARE(bytes.size(), 792 + 2);
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.at(13), QByteArray("5\r"));
    QCOMPARE(lines.at(25), QByteArray("0\r"));

    // Saving changes neither the table nor the next row.
    QCOMPARE(NextRow, 2);
    f.click("Button1");
    QCOMPARE(f.child<TStringGrid>("StringGrid1")->cells().cell(1, 2), QByteArray("5"));
}

void TestTableWindow::failedSaveIsShownAndChangesNothing()
{
    FormFixture f;
    const QString path = m_dir.filePath(QStringLiteral("data.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    // Set only after the block above has closed the file, so the old bytes are on disk and the
    // save's own attempt to open it for writing is what fails.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);

    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("5"));
    f.click("Button1");
    f.click("Button2");
    QCOMPARE(f.errors, QStringList { QStringLiteral("File access denied.") });
    QCOMPARE(fileBytes(path), QByteArray("old\r\n"));
    QCOMPARE(NextRow, 2);
    // The table is still usable after the error: this click takes row 2 and moves NextRow to 3.
    f.click("Button1");
    QCOMPARE(NextRow, 3);
}

// What a copied spreadsheet cell or column gives, pasted into the volume box with the keyboard:
// the box takes it up to the line end, so the table and data.txt stay 33 columns of 12 lines.
void TestTableWindow::pastedLineEndNeverReachesTheDataFile_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("LF") << "5.5\n";
    QTest::newRow("CR LF") << "5.5\r\n";
    QTest::newRow("CR") << "5.5\r";
    QTest::newRow("a column of cells") << "5.5\r\n6.0\r\n6.5\r\n";
}

void TestTableWindow::pastedLineEndNeverReachesTheDataFile()
{
    QFETCH(QString, pasted);

    FormFixture f;
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    auto* volume = f.child<QLineEdit>("Edit1");
    // Tab focus makes a QLineEdit select its whole text, so the paste would replace anything
    // already in the box.
    volume->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(volume, QKeySequence::Paste);
    QCOMPARE(volume->text(), QStringLiteral("5.5"));

    f.click("Button1");
    f.click("Button2");
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.child<TStringGrid>("StringGrid1")->cells().cell(1, 1), QByteArray("5.5"));

    const QByteArray bytes = fileBytes(m_dir.filePath(QStringLiteral("data.txt")));
    QVERIFY(bytes.endsWith("\r\n"));
    // Without the final LF, split() gives no empty last element, and the count is exactly the
    // number of cells.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    QCOMPARE(lines.size(), 33 * 12);
    for (const QByteArray& line : lines) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        // The line count alone would miss a lone CR kept in a cell: "5.5\r" would be written as
        // "5.5\r\r\n", still one line but with two CRs. A kept LF would raise the count to 397.
        QVERIFY2(line.count('\r') == 1, line.constData());
    }
    QCOMPARE(lines.at(13), QByteArray("5.5\r"));
}

QTEST_MAIN(TestTableWindow)
#include "tst_tablewindow.moc"
