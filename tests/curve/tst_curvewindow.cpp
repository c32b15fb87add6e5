// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "pointsfile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// A strong acid as the meter shows it: pH 2 up to 25 mL, 12 after, symmetric about 25 mL, so
// the jump's middle is 25.00 mL at pH 7.00; the half-equivalence point is at 12.50 mL.
const QList<Point> kStrongAcid = { { 0, 2 }, { 10, 2 }, { 20, 2 }, { 24, 2 }, { 24.9, 2 },
    { 25.1, 12 }, { 26, 12 }, { 30, 12 }, { 40, 12 }, { 50, 12 } };

QByteArray csv(const QList<Point>& points, const QByteArray& extraLine = {})
{
    QByteArray out = "volume_mL,pH\n";
    for (const Point& p : points)
        out += QByteArray::number(p.volume) + ',' + QByteArray::number(p.ph) + '\n';
    return out + extraLine;
}

QList<Point> shifted(const QList<Point>& points, double factor)
{
    QList<Point> out;
    for (const Point& p : points)
        out.append({ p.volume * factor, p.ph });
    return out;
}

// The logger's data.txt: 33 columns of R rows written column by column, one cell a line with
// CR LF; the volumes in column 1 and the pH in column 2 from row 1 on.
QByteArray loggerTable(const QList<Point>& points)
{
    const qsizetype rows = std::max<qsizetype>(12, points.size() + 1);
    QByteArray out;
    for (int column = 0; column < 33; ++column) {
        for (qsizetype row = 0; row < rows; ++row) {
            if (row > 0 && row <= points.size() && (column == 1 || column == 2)) {
                const Point& p = points.at(row - 1);
                out += QByteArray::number(column == 1 ? p.volume : p.ph);
            }
            out += "\r\n";
        }
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

// As the logger saves: a new file under another name, renamed over the old one.
bool replaceFile(const QString& path, const QByteArray& content)
{
    const QString temporary = path + QStringLiteral(".new");
    return writeFile(temporary, content)
        && std::rename(qPrintable(temporary), qPrintable(path)) == 0;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window with its message boxes captured.
struct Window
{
    Window()
    {
        window.setMessagePresenter([this](const QString& text) { messages << text; });
    }

    // The texts of a result group's labels, top to bottom.
    QStringList lines(const char* group) const
    {
        QStringList out;
        const auto* box = window.findChild<QGroupBox*>(QString::fromLatin1(group));
        for (const QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            out << label->text();
        return out;
    }
    QString concentration() const
    {
        return window.findChild<QLabel*>(QStringLiteral("concentration"))->text();
    }
    QString status() const { return window.findChild<QLabel*>(QStringLiteral("status"))->text(); }
    QDoubleSpinBox* input(const char* name) const
    {
        return window.findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    }
    QStringList enabledExports() const
    {
        QStringList out;
        for (const QAction* action : window.findChildren<QAction*>()) {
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
    void exportsWriteWholeFiles();
    void reloadsWhenFileChangesOnDisk();

private:
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCurveWindow::initTestCase()
{
    // The window's settings go to a folder of the test's own, read before any window exists.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestCurveWindow::init()
{
    QFile::remove(m_config.filePath(QStringLiteral("Vornak/titration-curve.conf")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

enum class Source { File, Drop, Table };
Q_DECLARE_METATYPE(Source)

void TestCurveWindow::showsResults_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("equivalence");
    QTest::addColumn<QStringList>("half");
    QTest::addColumn<QString>("concentration");

    const QStringList strongEquivalence { QStringLiteral("25.00 mL, pH 7.00") };
    const QStringList strongHalf { QStringLiteral("12.50 mL, pH 2.00") };
    const QString strongConcentration = QStringLiteral("Analyte concentration: 0.1000 mol/L");
    const QByteArray withSkippedRow = csv(kStrongAcid, "45,n/a\n");
    QTest::newRow("file") << Source::File << withSkippedRow << strongEquivalence << strongHalf
                          << strongConcentration;
    QTest::newRow("dropped file") << Source::Drop << withSkippedRow << strongEquivalence
                                  << strongHalf << strongConcentration;
    QTest::newRow("points from a table") << Source::Table << withSkippedRow << strongEquivalence
                                         << strongHalf << strongConcentration;
    // No jump: the analysis says why instead of an equivalence point.
    const QByteArray flat = csv({ { 0, 7 }, { 5, 7 }, { 10, 7 } });
    QTest::newRow("no equivalence point")
        << Source::File << flat << QStringList { analyse(parsePointsFile(flat).table.points).note }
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
    const PointTable table = parsePointsFile(content).table;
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
    QCOMPARE(w.concentration(), concentration);
    QStringList skipped;
    for (const SkippedRow& row : table.skipped)
        skipped << row.describe();
    QCOMPARE(w.lines("skippedRows"), skipped);
    QCOMPARE(w.enabledExports().size(), 3);
    QCOMPARE(w.messages, QStringList());
}

void TestCurveWindow::failedOpenKeepsShownCurve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // none: the path is missing

    QTest::newRow("missing") << QStringLiteral("missing.csv") << QByteArray();
    QTest::newRow("empty") << QStringLiteral("empty.csv") << QByteArray("");
    QTest::newRow("no point") << QStringLiteral("words.csv") << QByteArray("volume,pH\na,b\n");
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
    QCOMPARE(w.enabledExports().size(), 3);

    // The shown file is still the watched one.
    QVERIFY(replaceFile(good, csv(shifted(kStrongAcid, 0.8))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
}

void TestCurveWindow::inputsUpdateAndAreRemembered_data()
{
    QTest::addColumn<double>("titrant");
    QTest::addColumn<double>("sample");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("concentration");

    // c = titrant × 25 mL / (sample × ratio)
    QTest::newRow("defaults") << 0.1 << 25.0 << 1.0 << QStringLiteral("0.1000");
    QTest::newRow("titrant") << 0.2 << 25.0 << 1.0 << QStringLiteral("0.2000");
    QTest::newRow("sample") << 0.1 << 50.0 << 1.0 << QStringLiteral("0.05000");
    QTest::newRow("ratio (sulfuric acid with NaOH)")
        << 0.1 << 25.0 << 2.0 << QStringLiteral("0.05000");
    QTest::newRow("all three") << 0.05 << 10.0 << 0.5 << QStringLiteral("0.2500");
}

void TestCurveWindow::inputsUpdateAndAreRemembered()
{
    QFETCH(double, titrant);
    QFETCH(double, sample);
    QFETCH(double, ratio);
    QFETCH(QString, concentration);

    const QString path = m_dir->filePath(QStringLiteral("strong.csv"));
    QVERIFY(writeFile(path, csv(kStrongAcid)));
    {
        Window w;
        QVERIFY(w.window.openFile(path));
        w.input("titrantConcentration")->setValue(titrant);
        w.input("sampleVolume")->setValue(sample);
        w.input("ratio")->setValue(ratio);
        QCOMPARE(w.concentration(),
            QStringLiteral("Analyte concentration: %1 mol/L").arg(concentration));
    }
    Window next;
    QCOMPARE(next.input("titrantConcentration")->value(), titrant);
    QCOMPARE(next.input("sampleVolume")->value(), sample);
    QCOMPARE(next.input("ratio")->value(), ratio);
}

void TestCurveWindow::exportsWriteWholeFiles()
{
    Window w;
    const QString png = m_dir->filePath(QStringLiteral("curve.png"));
    QVERIFY(!w.window.exportPng(png)); // nothing shown yet
    QVERIFY(!QFile::exists(png));

    const QString source = m_dir->filePath(QStringLiteral("data.txt"));
    // Recorded out of order: the CSV keeps the recorded order, not the curve's.
    QList<Point> recorded = kStrongAcid;
    recorded.swapItemsAt(0, 3);
    QVERIFY(writeFile(source, loggerTable(recorded)));
    QVERIFY(w.window.openFile(source));

    QVERIFY(w.window.exportPng(png));
    QVERIFY(fileBytes(png).startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image(png);
    QVERIFY(image.width() > 400 && image.height() > 300);

    const QString pdf = m_dir->filePath(QStringLiteral("curve.pdf"));
    QVERIFY(w.window.exportPdf(pdf));
    const QByteArray pdfBytes = fileBytes(pdf);
    QVERIFY(pdfBytes.startsWith("%PDF-"));
    QVERIFY(pdfBytes.trimmed().endsWith("%%EOF"));

    const QString points = m_dir->filePath(QStringLiteral("points.csv"));
    QVERIFY(w.window.exportCsv(points));
    const PointsFile back = parsePointsFile(fileBytes(points));
    QCOMPARE(back.table.points, recorded);
    QCOMPARE(back.table.skipped.size(), 0);
    QCOMPARE(w.messages, QStringList());

    // A folder that does not exist: nothing written, and the message says why.
    const QString nowhere = m_dir->filePath(QStringLiteral("gone/curve.png"));
    QVERIFY(!w.window.exportPng(nowhere));
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(
        w.messages.constFirst().startsWith(QStringLiteral("Could not export to %1: ").arg(nowhere))
            && w.messages.constFirst().size() > nowhere.size() + 25,
        qPrintable(w.messages.constFirst()));
}

void TestCurveWindow::reloadsWhenFileChangesOnDisk()
{
    Window w;
    const QString path = m_dir->filePath(QStringLiteral("data.txt"));
    QVERIFY(writeFile(path, loggerTable(kStrongAcid.first(3))));
    QVERIFY(w.window.openFile(path));
    QCOMPARE(w.lines("halfEquivalencePoints"), QStringList { QStringLiteral("None") });

    // Saved again by the logger (a rename over the file), twice: the watch follows the new file.
    QVERIFY(replaceFile(path, loggerTable(kStrongAcid)));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });
    QVERIFY(replaceFile(path, loggerTable(shifted(kStrongAcid, 0.8))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });

    // A file that cannot be read keeps the curve; the status bar says why, no box opens.
    QVERIFY(writeFile(path, QByteArray("not a table\r\n")));
    QTRY_VERIFY2(
        w.status().startsWith(QStringLiteral("Could not reload data.txt")), qPrintable(w.status()));
    QCOMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("20.00 mL, pH 7.00") });
    QCOMPARE(w.messages, QStringList());

    // Removed and written anew, in place: shown again.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, loggerTable(shifted(kStrongAcid, 1.2))));
    QTRY_COMPARE(w.lines("equivalencePoints"), QStringList { QStringLiteral("30.00 mL, pH 7.00") });
    QVERIFY(!w.status().startsWith(QStringLiteral("Could not")));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Titration curve — data.txt"));
}

QTEST_MAIN(TestCurveWindow)
#include "tst_curvewindow.moc"
