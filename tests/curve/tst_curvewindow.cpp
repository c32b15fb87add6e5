// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "curvewindowtesting.h"
#include "pointsfile.h"
#include "pointstable.h"
#include "stabilitystrip.h"
#include "titrationcurves.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "qcustomplotinclude.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The logger's data.txt: 33 columns of R rows written column by column, one cell a line with
// CR LF; the volumes in column 1 and the pH (to 0.01, as a meter reads it) in column 2 from row 1
// on.
QByteArray loggerTable(const QList<Point>& points)
{
    // Row 0 stays blank, so the points take rows 1 to points.size() and the table needs one row
    // more than there are points. Three points still give 12 rows, and each column then fills 12
    // consecutive lines.
    const qsizetype rows = std::max<qsizetype>(12, points.size() + 1);
    QByteArray out;
    for (int column = 0; column < 33; ++column) {
        for (qsizetype row = 0; row < rows; ++row) {
            // Cells outside the two data columns, in row 0 or past the last point get no text, but
            // the CR LF below is still written for them. A cell's place is known only from its
            // line, column * rows + row counted from 0: with 12 rows the first volume is at 12 + 1
            // = 13 and the first pH at 24 + 1 = 25.
            if (row > 0 && row <= points.size() && (column == 1 || column == 2)) {
                const Point& p = points.at(row - 1);
                out += column == 1 ? QByteArray::number(p.volume)
                                   : QByteArray::number(p.ph, 'f', 2);
            }
            out += "\r\n";
        }
    }
    return out;
}

// The window with its message boxes captured.
struct Window
{
    Window()
    {
        // The presenter captures this, so the struct has to stay where it was built. Texts land in
        // messages, where a test can count them, instead of in a box that would wait for a click.
        window.setMessagePresenter([this](const QString& text) { messages << text; });
    }

    // The texts of a result group's labels, top to bottom.
    QStringList lines(const char* group) const { return resultLines(window, group); }
    QString concentration() const
    {
        // The lookups here go by object name, and findChild returns null when no child has it. A
        // widget renamed in the window therefore crashes these helpers instead of failing a
        // comparison.
        return window.findChild<QLabel*>(QStringLiteral("concentration"))->text();
    }
    QString status() const { return window.findChild<QLabel*>(QStringLiteral("status"))->text(); }
    QDoubleSpinBox* input(const char* name) const
    {
        return window.findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    }
    QLineEdit* field(const char* name) const
    {
        return window.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Types the text over the field's.
    void type(const char* name, const QString& text) const
    {
        QLineEdit* edit = field(name);
        // With the old text selected, the first key typed replaces it. Going through key events
        // instead of setText lets the field treat the text as a user's edit, validation included.
        edit->selectAll();
        // keyClicks with an empty text would send no key and leave the old value in place, so
        // clearing a field takes a Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    QString stability() const
    {
        return window.findChild<QLabel*>(QStringLiteral("stability"))->text();
    }
    QCustomPlot* plot() const { return window.findChild<QCustomPlot*>(QStringLiteral("plot")); }
    QAction* action(const QString& text) const
    {
        // Compares the whole text, mnemonic ampersand included, and returns null when no action
        // has it. Tests rely on that null to show that a menu entry has gone or been renamed.
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Whether the window takes a dropped file.
    bool takesDrop(const QString& path)
    {
        // The event keeps a pointer to the mime data, not a copy, so the data has to live until
        // sendEvent returns. Only the enter event is sent, never the drop, so this asks whether
        // the file would be taken without handing it over.
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path) });
        QDragEnterEvent enter(
            QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        return enter.isAccepted();
    }
    QStringList enabledExports() const
    {
        QStringList out;
        for (const QAction* action : window.findChildren<QAction*>()) {
            // Matches on the start of the text, so a further export action counts as soon as its
            // text begins this way. The tests expect an empty list before a curve is shown and
            // four entries afterwards.
            if (action->text().startsWith(u"Export") && action->isEnabled())
                out << action->text();
        }
        return out;
    }

    CurveWindow window;
    QStringList messages;
};

} // namespace

class TestCurveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void showsResults_data();
    void showsResults();
    void failedOpenKeepsShownCurve_data();
    void failedOpenKeepsShownCurve();
    void inputsUpdateAndAreRemembered_data();
    void inputsUpdateAndAreRemembered();
    void methodDataFillsMissingInputs();
    void exportsWriteWholeFiles();
    void exportsKeepDigitsAndCaption_data();
    void exportsKeepDigitsAndCaption();
    void reloadsWhenFileChangesOnDisk();
    void followsThePathThroughLinks();
    void stabilityIndicator_data();
    void stabilityIndicator();
    void indicatorSaysWhenReadingsStop();
    void liveModeStripAndMenu();
    void liveUpdatesKeepLabelsAndZoom();
    void zoomKeptForTheSameFileOnly();
    void liveUpdateOf1000Points();
    void openRecent();
    void recentFileWrittenAfterFirstFrame();
    void resultLinesSelectable_data();
    void resultLinesSelectable();

private:
    // Lives as long as the test object, because the settings set up in initTestCase have to
    // outlast the single tests.
    QTemporaryDir m_config;
    // Held by pointer so that init can swap in a new folder; destroying the old QTemporaryDir
    // removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCurveWindow::initTestCase()
{
    // Checked first, because the settings set up in the next line depend on this folder.
    QVERIFY(m_config.isValid());
    useOwnSettings(m_config);
}

void TestCurveWindow::init()
{
    // Windows remember inputs and thresholds between instances, so what one row leaves behind
    // would become the next row's starting state. The last row of stabilityIndicator, for one,
    // ends with a window of 10 s.
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The way a curve reaches the window: opened by path, dropped as a URL, or handed over as a parsed
// table. The metatype declaration lets the value be a column of test data.
enum class Source { File, Drop, Table };
Q_DECLARE_METATYPE(Source)

void TestCurveWindow::showsResults_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("equivalence");
    QTest::addColumn<QStringList>("half");
    QTest::addColumn<QString>("concentration");

    // The strong acid's pH jumps midway at 25 mL, and the half-equivalence point lies at half that
    // volume, 12.50 mL. With a titrant of 0.1 mol/L and a sample of 25 mL the concentration is 0.1
    // × 25 / 25 = 0.1000.
    const QStringList strongEquivalence { QStringLiteral("25.00 mL, pH 7.00") };
    const QStringList strongHalf { QStringLiteral("12.50 mL, pH 2.00") };
    const QString strongConcentration = QStringLiteral("Analyte concentration: 0.1000 mol/L");
    // The added row has no number for its pH. It must not disturb the results, and it gives the
    // comparison of skipped rows something to work on.
    const QByteArray withSkippedRow = csv(kStrongAcid, "45,n/a\n");
    QTest::newRow("file") << Source::File << withSkippedRow << strongEquivalence << strongHalf
                          << strongConcentration;
    QTest::newRow("dropped file") << Source::Drop << withSkippedRow << strongEquivalence
                                  << strongHalf << strongConcentration;
    QTest::newRow("points from a table") << Source::Table << withSkippedRow << strongEquivalence
                                         << strongHalf << strongConcentration;
    // No jump: the analysis says why instead of an equivalence point.
    const QByteArray flat = csv({ { 0, 7 }, { 5, 7 }, { 10, 7 } });
    // The expected note comes from analyse itself, so the test checks that the window passes it on
    // and does not repeat its wording. Both inputs are filled in here too, so the concentration
    // reads "not determined" rather than asking for them.
    QTest::newRow("no equivalence point")
        << Source::File << flat
        << QStringList { analyse(parsePointsFile(flat).runs.front().table.points).note }
        << QStringList { QStringLiteral("None") }
        << QStringLiteral("Analyte concentration: not determined");
}

void TestCurveWindow::showsResults()
{
    QFETCH(Source, source);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, equivalence);
    QFETCH(QStringList, half);
    QFETCH(QString, concentration);

    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve"));
    QCOMPARE(w.enabledExports(), QStringList());

    const QString path = m_dir->filePath(QStringLiteral("titration.csv"));
    QVERIFY(writeFile(path, content));
    const PointTable table = parsePointsFile(content).runs.front().table;
    switch (source) {
    case Source::File:
        QVERIFY(w.window.openFile(path));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — titration.csv"));
        break;
    case Source::Drop: {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path) });
        QDragEnterEvent enter(
            QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &drop);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — titration.csv"));
        break;
    }
    case Source::Table:
        w.window.showPoints(table, QStringLiteral("Titration table"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — Titration table"));
        break;
    }

    QCOMPARE(w.lines("equivalencePoints"), equivalence);
    QCOMPARE(w.lines("halfEquivalencePoints"), half);
    // No concentration until the titrant and the sample's volume are given.
    QCOMPARE(w.concentration(),
        QStringLiteral("Analyte concentration: enter titrant and sample volume"));
    w.type("titrantConcentration", QStringLiteral("0.1"));
    QCOMPARE(w.concentration(),
        QStringLiteral("Analyte concentration: enter titrant and sample volume"));
    w.type("sampleVolume", QStringLiteral("25"));
    QCOMPARE(w.concentration(), concentration);
    QStringList skipped;
    for (const SkippedRow& row : table.skipped)
        skipped << row.describe();
    QCOMPARE(w.lines("skippedRows"), skipped);
    QCOMPARE(w.enabledExports().size(), 5);
    QCOMPARE(w.messages, QStringList());
}

void TestCurveWindow::failedOpenKeepsShownCurve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // none: the path is missing

    // A null array means that no file is written, while the empty literal in the next row is not
    // null and gives a file of zero bytes. The test tells the two apart with isNull.
    QTest::newRow("missing") << QStringLiteral("missing.csv") << QByteArray();
    QTest::newRow("empty") << QStringLiteral("empty.csv") << QByteArray("");
    QTest::newRow("no point") << QStringLiteral("words.csv") << QByteArray("volume,pH\na,b\n");
    // The length is given because the bytes contain zeros: without it the array would end before
    // the first zero, after 8 of the 16 bytes.
    QTest::newRow("binary") << QStringLiteral("picture.png")
                            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void TestCurveWindow::failedOpenKeepsShownCurve()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    Window w;
    const QString good = m_dir->filePath(QStringLiteral("good.csv"));
    QVERIFY(writeFile(good, csv(kStrongAcid)));
    QVERIFY(w.window.openFile(good));
    const QStringList shown = w.lines("equivalencePoints");

    const QString bad = m_dir->filePath(name);
    if (!content.isNull())
        QVERIFY(writeFile(bad, content));
    QVERIFY(!w.window.openFile(bad));

    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.constFirst().startsWith(QStringLiteral("Could not open %1: ").arg(name))
            && w.messages.constFirst().size() > name.size() + 20,
        qPrintable(w.messages.constFirst()));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — good.csv"));
    QCOMPARE(w.lines("equivalencePoints"), shown);
    QCOMPARE(w.enabledExports().size(), 5);

    // The shown file is still the watched one.
    QVERIFY(replaceFile(good, csv(shifted(kStrongAcid, 0.8))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
}

void TestCurveWindow::inputsUpdateAndAreRemembered_data()
{
    QTest::addColumn<QString>("titrant");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("concentration");

    // c = titrant × 25 mL / (sample × ratio); an empty ratio is 1.
    QTest::newRow("ratio left empty") << "0.1"
                                      << "25"
                                      << "" << QStringLiteral("0.1000");
    // 0.2 × 25 / (25 × 1) = 0.2000: doubling the titrant doubles the result.
    QTest::newRow("titrant") << "0.2"
                             << "25"
                             << "1" << QStringLiteral("0.2000");
    // "50,0" has to be read as 50, giving 0.1 × 25 / (50 × 1) = 0.05000.
    QTest::newRow("sample, decimal comma") << "0.1"
                                           << "50,0"
                                           << "1" << QStringLiteral("0.05000");
    // Two moles of titrant to one of analyte halve the result: 0.1 × 25 / (25 × 2) = 0.05000.
    QTest::newRow("ratio (sulfuric acid with NaOH)") << "0.1"
                                                     << "25"
                                                     << "2" << QStringLiteral("0.05000");
    // 0.05 × 25 / (10 × 0.5) = 1.25 / 5 = 0.2500, a case where dropping any one of the inputs
    // changes the answer.
    QTest::newRow("all three") << "0.05"
                               << "10"
                               << "0.5" << QStringLiteral("0.2500");
}

// Typed for one file, the inputs come back with that file only: another file, even of the same
// name in another folder, starts empty rather than with the last student's titrant.
void TestCurveWindow::inputsUpdateAndAreRemembered()
{
    QFETCH(QString, titrant);
    QFETCH(QString, sample);
    QFETCH(QString, ratio);
    QFETCH(QString, concentration);

    // The two files have the same name and the same content, so the folder is the one thing that
    // can tell their inputs apart.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("b")));
    const QString path = m_dir->filePath(QStringLiteral("a/strong.csv"));
    const QString other = m_dir->filePath(QStringLiteral("b/strong.csv"));
    QVERIFY(writeFile(path, csv(kStrongAcid)));
    QVERIFY(writeFile(other, csv(kStrongAcid)));
    const QString enter = QStringLiteral("Analyte concentration: enter titrant and sample volume");
    {
        // The block destroys this window before the next one is built, so what the second shows
        // must come from what was stored, not from a live widget.
        Window w;
        QVERIFY(w.window.openFile(path));
        QCOMPARE(w.concentration(), enter);
        QCOMPARE(w.field("ratio")->placeholderText(), QStringLiteral("1"));
        w.type("titrantConcentration", titrant);
        w.type("sampleVolume", sample);
        w.type("ratio", ratio);
        w.type("sampleName", QStringLiteral("HCl, bottle 2"));
        QCOMPARE(w.concentration(),
            QStringLiteral("Analyte concentration: %1 mol/L").arg(concentration));

        // Opening another file must empty the four fields and bring back the prompt, and it must
        // not overwrite what was stored for the first file.
        QVERIFY(w.window.openFile(other));
        for (const char* name : { "titrantConcentration", "sampleVolume", "ratio", "sampleName" })
            QCOMPARE(w.field(name)->text(), QString());
        QCOMPARE(w.concentration(), enter);
    }
    Window next;
    QCOMPARE(next.field("titrantConcentration")->text(), QString());
    // This was not the last file opened in the first window. A store holding just the latest
    // inputs would bring back the empty fields of the other file here.
    QVERIFY(next.window.openFile(path));
    QCOMPARE(next.window.sampleInputs().sampleName, QStringLiteral("HCl, bottle 2"));
    QCOMPARE(
        next.concentration(), QStringLiteral("Analyte concentration: %1 mol/L").arg(concentration));
    // The numbers as they were typed, "50,0" read as 50.
    QCOMPARE(next.field("titrantConcentration")->text(), titrant);
    QCOMPARE(next.field("ratio")->text(), ratio);
}

// The sample's volume and titrant that a block of method data above the table names fill the
// inputs the file has none for; what the user typed for the file wins on the next opening.
void TestCurveWindow::methodDataFillsMissingInputs()
{
    const QString path = m_dir->filePath(QStringLiteral("alkalinity.csv"));
    QVERIFY(writeFile(path, "Sample Volume (ml),50\nTitrant normality,0.05\n" + csv(kStrongAcid)));
    {
        Window w;
        QVERIFY(w.window.openFile(path));
        QCOMPARE(w.field("sampleVolume")->text(), QStringLiteral("50"));
        QCOMPARE(w.field("titrantConcentration")->text(), QStringLiteral("0.05"));
        QCOMPARE(w.concentration(), QStringLiteral("Analyte concentration: 0.02500 mol/L"));
        QVERIFY2(
            w.status().contains(u"names above its table are filled in"), qPrintable(w.status()));
        w.type("sampleVolume", QStringLiteral("25"));
        QCOMPARE(w.concentration(), QStringLiteral("Analyte concentration: 0.05000 mol/L"));
    }
    Window next;
    QVERIFY(next.window.openFile(path));
    QCOMPARE(next.field("sampleVolume")->text(), QStringLiteral("25"));
    QCOMPARE(next.field("titrantConcentration")->text(), QStringLiteral("0.05"));
}

// Exports go through the window's own methods to real files, which are then read back. One window
// serves the whole test, so the counts of messages add up from the first call to the last.
void TestCurveWindow::exportsWriteWholeFiles()
{
    Window w;
    const QString png = m_dir->filePath(QStringLiteral("curve.png"));
    // This refusal is silent: the check after the CSV export still expects no message.
    QVERIFY(!w.window.exportPng(png)); // nothing shown yet
    QVERIFY(!QFile::exists(png));

    const QString source = m_dir->filePath(QStringLiteral("data.txt"));
    // Recorded out of order: the CSV keeps the recorded order, not the curve's.
    QList<Point> recorded = kStrongAcid;
    // Swaps the first and fourth points. If the export wrote the sorted points of the curve, the
    // comparison with the recorded list below would fail.
    recorded.swapItemsAt(0, 3);
    QVERIFY(writeFile(source, loggerTable(recorded)));
    QVERIFY(w.window.openFile(source));

    QVERIFY(w.window.exportPng(png));
    QVERIFY(fileBytes(png).startsWith("\x89PNG\r\n\x1a\n"));
    // Loading the image decodes it, which a signature alone would not show to be possible; a file
    // that cannot be decoded gives a size of 0 × 0.
    const QImage image(png);
    QVERIFY(image.width() > 400 && image.height() > 300);

    const QString pdf = m_dir->filePath(QStringLiteral("curve.pdf"));
    QVERIFY(w.window.exportPdf(pdf));
    const QByteArray pdfBytes = fileBytes(pdf);
    QVERIFY(pdfBytes.startsWith("%PDF-"));
    // The end marker is written last in a PDF, so finding it shows that the file was not cut
    // short. The trim allows for a line end after it.
    QVERIFY(pdfBytes.trimmed().endsWith("%%EOF"));

    const QString points = m_dir->filePath(QStringLiteral("points.csv"));
    QVERIFY(w.window.exportCsv(points));
    // Reads the export with the parser used for opening files, so the CSV can be opened again with
    // the same points and none skipped.
    const PointsFile back = parsePointsFile(fileBytes(points));
    QCOMPARE(back.runs.front().table.points, recorded);
    QCOMPARE(back.runs.front().table.skipped.size(), 0);
    QCOMPARE(w.messages, QStringList());

    // A folder that does not exist: nothing written, and the message says why.
    const QString nowhere = m_dir->filePath(QStringLiteral("gone/curve.png"));
    QVERIFY(!w.window.exportPng(nowhere));
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(w.messages.size(), 1);
    // The fixed words take 22 characters besides the path, so the limit of 25 again asks for at
    // least four characters of reason.
    QVERIFY2(
        w.messages.constFirst().startsWith(QStringLiteral("Could not export to %1: ").arg(nowhere))
            && w.messages.constFirst().size() > nowhere.size() + 25,
        qPrintable(w.messages.constFirst()));
}

// Where the curve comes from and whether its third point is left out, which decides both how the
// test loads it and which CSV it expects.
enum class Shown { File, FileWithPointLeftOut, TableWithPointLeftOut };
Q_DECLARE_METATYPE(Shown)

void TestCurveWindow::exportsKeepDigitsAndCaption_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QByteArray>("points"); // as exported

    // The strong acid typed as an operator types it: volumes to 0.01 mL, 0.1 mL or whole.
    const QStringList volumes { "0.00", "10", "20.0", "24.00", "24.90", "25.10", "26.0", "30",
        "40.00", "50.0" };
    const QStringList phs { "2.00", "2.0", "2", "2.01", "2.00", "12.00", "12.0", "11.98", "12",
        "12.00" };
    QByteArray table;
    for (qsizetype i = 0; i < volumes.size(); ++i)
        table += volumes.at(i).toLatin1() + ',' + phs.at(i).toLatin1() + '\n';
    // With no point left out the file has two columns; the excluded column appears only when there
    // is something to mark.
    QTest::newRow("file") << Shown::File << "volume_mL,pH\n" + table;

    // Row 3 (20.0 mL) left out: unticked in a file's points table, or recorded by the logger
    // while the meter was not connected.
    QByteArray leftOut = "volume_mL,pH,excluded\n";
    // Index 2 is row 3, the point at 20.0 mL, and ends in ",yes". The other rows end in a bare
    // comma, so each row keeps three cells.
    for (qsizetype i = 0; i < volumes.size(); ++i)
        leftOut
            += volumes.at(i).toLatin1() + ',' + phs.at(i).toLatin1() + (i == 2 ? ",yes\n" : ",\n");
    QTest::newRow("file, a point left out") << Shown::FileWithPointLeftOut << leftOut;
    QTest::newRow("logger's table, a point left out") << Shown::TableWithPointLeftOut << leftOut;
}

// What was typed is what the CSV holds; the PNG carries the results under the plot.
void TestCurveWindow::exportsKeepDigitsAndCaption()
{
    QFETCH(Shown, shown);
    QFETCH(QByteArray, points);

    QList<CellRow> rows;
    // The input is cut from the expected output itself, so any digit lost on the way shows as a
    // difference. mid(1, 10) drops the header and the empty piece after the last line end; a third
    // cell is ignored, so the mark has to come from the window.
    for (const QByteArray& line : points.split('\n').mid(1, 10)) {
        const QList<QByteArray> cells = line.split(',');
        rows.append({ int(rows.size()) + 1, QString::fromLatin1(cells.at(0)),
            QString::fromLatin1(cells.at(1)) });
    }
    Window w;
    w.window.show();
    // The size of the plot is compared with the PNG below, so the window has to be laid out on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    if (shown == Shown::TableWithPointLeftOut) {
        // The third argument numbers the ten rows from 1, and the fourth attaches an empty note to
        // row 3. That is the row which must carry "yes" in the CSV.
        w.window.showPoints(pointsFromRows(rows), QStringLiteral("live"),
            { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, { { 3, RecordingNote {} } });
    } else {
        QByteArray file = "volume_mL,pH\n";
        for (const CellRow& row : std::as_const(rows))
            file += row.volume.toLatin1() + ',' + row.ph.toLatin1() + '\n';
        const QString source = m_dir->filePath(QStringLiteral("typed.csv"));
        QVERIFY(writeFile(source, file));
        QVERIFY(w.window.openFile(source));
        if (shown == Shown::FileWithPointLeftOut) {
            // Unticks the point through the table's model, with the role a check box uses. Model
            // rows count from 0, so index 2 is the third point.
            QAbstractItemModel* table = w.window.findChild<PointsTable*>()->model();
            QVERIFY(table->setData(
                table->index(2, PointsTableModel::UsedColumn), Qt::Unchecked, Qt::CheckStateRole));
        }
    }
    // The point at 20.0 mL lies away from the jump between 24.90 and 25.10 mL, so leaving it out
    // does not move the equivalence point and all three cases expect the same label.
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });

    const QString csvPath = m_dir->filePath(QStringLiteral("points.csv"));
    QVERIFY(w.window.exportCsv(csvPath));
    // Compares bytes, not numbers: "20.0" written as "20", or another line end, would fail.
    QCOMPARE(fileBytes(csvPath), points);

    const QString pngPath = m_dir->filePath(QStringLiteral("curve.png"));
    QVERIFY(w.window.exportPng(pngPath));
    const QImage png(pngPath);
    const QSize plot = w.plot()->size() * 2; // at twice the screen's detail
    QCOMPARE(png.width(), plot.width());
    // The PNG is as wide as the doubled plot but taller; the extra height at the bottom is the
    // caption with the results.
    QVERIFY2(png.height() > plot.height() + 50,
        qPrintable(QStringLiteral("%1 against %2").arg(png.height()).arg(plot.height())));
    // Counts dark pixels below the plot only. A caption area that was reserved but left blank
    // would pass the height check and fail this one.
    int ink = 0;
    for (int y = plot.height(); y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x)
            ink += qGray(png.pixel(x, y)) < 128 ? 1 : 0;
    }
    QVERIFY2(ink > 500, qPrintable(QString::number(ink)));
    QCOMPARE(w.messages, QStringList());
}

// Covers the three ways a file can change under the window: renamed over, rewritten in place, and
// removed and created again. Each step expects its own volume, so a label left over from the step
// before cannot pass.
void TestCurveWindow::reloadsWhenFileChangesOnDisk()
{
    Window w;
    const QString path = m_dir->filePath(QStringLiteral("data.txt"));
    // Three points do not reach the jump, so there is no half-equivalence point yet and the full
    // table gives a visible change.
    QVERIFY(writeFile(path, loggerTable(kStrongAcid.first(3))));
    QVERIFY(w.window.openFile(path));
    QCOMPARE(w.lines("halfEquivalencePoints"), QStringList { QStringLiteral("None") });

    // Saved again by the logger (a rename over the file), twice: the watch follows the new file.
    QVERIFY(replaceFile(path, loggerTable(kStrongAcid)));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });
    // The second replacement is the telling one: a watch tied to the file first opened could
    // notice the first rename and then miss this one.
    QVERIFY(replaceFile(path, loggerTable(shifted(kStrongAcid, 0.8))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });

    // A file that cannot be read keeps the curve; the status bar says why, no box opens.
    QVERIFY(writeFile(path, QByteArray("not a table\r\n")));
    QTRY_VERIFY2(
        w.status().startsWith(QStringLiteral("Could not reload data.txt")), qPrintable(w.status()));
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
    // Unlike a failed openFile, a failed reload must not add a message, since nobody asked for it
    // at that moment.
    QCOMPARE(w.messages, QStringList());

    // Removed and written anew, in place: shown again.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, loggerTable(shifted(kStrongAcid, 1.2))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("30.00 mL, pH 7.00") });
    // A successful reload also has to take the earlier failure off the status bar.
    QVERIFY(!w.status().startsWith(QStringLiteral("Could not")));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — data.txt"));
}

// The file replaced by a symbolic link to another file, then by a plain file again: the window
// follows what the path names each time, not the file the link led to.
void TestCurveWindow::followsThePathThroughLinks()
{
    Window w;
    const QString path = m_dir->filePath(QStringLiteral("data.txt"));
    const QString other = m_dir->filePath(QStringLiteral("other.txt"));
    QVERIFY(writeFile(path, loggerTable(kStrongAcid)));
    // Each step of this test uses another factor (0.8, 1.2, 0.6, 0.4 for 20, 30, 15 and 10 mL), so
    // the label shows which write the window last read.
    QVERIFY(writeFile(other, loggerTable(shifted(kStrongAcid, 0.8))));
    QVERIFY(w.window.openFile(path));
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });

    const QString link = path + QStringLiteral(".link");
    // The link is made under a side name and then renamed over the path, because QFile::link does
    // not replace an existing file. std::rename swaps it in as one step on POSIX systems, whereas
    // QFile::rename refuses when the target exists.
    QVERIFY(QFile::link(other, link));
    QVERIFY(std::rename(qPrintable(link), qPrintable(path)) == 0);
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
    // Through the link, a change of the file it leads to shows.
    QVERIFY(replaceFile(other, loggerTable(shifted(kStrongAcid, 1.2))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("30.00 mL, pH 7.00") });

    QVERIFY(replaceFile(path, loggerTable(shifted(kStrongAcid, 0.6))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("15.00 mL, pH 7.00") });
    // A plain file again: its own changes show, the former target's no longer do.
    QVERIFY(writeFile(path, loggerTable(shifted(kStrongAcid, 0.4))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("10.00 mL, pH 7.00") });
    QVERIFY(writeFile(other, loggerTable(kStrongAcid)));
    // That nothing happens cannot be polled for: a retried comparison would pass at once, before a
    // late reload. The fixed wait gives a stale watch time to show itself as 25.00 mL.
    QTest::qWait(500);
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("10.00 mL, pH 7.00") });
    QCOMPARE(w.messages, QStringList());
}

using Readings = QList<QPointF>; // (seconds before now, pH)

// A history of readings placed relative to the steady clock's present.
void fill(ReadingHistory& history, const Readings& readings, const QList<double>& recordings = {})
{
    // Taken once, so the spacing within a batch is exact. An offset of -2.5 becomes now - 2500 ms;
    // a later call has a later present.
    const qint64 now = ReadingHistory::now();
    for (const QPointF& r : readings)
        history.add({ now + qRound64(r.x() * 1000), r.y() });
    for (const double secs : recordings)
        history.markRecording(now + qRound64(secs * 1000));
}

// Each row gives readings, connection, window length and permitted span, with the exact text
// expected. In these rows a drift that goes one way is shown with its sign, and one that turns
// back as a plain span.
void TestCurveWindow::stabilityIndicator_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<double>("windowSecs");
    QTest::addColumn<double>("maxSpanPh");
    QTest::addColumn<QString>("text");

    // The readings lie within the last 4 s, well inside the default window of 5 s.
    const Readings steady { { -4, 7.00 }, { -3, 7.01 }, { -2, 7.00 }, { -1, 7.01 } };
    // From 7.00 to 7.06 the pH rises by 0.06, which is over a limit of 0.02 but within the 0.1 of
    // a later row, so the same readings serve for both verdicts.
    const Readings rising { { -4, 7.00 }, { -3, 7.02 }, { -2, 7.04 }, { -1, 7.06 } };
    // Over 5 s these run from 6.90 to 7.01, a span of 0.11. The last 2 s hold just 7.00, 7.01 and
    // 7.00, a span of 0.01, so the length of the window decides the verdict.
    const Readings settled { { -4, 6.90 }, { -3, 6.95 }, { -1.5, 7.00 }, { -1, 7.01 },
        { -0.5, 7.00 } };
    const QString drifting = QStringLiteral("Drifting (+0.06 pH in 5 s)");

    QTest::newRow("steady") << steady << true << 5.0 << 0.02 << QStringLiteral("Stable");
    QTest::newRow("rising") << rising << true << 5.0 << 0.02 << drifting;
    QTest::newRow("falling") << Readings { { -3, 7.06 }, { -2, 7.03 }, { -1, 7.00 } } << true << 5.0
                             << 0.02 << QStringLiteral("Drifting (-0.06 pH in 5 s)");
    // The steady readings alone would say "Stable"; the missing connection has to win over them.
    QTest::newRow("disconnected") << steady << false << 5.0 << 0.02
                                  << QStringLiteral("Not connected");
    // mid(2) keeps the last two readings. That is too few for a verdict, and the label stays empty
    // instead of claiming either way.
    QTest::newRow("two readings") << steady.mid(2) << true << 5.0 << 0.02 << QString();
    // The meter has gone silent: that is what the indicator says, whatever the window.
    QTest::newRow("readings older than the window") << Readings { { -9, 7 }, { -8, 7 }, { -7, 7 },
        { -6.2, 7 } } << true << 5.0 << 0.02 << QStringLiteral("No reading for 6 s");
    QTest::newRow("wider span allowed") << rising << true << 5.0 << 0.1 << QStringLiteral("Stable");
    QTest::newRow("settled within a shorter window")
        << settled << true << 2.0 << 0.02 << QStringLiteral("Stable");
    QTest::newRow("not settled within the default window")
        << settled << true << 5.0 << 0.02 << QStringLiteral("Drifting (0.11 pH span in 5 s)");
    // The reading 9 s back counts only because the window is 10 s long: 6.9 to 7 gives +0.10. In a
    // window of 5 s just the three equal readings would remain.
    QTest::newRow("longer window")
        << Readings { { -9, 6.9 }, { -3, 7 }, { -2, 7 }, { -1, 7 } } << true << 10.0 << 0.02
        << QStringLiteral("Drifting (+0.10 pH in 10 s)");
}

// Thresholds set through the window's own inputs, after the readings are shown: the verdict
// follows them.
void TestCurveWindow::stabilityIndicator()
{
    QFETCH(Readings, readings);
    QFETCH(bool, connected);
    QFETCH(double, windowSecs);
    QFETCH(double, maxSpanPh);
    QFETCH(QString, text);

    // Declared before the window and so destroyed after it, since followReadings is given a
    // pointer to it.
    ReadingHistory history;
    fill(history, readings);
    Window w;
    w.window.followReadings(&history);
    w.window.setConnected(connected);
    w.window.readingsChanged();
    w.input("stabilityWindow")->setValue(windowSecs);
    w.input("stabilitySpan")->setValue(maxSpanPh);
    QCOMPARE(w.stability(), text);
    QCOMPARE(w.window.stabilityRule(), (StabilityRule { windowSecs, maxSpanPh }));

    // Remembered with the other inputs.
    Window next;
    // The first window is still open, so the rule must have been stored when it was changed and
    // not when the window closes.
    QCOMPARE(next.window.stabilityRule(), (StabilityRule { windowSecs, maxSpanPh }));
}

// Checks that the verdict ages by itself. Between the two comparisons below nothing calls
// readingsChanged, so the window has to notice the passing of time without being told.
void TestCurveWindow::indicatorSaysWhenReadingsStop()
{
    // Stable now; the last reading is more than 3 s old about half a second later.
    ReadingHistory history;
    // Three readings, because two give no verdict. The last is 2.5 s old: recent enough to count
    // at first, and past the 3 s mark about half a second later.
    fill(history, { { -2.7, 7 }, { -2.6, 7 }, { -2.5, 7 } });
    Window w;
    w.window.followReadings(&history);
    w.window.setConnected(true);
    w.window.show();
    QCOMPARE(w.stability(), QStringLiteral("Stable"));
    QTRY_COMPARE(w.stability(), QStringLiteral("No reading for 3 s"));

    // A new reading and the indicator claims again; a disconnection says so at once.
    fill(history, { { -0.2, 7 }, { -0.1, 7 }, { 0, 7 } });
    // fill adds to the history alone; this call tells the window to look at it again before the
    // label is compared.
    w.window.readingsChanged();
    QCOMPARE(w.stability(), QStringLiteral("Stable"));
    // No wait and no retry after this: the label must have changed by the time the call returns.
    w.window.setConnected(false);
    QCOMPARE(w.stability(), QStringLiteral("Not connected"));
}

// Follows one window into live mode and out again, checking that the strip, the menu entries and
// the taking of drops change together and change back.
void TestCurveWindow::liveModeStripAndMenu()
{
    Window w;
    w.window.show();
    const auto* live = w.window.findChild<QWidget*>(QStringLiteral("live"));
    auto* strip = w.window.findChild<StabilityStrip*>(QStringLiteral("stabilityStrip"));
    const QString file = m_dir->filePath(QStringLiteral("other.csv"));
    QVERIFY(writeFile(file, csv(kStrongAcid)));
    QVERIFY(!live->isVisible());
    QVERIFY(w.action(QStringLiteral("&Open…"))->isEnabled());
    QCOMPARE(w.action(QStringLiteral("&Quit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(w.takesDrop(file));

    ReadingHistory history;
    // The pauses from -100 to -40 s and from -39.9 to -1 s break the readings into three runs of
    // one, two and one readings. The recordings at -40 and -10 s are separate marks, and the
    // second falls where there are no readings.
    fill(history, { { -100, 6 }, { -40, 6.5 }, { -39.9, 6.5 }, { -1, 7 } }, { -40, -10 });
    w.window.showPoints(
        parsePointsFile(csv(kStrongAcid)).runs.front().table, QStringLiteral("live"));
    w.window.followReadings(&history);
    w.window.setConnected(true);
    QVERIFY(live->isVisible());
    QVERIFY(!w.action(QStringLiteral("&Open…"))->isEnabled());
    QVERIFY(!w.action(QStringLiteral("&Open…"))->isVisible());
    // The entry is looked up by its text, so a null here and a match for "&Close" below show that
    // it goes by another name and shortcut while live.
    QVERIFY(!w.action(QStringLiteral("&Quit")));
    QCOMPARE(w.action(QStringLiteral("&Close"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QVERIFY(!w.takesDrop(file));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — live"));

    // The recordings are marked where they happened, the readings drawn in three runs broken
    // at the pauses; the marks' colour is on the screen.
    const StripPicture& picture = strip->picture();
    QCOMPARE(picture.recordings.size(), 2);
    // Positions are seconds relative to the present, which moves on between fill and the drawing;
    // half a second of tolerance absorbs that.
    QVERIFY(qAbs(picture.recordings.at(0) + 40) < 0.5 && qAbs(picture.recordings.at(1) + 10) < 0.5);
    QCOMPARE(picture.lines.size(), 3);
    const QImage image = strip->grab().toImage();
    // Compared for an exact match, so pixels blended with the background at a line's edge do not
    // count. The limit below therefore asks for just half the image's height in matching pixels.
    const QRgb mark = qRgb(148, 103, 189);
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixel(x, y) == mark;
    }
    QVERIFY2(marked > image.height() / 2, qPrintable(QString::number(marked)));

    // A null history ends live mode, and the rest of the test expects the state from before it.
    w.window.followReadings(nullptr);
    QVERIFY(!live->isVisible());
    QVERIFY(w.action(QStringLiteral("&Open…"))->isEnabled());
    QVERIFY(w.action(QStringLiteral("&Quit")));
    QVERIFY(w.takesDrop(file));
}

// Feeds one window a series of tables under the same title, as a live source does, and checks what
// must stay (labels, the user's zoom) and what must follow the points (the fitted range, the
// number of results).
void TestCurveWindow::liveUpdatesKeepLabelsAndZoom()
{
    Window w;
    const PointTable first = parsePointsFile(csv(kStrongAcid)).runs.front().table;
    w.window.showPoints(first, QStringLiteral("live"));
    const auto* box = w.window.findChild<QGroupBox*>(QStringLiteral("equivalencePoints"));
    // The pointer is kept to compare identity later: equal text on a newly made label would not be
    // enough.
    const QLabel* label = box->findChild<QLabel*>();
    QCPAxis* volume = w.plot()->xAxis;
    const QCPRange fitted = volume->range();

    // A further point past the end: same results on the same label, the fit follows the points.
    PointTable more = first;
    // 55 mL lies on the flat end of the curve, so the results stay the same and only the fitted
    // range has to grow.
    more.points.append({ 55, 12 });
    w.window.showPoints(more, QStringLiteral("live"));
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });
    QCOMPARE(box->findChild<QLabel*>(), label);
    QVERIFY(volume->range().upper > fitted.upper);

    // Zoomed in by the user: the next point keeps the zoom, another source does not, a double
    // click fits again.
    volume->setRange(20, 30);
    // The range was just set to 20 to 30, which differs from the fit. The new point at 60 mL lies
    // outside it and would widen the axis if the window fitted again.
    more.points.append({ 60, 12 });
    w.window.showPoints(more, QStringLiteral("live"));
    QCOMPARE(volume->range(), QCPRange(20, 30));
    w.window.showPoints(more, QStringLiteral("other"));
    const QCPRange all = volume->range();
    // The same points under another title are fitted afresh, with a margin on both sides of the 0
    // to 60 mL they cover.
    QVERIFY(all.lower < 0 && all.upper > 60);
    volume->setRange(20, 30);
    QTest::mouseDClick(w.plot(), Qt::LeftButton);
    QCOMPARE(volume->range(), all);

    // A curve with more results grows the list; one with fewer shrinks it.
    w.window.showPoints(parsePointsFile(csv({ { 0, 7 }, { 5, 7 }, { 10, 7 } })).runs.front().table,
        QStringLiteral("live"));
    // The flat curve has no equivalence point, but its list still holds one label.
    QCOMPARE(w.lines("equivalencePoints").size(), 1);
    QCOMPARE(w.lines("halfEquivalencePoints"), QStringList { QStringLiteral("None") });
}

// The zoom belongs to a file, not to its name: a reload keeps it, another folder's "data.txt"
// shows its whole curve.
void TestCurveWindow::zoomKeptForTheSameFileOnly()
{
    Window w;
    const QString first = m_dir->filePath(QStringLiteral("monday/data.txt"));
    const QString second = m_dir->filePath(QStringLiteral("tuesday/data.txt"));
    // QTemporaryDir makes only its own folder, so the two subfolders have to exist before the
    // files can be written.
    QVERIFY(QDir().mkpath(QFileInfo(first).path()) && QDir().mkpath(QFileInfo(second).path()));
    QVERIFY(writeFile(first, csv(kStrongAcid)));
    QVERIFY(writeFile(second, csv(kStrongAcid)));
    QVERIFY(w.window.openFile(first));
    QCPAxis* volume = w.plot()->xAxis;
    // Both files hold the same points, so this fitted range is also the one expected for the
    // second file.
    const QCPRange all = volume->range();

    volume->setRange(20, 30);
    QVERIFY(w.window.openFile(first)); // opened again: the same file
    QCOMPARE(volume->range(), QCPRange(20, 30));
    QVERIFY(w.window.openFile(second));
    QCOMPARE(volume->range(), all);
}

// Not a test of speed: prints the time of one live update (analysis, results and the queued
// drawing) of a curve of 1 000 points, for the guide's figures.
void TestCurveWindow::liveUpdateOf1000Points()
{
    const Titration acetic = aceticAcid();
    PointTable table;
    for (int i = 0; i < 1000; ++i) {
        // Steps of 0.035 mL reach 999 × 0.035 = 34.965 mL. The pH is rounded to 0.01, so 4.756
        // becomes 4.76, giving the analysis the steps of a meter's readings and not a smooth
        // curve.
        const double volume = i * 0.035;
        table.points.append({ volume, std::round(phAfter(acetic, volume) * 100) / 100 });
    }
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    int drawings = 0;
    // Connected after the window is exposed, so drawings made while it first appeared are not
    // counted and the count starts with the first showPoints.
    connect(w.plot(), &QCustomPlot::afterReplot, this, [&drawings] { ++drawings; });
    w.window.showPoints(table, QStringLiteral("live"));
    QTRY_COMPARE(drawings, 1);

    constexpr int kRuns = 20;
    QList<qint64> times;
    for (int run = 0; run < kRuns; ++run) {
        // Alternates between -0.01 and +0.01, so the table differs from the one before in each run
        // while the curve as a whole stays the same.
        table.points.last().ph += run % 2 ? 0.01 : -0.01; // a new reading at the last volume
        QElapsedTimer timer;
        timer.start();
        w.window.showPoints(table, QStringLiteral("live"));
        // The first drawing and one for each run so far make run + 2, so run 0 waits for the
        // second. The drawing is queued and needs events processed; after 5 s the loop gives up
        // and the comparison below fails instead of hanging.
        while (drawings < run + 2 && !timer.hasExpired(5000))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        times.append(timer.nsecsElapsed());
        // An exact count, so an update that draws twice fails as well as one that never draws.
        QCOMPARE(drawings, run + 2);
    }
    // Once sorted, index 10 of the 20 times serves as the median and the last is the slowest.
    // Dividing nanoseconds by 1e6 gives the milliseconds printed.
    std::sort(times.begin(), times.end());
    qInfo("Live update of 1 000 points, showPoints to drawn: median %.2f ms, slowest %.2f ms",
        times.at(kRuns / 2) / 1e6, times.last() / 1e6);
    QCOMPARE(w.lines("equivalencePoints").size(), 1);
}

// File › Open Recent: the files opened, newest first and each once, kept for the next window; a
// file gone since leaves the list when chosen, with a message.
void TestCurveWindow::openRecent()
{
    const QString first = m_dir->filePath(QStringLiteral("first.csv"));
    const QString second = m_dir->filePath(QStringLiteral("second & more.csv"));
    for (const QString& path : { first, second })
        QVERIFY(writeFile(path, csv(kStrongAcid)));
    const auto listed = [](const CurveWindow& window) {
        QStringList names;
        auto* menu = window.findChild<QMenu*>(QStringLiteral("recentMenu"));
        Q_EMIT menu->aboutToShow();
        for (const QAction* action : menu->actions())
            names << action->text().section(u' ', 1).section(QStringLiteral("  ("), 0, 0);
        return names;
    };
    {
        Window w;
        QCOMPARE(listed(w.window), QStringList());
        QVERIFY(!w.window.findChild<QMenu*>(QStringLiteral("recentMenu"))->isEnabled());
        for (const QString& path : { first, second, first })
            QVERIFY(w.window.openFile(path));
        QCOMPARE(listed(w.window),
            (QStringList { QStringLiteral("first.csv"), QStringLiteral("second && more.csv") }));
    }
    Window w;
    QVERIFY(QFile::remove(second));
    QVERIFY(!w.window.openRecentFile(second));
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.constFirst().contains(QStringLiteral("no longer exists")),
        qPrintable(w.messages.constFirst()));
    QCOMPARE(listed(w.window), QStringList { QStringLiteral("first.csv") });
    QVERIFY(w.window.openRecentFile(first));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — first.csv"));
}

// A file opened as the window first shows is written among the recent files after the window's
// first frame, while the window stays open.
void TestCurveWindow::recentFileWrittenAfterFirstFrame()
{
    const QString path = m_dir->filePath(QStringLiteral("shown.csv"));
    QVERIFY(writeFile(path, csv(kStrongAcid)));
    const auto written = [] {
        const QSettings store(QStringLiteral("Vornak"), QStringLiteral("titration-curve"));
        return store.value(QStringLiteral("recentFiles")).toStringList();
    };
    Window w;
    w.window.show();
    QVERIFY(w.window.openFile(path));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTRY_COMPARE(written(), QStringList { path });
    // Asked for before the first frame, the recent files hold it already.
    Window other;
    other.window.show();
    const QString next = m_dir->filePath(QStringLiteral("next.csv"));
    QVERIFY(writeFile(next, csv(kStrongAcid)));
    QVERIFY(other.window.openFile(next));
    auto* menu = other.window.findChild<QMenu*>(QStringLiteral("recentMenu"));
    Q_EMIT menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(written(), (QStringList { next, path }));
    QVERIFY(QTest::qWaitForWindowExposed(&other.window));
    QCOMPARE(QSettings(QStringLiteral("Vornak"), QStringLiteral("titration-curve"))
                 .value(QStringLiteral("lastFolder"))
                 .toString(),
        m_dir->path());
}

void TestCurveWindow::resultLinesSelectable_data()
{
    QTest::addColumn<QString>("group"); // the label's parent; empty: the window
    QTest::addColumn<QString>("label"); // empty: the group's first label
    QTest::newRow("equivalence point") << QStringLiteral("equivalencePoints") << QString();
    QTest::newRow("concentration") << QString() << QStringLiteral("concentration");
}

// The result lines are selected with the mouse, as text: selection turns on at the first press.
void TestCurveWindow::resultLinesSelectable()
{
    QFETCH(QString, group);
    QFETCH(QString, label);
    const QString path = m_dir->filePath(QStringLiteral("results.csv"));
    QVERIFY(writeFile(path, csv(kStrongAcid)));
    Window w;
    w.window.show();
    QVERIFY(w.window.openFile(path));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QWidget* parent = group.isEmpty() ? &w.window : w.window.findChild<QWidget*>(group);
    QVERIFY(parent);
    auto* line = label.isEmpty() ? parent->findChild<QLabel*>() : parent->findChild<QLabel*>(label);
    QVERIFY(line);
    QVERIFY(!line->text().isEmpty());
    QCOMPARE(line->cursor().shape(), Qt::IBeamCursor);
    // A drag across the line's start selects its first letters.
    const int middle = line->fontMetrics().height() / 2; // in the first line
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(1, middle));
    QTest::mouseMove(line, QPoint(line->width() / 2, middle));
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(line->width() / 2, middle));
    QVERIFY(line->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY2(line->hasSelectedText(), qPrintable(line->text()));
    QVERIFY(line->text().startsWith(line->selectedText()));
}

// Supplies main with a QApplication, which the widgets need. The test class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestCurveWindow)
#include "tst_curvewindow.moc"
