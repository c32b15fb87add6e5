// SPDX-License-Identifier: MIT
// titration-curve --pdf run as a process without a display, its PDF read as a reader would:
// pdftoppm's pictures of the pages and pdftotext's text.
#include "fileinputs.h"
#include "labreportpage.h"
#include "papersize.h"
#include "privatedisk.h"
#include "processrun.h"
#include "titrationcurves.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

Finished run(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return runProcess(program, arguments, environment);
}

// An unreadable file and an empty one both give an empty array, so a comparison with known content
// fails for either.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

// A strong acid, the jump's middle at 25.00 mL, pH 7.00; row 4 typed 2.0 mL instead of 22.
const QByteArray kStrongAcid = "volume_mL,pH\n0,2.00\n10,2.00\n20,2.00\n2.0,2.40\n24,2.00\n"
                               "24.9,2.00\n25.1,12.00\n26,12.00\n30,12.00\n40,12.00\n50,12.00\n";

// Many points, more than one page's table holds.
QByteArray longTitration(int points)
{
    // Steps of 0.1 mL with one jump at 15 mL: point 150 has 14.9 mL and pH 3.75 (3.745 before
    // rounding), point 151 has 15.0 mL and pH 11.15. With 200 points the last is 19.9 mL, pH
    // 11.20.
    QByteArray csv = "volume_mL,pH\n";
    for (int i = 0; i < points; ++i) {
        const double volume = i * 0.1;
        const double ph = volume < 15 ? 3 + volume * 0.05 : 11 + volume * 0.01;
        csv += QByteArray::number(volume, 'f', 1) + ',' + QByteArray::number(ph, 'f', 2) + '\n';
    }
    return csv;
}

// The number of pixels in the rectangle that are clearly coloured (not black, grey or white):
// the curve's lines and marks, where the axes and text are black.
int colouredPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    // The bounds are inclusive because QRect's bottom and right are the last row and column inside
    // the rectangle.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // The saturation limit leaves out greys, such as the smoothed edges of black text. The
            // value limit leaves out nearly black pixels, where a tiny difference between the
            // channels already gives a high saturation.
            if (colour.hsvSaturation() > 100 && colour.value() > 60)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestLabReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void paperOfTheLocale_data();
    void paperOfTheLocale();
    void reportOfAFile();
    void reportsOfAClass();
    void letterWhereTheLocaleAsks();
    void longTableContinuesOnPageTwo();
    void longNotesContinueOnTheNextPage();
    void concentrationAsReportModeWritesIt();
    void failureLeavesTheReportThere_data();
    void failureLeavesTheReportThere();
    void reportThatCannotBeWritten_data();
    void reportThatCannotBeWritten();
    void reportOnANearlyFullDisk();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // titration-curve --pdf pdf with the arguments in a session without a display, in the locale.
    Finished runPdf(const QString& pdf, const QStringList& arguments,
        const QString& locale = QStringLiteral("C.UTF-8")) const;
    // The pages as pictures at 72 dpi: one pixel a point.
    QList<QImage> pages(const QString& pdf) const;
    // Page 0 stands for the whole document; pages count from 1.
    QString text(const QString& pdf, int page = 0) const;

    // The folder and all that the tests wrote in it go when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestLabReportPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char* tool : { "pdftoppm", "pdftotext" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing: bash scripts/install-deps.sh test")
                                 .arg(QString::fromLatin1(tool))));
    }
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("config/Vornak")));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(
        path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeFile(path("jump.csv"), kStrongAcid));
    QVERIFY(writeFile(path("long.csv"), longTitration(200)));
    QVERIFY(writeFile(path("header-only.csv"), "volume_mL,pH\n"));

    // What the window kept for jump.csv: the sample, the operator, a titrant that the command
    // line replaces, and row 4 left out.
    QSettings settings(path("config/Vornak/titration-curve.conf"), QSettings::IniFormat);
    FileInputs inputs;
    inputs.sampleName = QStringLiteral("Vinegar, bottle 3");
    inputs.operatorName = QStringLiteral("Ana Müller");
    inputs.notes = QStringLiteral("Electrode 2, calibrated at 9:00");
    inputs.titrantMolPerL = 0.2;
    inputs.sampleMl = 25;
    inputs.excludedRows = { 4 };
    saveFileInputs(settings, path("jump.csv"), inputs);

    // Notes of one paragraph longer than a page, numbered word by word.
    QVERIFY(writeFile(path("notes.csv"), kStrongAcid));
    FileInputs noted;
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("word%1").arg(i);
    noted.notes = words.join(u' ') + QStringLiteral(" end-of-notes");
    saveFileInputs(settings, path("notes.csv"), noted);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

Finished TestLabReportPdf::runPdf(
    const QString& pdf, const QStringList& arguments, const QString& locale) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these the command can neither reach the desktop of whoever runs the tests nor take a
    // platform or locale from their session.
    for (const char* name :
        { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_PAPER", "LC_MEASUREMENT" })
        environment.remove(QString::fromLatin1(name));
    // Points the command at the settings written by initTestCase instead of the user's own.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
    // LC_ALL overrides LANG and the other LC_ variables, so this one value sets the locale.
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return run(
        QStringLiteral(TITRATION_CURVE), QStringList { "--pdf", pdf } + arguments, environment);
}

QList<QImage> TestLabReportPdf::pages(const QString& pdf) const
{
    const QString prefix = pdf + QStringLiteral("-page");
    const Finished converted = run(QStringLiteral("pdftoppm"), { "-r", "72", "-png", pdf, prefix });
    // A failed conversion gives an empty list, which fails the callers' comparison of the page
    // count.
    if (converted.status != 0)
        return {};
    QList<QImage> images;
    const QFileInfo info(prefix);
    // pdftoppm adds a number to the prefix for each page and pads the numbers to one width, so the
    // order by name is the order of the pages. The prefix holds the PDF's own name, which keeps
    // the pictures of other tests out.
    const QStringList names
        = QDir(info.absolutePath())
              .entryList({ info.fileName() + QStringLiteral("-*.png") }, QDir::Files, QDir::Name);
    for (const QString& name : names)
        images.append(QImage(info.absoluteDir().filePath(name)));
    return images;
}

QString TestLabReportPdf::text(const QString& pdf, int page) const
{
    // Keeps the cells of a table row side by side on one line, as the search for the row with 200
    // expects.
    QStringList arguments { "-layout" };
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The dash sends the text to standard output, from where run collects it.
    const Finished converted = run(QStringLiteral("pdftotext"), arguments << pdf << "-");
    return QString::fromUtf8(converted.out);
}

void TestLabReportPdf::paperOfTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::newRow("C") << "C" << QPageSize::A4;
    QTest::newRow("United States") << "en_US" << QPageSize::Letter;
    // The territory decides, not the language: Spanish gets Letter in the United States and Mexico
    // but A4 in Spain, and French gets Letter in Canada but A4 in France.
    QTest::newRow("Spanish in the United States") << "es_US" << QPageSize::Letter;
    QTest::newRow("English in Canada") << "en_CA" << QPageSize::Letter;
    QTest::newRow("French in Canada") << "fr_CA" << QPageSize::Letter;
    QTest::newRow("Mexico") << "es_MX" << QPageSize::Letter;
    QTest::newRow("Philippines") << "fil_PH" << QPageSize::Letter;
    QTest::newRow("United Kingdom") << "en_GB" << QPageSize::A4;
    QTest::newRow("Germany") << "de_DE" << QPageSize::A4;
    QTest::newRow("France") << "fr_FR" << QPageSize::A4;
    QTest::newRow("Spain") << "es_ES" << QPageSize::A4;
    QTest::newRow("Australia") << "en_AU" << QPageSize::A4;
    // QLocale fills in the United States for plain English, hence Letter.
    QTest::newRow("English without a territory") << "en" << QPageSize::Letter;
}

void TestLabReportPdf::paperOfTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QPageSize::PageSizeId, paper);
    QCOMPARE(reportPageSize(QLocale(locale)), paper);
}

void TestLabReportPdf::reportOfAFile()
{
    const QString pdf = path("jump.pdf");
    const Finished finished = runPdf(pdf, { "--titrant", "0.1", path("jump.csv") });
    QVERIFY2(finished.status == 0, finished.err);

    const QList<QImage> images = pages(pdf);
    QCOMPARE(images.size(), 1);
    // A4: 595 × 842 points.
    QCOMPARE(images.constFirst().size(), QSize(595, 842));

    const QString page = text(pdf);
    for (const QString& expected : {
             QStringLiteral("Vinegar, bottle 3"),
             QStringLiteral("Operator: Ana Müller"),
             QStringLiteral("File: jump.csv"),
             QStringLiteral("Electrode 2, calibrated at 9:00"),
             QStringLiteral("Equivalence point 1: 25.00 mL, pH 7.00"),
             QStringLiteral("Half-equivalence point 1: 12.50 mL, pH 2.00"),
             // The command line's titrant in place of the one kept for the file.
             QStringLiteral("Analyte concentration: 0.1000 mol/L (titrant 0.1 mol/L, sample 25 mL, "
                            "ratio 1)"),
             QStringLiteral("row 4 (2.0 mL, pH 2.40): volume out of order: 2.0 mL recorded between "
                            "20 and 24 mL"),
             QStringLiteral("excluded"),
         })
        QVERIFY2(
            page.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + page));

    // The plot where the layout puts it, with the curve drawn in colour.
    const double margin = kLabReportMarginMm * 72 / 25.4;
    const QSizeF paintable(595.276 - 2 * margin, 841.89 - 2 * margin);
    const QRect plot = labReportPlotArea(paintable).translated(margin, margin).toRect();
    QVERIFY2(colouredPixels(images.constFirst(), plot) > 300,
        qPrintable(QString::number(colouredPixels(images.constFirst(), plot))));
    // Nothing coloured above it, where the title is.
    QCOMPARE(colouredPixels(images.constFirst(), QRect(0, 0, 595, plot.top() - 2)), 0);
}

// A class's reports from a script: each titled by the student's folder (or the name given),
// measured when the file was saved, with the Gran plot beside the curve.
void TestLabReportPdf::reportsOfAClass()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("class/3B/ben")));
    const QString data = path("class/3B/ben/data.csv");
    QByteArray content = "volume_mL,pH\n";
    for (const Point& p : recordTitration(aceticAcid(), 5))
        content
            += QByteArray::number(p.volume, 'f', 2) + ',' + QByteArray::number(p.ph, 'f', 2) + '\n';
    QVERIFY(writeFile(data, content));
    QFile saved(data);
    QVERIFY(saved.open(QIODevice::ReadWrite));
    QVERIFY(saved.setFileTime(
        QDateTime(QDate(2026, 2, 27), QTime(9, 12)), QFileDevice::FileModificationTime));
    saved.close();

    const QString plain = path("ben.pdf");
    QVERIFY2(runPdf(plain, { "--sample", "25", data }).status == 0, "");
    const QString page = text(plain);
    for (const QString& expected : { QStringLiteral("3B/ben/data.csv"),
             QStringLiteral("Measured: 2026-02-27 09:12"), QStringLiteral("Report made: "),
             // The Gran plot's legend beside the curve's
             QStringLiteral("Fitted line, r²"), QStringLiteral("Gran: ") })
        QVERIFY2(
            page.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + page));

    const QString named = path("ben-named.pdf");
    const Finished finished = runPdf(named,
        { "--name", "Vinegar 3B", "--operator=Ben", "--notes", "Burette 4", "--sample", "25",
            data });
    QVERIFY2(finished.status == 0, finished.err);
    const QString namedPage = text(named);
    for (const QString& expected : { QStringLiteral("Vinegar 3B"), QStringLiteral("Operator: Ben"),
             QStringLiteral("Burette 4") })
        QVERIFY2(namedPage.contains(expected),
            qPrintable(expected + QStringLiteral(" not in:\n") + namedPage));
    QVERIFY(!namedPage.contains(QStringLiteral("3B/ben/data.csv")));
}

void TestLabReportPdf::letterWhereTheLocaleAsks()
{
    const QString pdf = path("letter.pdf");
    const Finished finished = runPdf(pdf, { path("jump.csv") }, QStringLiteral("en_US.UTF-8"));
    QVERIFY2(finished.status == 0, finished.err);
    const QList<QImage> images = pages(pdf);
    QCOMPARE(images.size(), 1);
    // Letter is 8.5 × 11 inches, at 72 points an inch.
    QCOMPARE(images.constFirst().size(), QSize(612, 792));
}

void TestLabReportPdf::longTableContinuesOnPageTwo()
{
    const QString pdf = path("long.pdf");
    const Finished finished = runPdf(pdf, { path("long.csv") });
    QVERIFY2(finished.status == 0, finished.err);
    QCOMPARE(pages(pdf).size(), 2);
    // The last row, 200 at 19.9 mL, on the second page only.
    const QRegularExpression lastRow(QStringLiteral("\\b200\\s+19\\.9\\s+11\\.20\\b"));
    // Looked for on the first page too, so that a table printed twice or cut in the wrong place
    // fails. The word boundaries in the pattern keep 200 from matching inside a longer number.
    QVERIFY(!lastRow.match(text(pdf, 1)).hasMatch());
    const QString second = text(pdf, 2);
    QVERIFY2(second.contains(QStringLiteral("Points (continued)")), qPrintable(second));
    QVERIFY2(lastRow.match(second).hasMatch(), qPrintable(second));
}

// Every word of the notes, the last on the page after the first, and the results after them.
void TestLabReportPdf::longNotesContinueOnTheNextPage()
{
    const QString pdf = path("notes.pdf");
    const Finished finished = runPdf(pdf, { path("notes.csv") });
    QVERIFY2(finished.status == 0, finished.err);
    QVERIFY(pages(pdf).size() >= 2);
    const QString all = text(pdf).simplified();
    for (int i = 1; i <= 1500; ++i) {
        const QString word = QStringLiteral("word%1 ").arg(i);
        QVERIFY2(all.contains(word), qPrintable(word + QStringLiteral("not in:\n") + all));
    }
    QVERIFY2(!text(pdf, 1).contains(QStringLiteral("end-of-notes")), qPrintable(text(pdf, 1)));
    QVERIFY2(all.contains(QStringLiteral("end-of-notes Results")), qPrintable(all));
    QVERIFY2(
        all.contains(QStringLiteral("Equivalence point 1: 25.00 mL, pH 7.00")), qPrintable(all));
}

// The same digits as --report and the window: 0.099996 mol/L is 0.1000, not 0.10000.
void TestLabReportPdf::concentrationAsReportModeWritesIt()
{
    const QStringList inputs { "--titrant", "0.099996", "--sample", "25", path("jump.csv") };
    const QString pdf = path("digits.pdf");
    const Finished finished = runPdf(pdf, inputs);
    QVERIFY2(finished.status == 0, finished.err);
    QVERIFY2(text(pdf).contains(QStringLiteral("Analyte concentration: 0.1000 mol/L (titrant")),
        qPrintable(text(pdf)));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
    const Finished report
        = run(QStringLiteral(TITRATION_CURVE), QStringList { "--report" } + inputs, environment);
    QVERIFY2(report.out.contains("\n  concentration: 0.1000 mol/L\n"), report.out);
}

void TestLabReportPdf::failureLeavesTheReportThere_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason"); // in the message on standard error

    QTest::newRow("missing file") << QStringList { path("missing.csv") } << "missing.csv";
    QTest::newRow("no points") << QStringList { path("header-only.csv") } << "header-only.csv";
    QTest::newRow("a concentration too large to compute with")
        << QStringList { "--titrant", "1e308", "--sample", "0.001", path("jump.csv") }
        << "jump.csv: The concentration is too large to compute with";
}

void TestLabReportPdf::failureLeavesTheReportThere()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const QString pdf = path("kept.pdf");
    const QByteArray before = "%PDF-1.4 an earlier report\n";
    QVERIFY(writeFile(pdf, before));
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);

    const Finished finished = runPdf(pdf, arguments);
    QCOMPARE(finished.status, 1);
    QVERIFY2(finished.err.startsWith("titration-curve: "), finished.err);
    QVERIFY2(finished.err.contains(reason.toUtf8()), finished.err);
    QCOMPARE(fileBytes(pdf), before);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
}

void TestLabReportPdf::reportThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("a folder's name") << "folder.pdf" << QByteArray("it is a folder");
    QTest::newRow("in a folder that is not there")
        << "nowhere/report.pdf" << QByteArray("No such file or directory");
    QTest::newRow("the file read") << "jump.csv" << QByteArray("it is the file read");
    QTest::newRow("a link to the file read") << "link.pdf" << QByteArray("it is the file read");
    QTest::newRow("a FIFO") << "fifo.pdf" << QByteArray("it is a FIFO");
}

void TestLabReportPdf::reportThatCannotBeWritten()
{
    QFETCH(QString, out);
    QFETCH(QByteArray, reason);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.pdf")));
    if (!QFileInfo::exists(path("link.pdf")))
        QVERIFY(QFile::link(QStringLiteral("jump.csv"), path("link.pdf")));
    if (!QFileInfo::exists(path("fifo.pdf")))
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.pdf")).constData(), 0600), 0);
    const QStringList before
        = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Finished finished = runPdf(path(out), { path("jump.csv") });
    QCOMPARE(finished.status, 1);
    QVERIFY2(
        finished.err.contains("titration-curve: cannot write " + path(out).toUtf8()), finished.err);
    QVERIFY2(finished.err.contains(reason), finished.err);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QFileInfo(path("folder.pdf")).isDir());
    QVERIFY(QFileInfo(path("link.pdf")).isSymLink());
    QCOMPARE(fileBytes(path("jump.csv")), kStrongAcid);
}

// A disk with room for part of the report: the write that meets its end is short. The report
// that was there stays byte for byte, and no other file is left.
void TestLabReportPdf::reportOnANearlyFullDisk()
{
    const QString written = path("size.pdf");
    QCOMPARE(runPdf(written, { path("jump.csv") }).status, 0);
    const qint64 size = QFileInfo(written).size();
    QVERIFY(size > 8192);
    const QString disk = path("disk");
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("disk")));

    const int status = onOwnTmpfs(disk, "512k", [&] {
        const QString pdf = disk + QStringLiteral("/out.pdf");
        const QByteArray before = "%PDF-1.4 an earlier report\n";
        if (!writeFile(pdf, before) || !fillDisk(disk, size / 2))
            return int(kChildSkipped);
        const Finished finished = runPdf(pdf, { path("jump.csv") });
        const QStringList left = QDir(disk).entryList(QDir::Files | QDir::Hidden);
        const bool ok = finished.status == 1 && finished.err.contains("cannot write")
            && fileBytes(pdf) == before && left == QStringList({ "filler", "out.pdf" });
        if (!ok)
            qWarning("status %d, '%s', files %s", finished.status, finished.err.constData(),
                qPrintable(left.join(u", ")));
        return int(ok ? kChildPassed : kChildFailed);
    });
    QDir(disk).removeRecursively();
    if (status == kChildSkipped)
        QSKIP("needs root and mount namespaces for a full file system of its own");
    QCOMPARE(status, int(kChildPassed));
}

// This main makes no GUI application, so the test itself runs without a display too; QImage does
// not need one.
QTEST_GUILESS_MAIN(TestLabReportPdf)
#include "tst_labreportpdf.moc"
