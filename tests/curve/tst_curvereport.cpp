// SPDX-License-Identifier: MIT
// The curve window's sample inputs and its lab report, read back with poppler's pdftotext.
#include "curvewindow.h"
#include "curvewindowtesting.h"
#include "keptstore.h"
#include "pointsfile.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTest>

namespace {

// The text of the PDF's pages, as pdftotext lays it out.
QString pdfText(const QString& path)
{
    // -layout keeps text that stands side by side on the page in one line, and the last argument,
    // "-", sends the output to stdout instead of a file.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, "-" });
    // Also false when pdftotext can't be started: the text is then empty and the checks for
    // expected phrases fail.
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Typed over the field's text, one key a character, "ü" too.
void type(const CurveWindow& window, const char* field, const QString& text)
{
    // The field has to exist under that object name. The key events go straight to it, so the
    // window need not be shown, and unlike setText they count as the user's editing: textEdited is
    // emitted.
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(field));
    edit->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString concentration(const CurveWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("concentration"))->text();
}

// The strong acid as the logger's table holds it, row 9 (40.0 mL) recorded while not connected.
struct LiveTable
{
    PointTable table = parsePointsFile(csv(kStrongAcid)).runs.constFirst().table;
    // One number a point, in the same order; the notes are keyed by this number, not by the index,
    // which is 8 for row 9.
    QList<int> rows { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    QHash<int, RecordingNote> notes { { 9, RecordingNote {} } };
};

} // namespace

class TestCurveReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void liveSourceKeepsItsInputsWhileShown();
    void reportOfTheShownCurve();
    void noReportOfAConcentrationTooLarge();
    void boxesStayPutWhileTyping();

private:
    QTemporaryDir m_config;
    // Replaced by init() for each test; deleting the old folder removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCurveReport::initTestCase()
{
    QVERIFY(m_config.isValid());
    useOwnSettings(m_config);
}

void TestCurveReport::init()
{
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The logger's table has no file to keep inputs for: they start empty, stay while its points
// come in, and are never stored.
void TestCurveReport::liveSourceKeepsItsInputsWhileShown()
{
    CurveWindow window;
    LiveTable live;
    window.showPoints(live.table, QStringLiteral("Titration table"), live.rows, live.notes);
    QCOMPARE(window.sampleInputs(), FileInputs {});
    QCOMPARE(concentration(window),
        QStringLiteral("Analyte concentration: enter titrant and sample volume"));
    type(window, "titrantConcentration", QStringLiteral("0.1"));
    type(window, "sampleVolume", QStringLiteral("25"));
    type(window, "operatorName", QStringLiteral("Ana"));

    live.table.points.append({ 55, 12 });
    live.rows.append(11);
    window.showPoints(live.table, QStringLiteral("Titration table"), live.rows, live.notes);
    QCOMPARE(window.sampleInputs().titrantMolPerL, 0.1);
    QCOMPARE(window.sampleInputs().operatorName, QStringLiteral("Ana"));
    QCOMPARE(concentration(window), QStringLiteral("Analyte concentration: 0.1000 mol/L"));

    QVERIFY(!openKeptInputs()->childGroups().contains(QStringLiteral("files")));
}

void TestCurveReport::reportOfTheShownCurve()
{
    CurveWindow window;
    QStringList messages;
    window.setMessagePresenter([&](const QString& text) { messages << text; });
    const QString pdf = m_dir->filePath(QStringLiteral("report.pdf"));
    QVERIFY(!window.exportReport(pdf)); // nothing shown yet
    QVERIFY(!QFile::exists(pdf));

    const LiveTable live;
    const QDateTime shownAt = QDateTime::currentDateTime();
    window.showPoints(live.table, QStringLiteral("Titration table"), live.rows, live.notes);
    type(window, "sampleName", QStringLiteral("HCl, bottle 2"));
    type(window, "operatorName", QStringLiteral("Ana Müller"));
    window.findChild<QPlainTextEdit*>(QStringLiteral("notes"))
        ->setPlainText(QStringLiteral("Electrode 2"));
    type(window, "titrantConcentration", QStringLiteral("0.1"));
    type(window, "sampleVolume", QStringLiteral("25"));

    QVERIFY(window.exportReport(pdf));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = m_dir->filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    QVERIFY(window.printReport(printer));
    QCOMPARE(messages, QStringList());

    for (const QString& path : { pdf, printed }) {
        const QString text = pdfText(path);
        QVERIFY2(!text.contains(QStringLiteral("File:")),
            qPrintable(text)); // the logger's table is no file
        for (const QString& expected : {
                 QStringLiteral("HCl, bottle 2"),
                 // measured when the logger's first point came
                 QStringLiteral("Measured: ") + shownAt.toString(QStringLiteral("yyyy-MM-dd")),
                 QStringLiteral("Operator: Ana Müller"),
                 QStringLiteral("Electrode 2"),
                 QStringLiteral("Equivalence point 1: 25.00 mL, pH 7.00"),
                 QStringLiteral("Analyte concentration: 0.1000 mol/L (titrant 0.1 mol/L, sample "
                                "25 mL, ratio 1)"),
                 QStringLiteral("row 9 (40.0 mL, pH 12.00): recorded while not connected"),
             })
            QVERIFY2(text.contains(expected),
                qPrintable(
                    path + QStringLiteral(": ") + expected + QStringLiteral(" not in:\n") + text));
    }

    // A file without a sample's name: titled with the file's name and its folders, measured
    // when the file was saved, its own empty inputs.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("3B/ben")));
    const QString file = m_dir->filePath(QStringLiteral("3B/ben/strong.csv"));
    QVERIFY(writeFile(file, csv(kStrongAcid)));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadWrite));
    QVERIFY(saved.setFileTime(
        QDateTime(QDate(2026, 3, 2), QTime(10, 31)), QFileDevice::FileModificationTime));
    saved.close();
    QVERIFY(window.openFile(file));
    QVERIFY(window.exportReport(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.trimmed().startsWith(QStringLiteral("3B/ben/strong.csv\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Measured: 2026-03-02 10:31")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Report made: ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("File: strong.csv")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(
                 "Analyte concentration: not determined: enter titrant and sample volume")),
        qPrintable(text));
    QCOMPARE(messages, QStringList());
}

// A concentration too large to compute with reads "not determined" beside the plot; the report
// and the print refuse with the reason rather than write "inf mol/L", and no file is left.
void TestCurveReport::noReportOfAConcentrationTooLarge()
{
    CurveWindow window;
    QStringList messages;
    window.setMessagePresenter([&](const QString& text) { messages << text; });
    const LiveTable live;
    window.showPoints(live.table, QStringLiteral("Titration table"), live.rows, live.notes);
    type(window, "titrantConcentration", QStringLiteral("1") + QString(300, u'0'));
    type(window, "sampleVolume", QStringLiteral("0,") + QString(20, u'0') + QStringLiteral("1"));
    QCOMPARE(concentration(window), QStringLiteral("Analyte concentration: not determined"));

    const QString pdf = m_dir->filePath(QStringLiteral("report.pdf"));
    QVERIFY(!window.exportReport(pdf));
    QVERIFY(!QFile::exists(pdf));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = m_dir->filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    QVERIFY(!window.printReport(printer));
    QVERIFY(!QFile::exists(printed));
    const QString reason = QStringLiteral("The concentration is too large to compute with: check "
                                          "the titrant's concentration, the sample volume and the "
                                          "ratio.");
    QCOMPARE(messages,
        QStringList({ QStringLiteral("Could not export to %1: ").arg(pdf) + reason,
            QStringLiteral("Could not print: ") + reason }));
}

// The concentration's line changes length as the titrant is typed: the Sample box below it keeps
// its place, so a click aimed at it lands there.
void TestCurveReport::boxesStayPutWhileTyping()
{
    CurveWindow window;
    const LiveTable live;
    window.showPoints(live.table, QStringLiteral("Titration table"), live.rows, live.notes);
    window.resize(700, 900); // a narrow results column, where the waiting text takes two lines
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto* sample = window.findChild<QWidget*>(QStringLiteral("sample"));
    const auto top = [&] {
        QCoreApplication::processEvents();
        return sample->mapTo(&window, QPoint(0, 0)).y();
    };
    const int before = top();
    QVERIFY(concentration(window).contains(QStringLiteral("enter titrant")));
    type(window, "sampleVolume", QStringLiteral("25"));
    QCOMPARE(top(), before);
    for (const QString& titrant : { QStringLiteral("0"), QStringLiteral("0.1") }) {
        type(window, "titrantConcentration", titrant);
        QCOMPARE(top(), before);
    }
    QVERIFY2(
        concentration(window).contains(QStringLiteral("mol/L")), qPrintable(concentration(window)));
}

// Widgets and QPrinter need the application object that QTEST_MAIN creates.
QTEST_MAIN(TestCurveReport)
#include "tst_curvereport.moc"
