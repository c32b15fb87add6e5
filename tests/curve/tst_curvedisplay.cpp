// SPDX-License-Identifier: MIT
#include "curvedisplay.h"
#include "curvesource.h"
#include "recentfiles.h"

#include <QDir>

#include <QTest>

#include <limits>

// Puts the functions that decide what the curve's display shows through tables of cases, from axis
// ranges and texts to the choice to keep a zoom and the names offered for exports. The tests come
// in pairs: a slot ending in _data streams rows of inputs and expected results, and its partner
// runs once a row, fetching the values by column name and comparing them with what the function
// returns. Everything a row needs is built within that call, so rows don't depend on each other or
// on their order.
Q_DECLARE_METATYPE(AxisRange)
Q_DECLARE_METATYPE(CurveSource)
Q_DECLARE_METATYPE(ExportKind)

using Lines = QList<QList<QPointF>>;

namespace {

QList<Point> points(std::initializer_list<std::pair<double, double>> list)
{
    QList<Point> out;
    for (const auto& [volume, ph] : list)
        out.append({ volume, ph });
    return out;
}

// Text for QVERIFY2, which takes a const char*: the bytes are a temporary, so constData() is only
// good within the same statement.
QByteArray rangeText(const AxisRange& range)
{
    return QStringLiteral("[%1, %2]").arg(range.lower).arg(range.upper).toUtf8();
}

} // namespace

class TestCurveDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ranges_data();
    void ranges();
    void concentration_data();
    void concentration();
    void concentrationNeedsTitrantAndSample_data();
    void concentrationNeedsTitrantAndSample();
    void skippedRows_data();
    void skippedRows();
    void homeShortened_data();
    void homeShortened();
    void strip_data();
    void strip();
    void zoomKept_data();
    void zoomKept();
    void exportNames_data();
    void exportNames();
    void recentFiles_data();
    void recentFiles();
};

void TestCurveDisplay::ranges_data()
{
    QTest::addColumn<QList<Point>>("curve");
    QTest::addColumn<AxisRange>("volume");
    QTest::addColumn<AxisRange>("ph");
    QTest::addColumn<AxisRange>("derivative");

    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("nothing") << QList<Point>() << AxisRange { 0, 1 } << AxisRange { 0, 14 }
                             << AxisRange { 0, 1 };
    // One volume has no span to take a margin from, so 1 goes on each side: 5 gives 4 to 6. The
    // derivative's top is a tenth above the value, 7 + 0.7.
    QTest::newRow("one point") << points({ { 5, 7 } }) << AxisRange { 4, 6 } << AxisRange { 0, 14 }
                               << AxisRange { 0, 7.7 };
    // The volume margin is 3 % of the span, 20 * 0.03 = 0.6. pH keeps the whole 0 to 14 while the
    // values fit in it.
    QTest::newRow("within 0-14") << points({ { 0, 2 }, { 10, 4 }, { 20, 12 } })
                                 << AxisRange { -0.6, 20.6 } << AxisRange { 0, 14 }
                                 << AxisRange { 0, 13.2 };
    // A tenth of nothing is still 0, so the derivative falls back to 0 to 1 instead of a range
    // without width.
    QTest::newRow("zero") << points({ { 0, 0 }, { 1, 0 } }) << AxisRange { -0.03, 1.03 }
                          << AxisRange { 0, 14 } << AxisRange { 0, 1 };
    // A pH below 0 leaves the fixed scale for one fitted to the data, here with 0.5 to spare on
    // each side. The derivative keeps 0 as its upper end: -3 - 0.3 = -3.3.
    QTest::newRow("negative") << points({ { 0, -3 }, { 10, -1 }, { 20, 0 } })
                              << AxisRange { -0.6, 20.6 } << AxisRange { -3.5, 0.5 }
                              << AxisRange { -3.3, 0 };
    QTest::newRow("both signs") << points({ { 0, 2 }, { 10, -1 }, { 20, 3 } })
                                << AxisRange { -0.6, 20.6 } << AxisRange { -1.5, 3.5 }
                                << AxisRange { -1.4, 3.4 };
    // The pH margin is 5 % of the span, 1 for 20, but at least 0.5, as the two rows above show.
    QTest::newRow("above 14") << points({ { 0, 0 }, { 1, 20 } }) << AxisRange { -0.03, 1.03 }
                              << AxisRange { -1, 21 } << AxisRange { 0, 22 };
    // The infinite value is left out: 4 is the largest that counts, so the derivative ends at 4.4
    // and the pH stays on 0 to 14.
    QTest::newRow("infinite value")
        << points({ { 0, 2 }, { 10, inf }, { 20, 4 } }) << AxisRange { -0.6, 20.6 }
        << AxisRange { 0, 14 } << AxisRange { 0, 4.4 };
}

// Each list is read both as a curve, (volume, pH), and as a derivative, (volume, dpH/dV).
void TestCurveDisplay::ranges()
{
    QFETCH(QList<Point>, curve);
    QFETCH(AxisRange, volume);
    QFETCH(AxisRange, ph);
    QFETCH(AxisRange, derivative);

    // Within a tolerance, since sums such as 20 + 0.6 need not give the same double as the
    // literal. A NaN limit fails, as its comparison is false.
    const auto near = [](const AxisRange& a, const AxisRange& b) {
        return qAbs(a.lower - b.lower) < 1e-9 && qAbs(a.upper - b.upper) < 1e-9;
    };
    QVERIFY2(near(volumeRange(curve), volume), rangeText(volumeRange(curve)).constData());
    QVERIFY2(near(phRange(curve), ph), rangeText(phRange(curve)).constData());
    QVERIFY2(
        near(derivativeRange(curve), derivative), rangeText(derivativeRange(curve)).constData());
}

void TestCurveDisplay::concentration_data()
{
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<QString>("text");

    const QString prefix = QStringLiteral("Analyte concentration: ");
    QTest::newRow("none") << std::optional<double>() << prefix + "not determined";
    // Four significant digits, so the decimals follow the size: four for 0.1, five for 0.05, two
    // for 12.345.
    QTest::newRow("0.1") << std::optional<double>(0.1) << prefix + "0.1000 mol/L";
    QTest::newRow("0.05") << std::optional<double>(0.05) << prefix + "0.05000 mol/L";
    QTest::newRow("1.5") << std::optional<double>(1.5) << prefix + "1.500 mol/L";
    QTest::newRow("12.345") << std::optional<double>(12.345) << prefix + "12.35 mol/L";
    // Judged before rounding, 0.099996 asks for five decimals, which would print 0.10000, a digit
    // too many.
    QTest::newRow("rounds up into the next digit")
        << std::optional<double>(0.099996) << prefix + "0.1000 mol/L";
    QTest::newRow("large") << std::optional<double>(12345.6) << prefix + "12346 mol/L";
    // 0 has no first significant digit to count from; it is shown with four decimals.
    QTest::newRow("zero") << std::optional<double>(0.0) << prefix + "0.0000 mol/L";
}

void TestCurveDisplay::concentration()
{
    QFETCH(std::optional<double>, value);
    QFETCH(QString, text);
    QCOMPARE(concentrationText(value), text);
}

void TestCurveDisplay::concentrationNeedsTitrantAndSample_data()
{
    QTest::addColumn<std::optional<double>>("titrant");
    QTest::addColumn<std::optional<double>>("sample");
    QTest::addColumn<std::optional<double>>("ratio");
    QTest::addColumn<QString>("text");

    const QString enter = QStringLiteral("Analyte concentration: enter titrant and sample volume");
    const std::optional<double> none;
    QTest::newRow("nothing given") << none << none << none << enter;
    QTest::newRow("titrant only") << std::optional(0.1) << none << none << enter;
    QTest::newRow("sample only") << none << std::optional(25.0) << std::optional(2.0) << enter;
    QTest::newRow("ratio empty: 1") << std::optional(0.1) << std::optional(25.0) << none
                                    << QStringLiteral("Analyte concentration: 0.1000 mol/L");
    QTest::newRow("ratio 2") << std::optional(0.1) << std::optional(25.0) << std::optional(2.0)
                             << QStringLiteral("Analyte concentration: 0.05000 mol/L");
}

// A jump at 25 mL from the start at 0 mL: with 0.1 mol/L titrant and a 25 mL sample, 0.1 mol/L.
void TestCurveDisplay::concentrationNeedsTitrantAndSample()
{
    QFETCH(std::optional<double>, titrant);
    QFETCH(std::optional<double>, sample);
    QFETCH(std::optional<double>, ratio);
    Analysis analysis;
    analysis.curve = { { 0, 2 }, { 50, 12 } };
    analysis.equivalencePoints = { { 25, 7 } };
    FileInputs inputs;
    inputs.titrantMolPerL = titrant;
    inputs.sampleMl = sample;
    inputs.ratio = ratio;
    QTEST(concentrationText(analysis, inputs, VolumeUnit {}), "text");
}

void TestCurveDisplay::skippedRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("none") << 0 << 3 << QStringList();
    QTest::newRow("all fit") << 3 << 3 << QStringList { "row 1: x", "row 2: x", "row 3: x" };
    // The limit counts lines, the last one included: two rows are listed and 4 - 2 = 2 are summed
    // up.
    QTest::newRow("one too many") << 4 << 3
                                  << QStringList { "row 1: x", "row 2: x",
                                         QStringLiteral("… and 2 more") };
}

void TestCurveDisplay::skippedRows()
{
    QFETCH(int, count);
    QFETCH(int, limit);
    QFETCH(QStringList, lines);

    QList<SkippedRow> skipped;
    for (int row = 1; row <= count; ++row)
        skipped.append({ row, QStringLiteral("x") });
    QCOMPARE(skippedRowLines(skipped, limit), lines);
}

void TestCurveDisplay::homeShortened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("shown");

    QTest::newRow("under home") << "/home/ana/acetic/data.txt"
                                << "/home/ana"
                                << "~/acetic/data.txt";
    QTest::newRow("home with slash") << "/home/ana/data.txt"
                                     << "/home/ana/"
                                     << "~/data.txt";
    // A bare prefix test would match and give ~bel/data.txt; the home has to end at a slash.
    QTest::newRow("name starting like home") << "/home/anabel/data.txt"
                                             << "/home/ana"
                                             << "/home/anabel/data.txt";
    QTest::newRow("elsewhere") << "/srv/lab/data.txt"
                               << "/home/ana"
                               << "/srv/lab/data.txt";
    QTest::newRow("root as home") << "/data.txt"
                                  << "/"
                                  << "/data.txt";
    // An empty string is a prefix of any path, so having no home needs a case of its own.
    QTest::newRow("no home") << "/data.txt"
                             << ""
                             << "/data.txt";
}

void TestCurveDisplay::homeShortened()
{
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(QString, shown);
    QCOMPARE(displayPath(path, home), shown);
}

void TestCurveDisplay::strip_data()
{
    // Readings as (seconds before now, pH) in the order they came, recordings as seconds before
    // now; what the strip draws of them.
    QTest::addColumn<Lines>("readings");
    QTest::addColumn<QList<double>>("recordings");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QList<double>>("marks");
    QTest::addColumn<AxisRange>("ph");

    // 7 to 7.01 has its middle at 7.005; 0.2 about it is 6.905 to 7.105, and a tenth of that on
    // each side, 0.02, makes the 6.885 to 7.125 expected below.
    const Lines steady { { { -3, 7 }, { -2, 7.01 }, { -1, 7 } } };
    QTest::newRow("nothing") << Lines() << QList<double>() << Lines() << QList<double>()
                             << AxisRange { 0, 14 };
    // A steady reading's last digit stays small: 0.2 pH at least, about the middle.
    QTest::newRow("steady") << steady << QList<double> { -2 } << steady << QList<double> { -2 }
                            << AxisRange { 6.885, 7.125 };
    QTest::newRow("wide") << Lines { { { -2, 4 }, { -1, 9 } } } << QList<double>()
                          << Lines { { { -2, 4 }, { -1, 9 } } } << QList<double>()
                          << AxisRange { 3.5, 9.5 };
    // Kept by the history (within two minutes of the newest reading) but older than the strip.
    QTest::newRow("older than two minutes")
        << Lines { { { -120.5, 2 }, { -60, 7 }, { -59.9, 7 } } } << QList<double> { -120.5, -60 }
        << Lines { { { -60, 7 }, { -59.9, 7 } } } << QList<double> { -60 }
        << AxisRange { 6.88, 7.12 };
    // 2.0 s between -9.9 and -7.9 still joins the line, 2.9 s up to -5 starts another.
    QTest::newRow("a pause breaks the line")
        << Lines { { { -10, 7 }, { -9.9, 7 }, { -7.9, 7 }, { -5, 8 }, { -4.9, 8 } } }
        << QList<double>()
        << Lines { { { -10, 7 }, { -9.9, 7 }, { -7.9, 7 } }, { { -5, 8 }, { -4.9, 8 } } }
        << QList<double>() << AxisRange { 6.9, 8.1 };
}

void TestCurveDisplay::strip()
{
    QFETCH(Lines, readings);
    QFETCH(QList<double>, recordings);
    QFETCH(Lines, lines);
    QFETCH(QList<double>, marks);
    QFETCH(AxisRange, ph);

    constexpr qint64 now = 1'000'000;
    // Rounded, since -59.9 * 1000 may miss the whole millisecond and a cast would cut it off.
    const auto msecs = [](double secs) { return now + qRound64(secs * 1000); };
    ReadingHistory history;
    // The grouping is dropped on the way in: the history gets one stream, oldest first, and
    // stripPicture has to find the breaks itself.
    for (const QList<QPointF>& line : std::as_const(readings)) {
        for (const QPointF& reading : line)
            history.add({ msecs(reading.x()), reading.y() });
    }
    for (const double secs : std::as_const(recordings))
        history.markRecording(msecs(secs));

    const StripPicture picture = stripPicture(history, now);
    QCOMPARE(picture.lines, lines);
    QCOMPARE(picture.recordings, marks);
    QVERIFY2(qAbs(picture.ph.lower - ph.lower) < 1e-9 && qAbs(picture.ph.upper - ph.upper) < 1e-9,
        rangeText(picture.ph).constData());
}

void TestCurveDisplay::zoomKept_data()
{
    QTest::addColumn<CurveSource>("shown");
    QTest::addColumn<bool>("shownHadPoints");
    QTest::addColumn<CurveSource>("next");
    QTest::addColumn<AxisRange>("current");
    QTest::addColumn<bool>("kept");
    const CurveSource monday = fileSource(QStringLiteral("/lab/monday/data.txt"));
    const CurveSource tuesday = fileSource(QStringLiteral("/lab/tuesday/data.txt"));
    // The fitted range is the one passed on in zoomKept(); a current range equal to it means that
    // nothing is zoomed.
    const AxisRange fitted { -1, 51 };
    const AxisRange zoomed { 20, 30 };
    QTest::newRow("same file, zoomed") << monday << true << monday << zoomed << true;
    QTest::newRow("same file, not zoomed") << monday << true << monday << fitted << false;
    // Resolved, the path is /lab/monday/data.txt again, so the sources must match by path, not by
    // spelling.
    QTest::newRow("same file by another spelling")
        << monday << true << fileSource(QStringLiteral("/lab/tuesday/../monday/./data.txt"))
        << zoomed << true;
    QTest::newRow("same name, other folder") << monday << true << tuesday << zoomed << false;
    QTest::newRow("a table named like the file")
        << monday << true << namedSource(QStringLiteral("data.txt")) << zoomed << false;
    QTest::newRow("same table") << namedSource(QStringLiteral("live")) << true
                                << namedSource(QStringLiteral("live")) << zoomed << true;
    QTest::newRow("nothing shown before") << CurveSource {} << false << monday << zoomed << false;
    // Same file and a range off the fitted one, but without points before there was no curve to be
    // zoomed.
    QTest::newRow("no points before") << monday << false << monday << zoomed << false;
}

void TestCurveDisplay::zoomKept()
{
    QFETCH(CurveSource, shown);
    QFETCH(bool, shownHadPoints);
    QFETCH(CurveSource, next);
    QFETCH(AxisRange, current);
    QFETCH(bool, kept);
    QCOMPARE(keepsZoom(shown, shownHadPoints, next, AxisRange { -1, 51 }, current), kept);
}

void TestCurveDisplay::exportNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<ExportKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "data.txt" << ExportKind::PlotPng << "data-curve.png";
    QTest::newRow("pdf") << "data.txt" << ExportKind::PlotPdf << "data-curve.pdf";
    QTest::newRow("report") << "data.txt" << ExportKind::ReportPdf << "data-report.pdf";
    // Never the shown file's own name, even for a file that is already a CSV.
    QTest::newRow("csv of a csv") << "run.csv" << ExportKind::PointsCsv << "run-points.csv";
    QTest::newRow("xlsx of an xlsx") << "run.xlsx" << ExportKind::Spreadsheet << "run-results.xlsx";
    QTest::newRow("two dots") << "vinegar.run2.csv" << ExportKind::PlotPng
                              << "vinegar.run2-curve.png";
    QTest::newRow("no extension") << "titration" << ExportKind::PointsCsv << "titration-points.csv";
    QTest::newRow("no name") << "" << ExportKind::PlotPdf << "titration-curve.pdf";
    QTest::newRow("a folder in the name")
        << "../secret/x.csv" << ExportKind::PlotPng << "x-curve.png";
}

void TestCurveDisplay::exportNames()
{
    QFETCH(QString, source);
    QFETCH(ExportKind, kind);
    QFETCH(QString, name);
    QCOMPARE(suggestedExportPath(source, kind, QStringLiteral("/home/ana/lab")),
        QStringLiteral("/home/ana/lab/") + name);
}

void TestCurveDisplay::recentFiles_data()
{
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("first") << QStringList() << "/a" << QStringList { "/a" };
    QTest::newRow("newest first") << QStringList { "/a" } << "/b" << QStringList { "/b", "/a" };
    QTest::newRow("again: moved to the head, once")
        << QStringList { "/a", "/b", "/c" } << "/b" << QStringList { "/b", "/a", "/c" };
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("/%1").arg(i);
    QTest::newRow("the eleventh drops the oldest")
        << ten << "/new" << (QStringList { "/new" } + ten.mid(0, 9));
}

void TestCurveDisplay::recentFiles()
{
    QFETCH(QStringList, recent);
    QFETCH(QString, opened);
    QTEST(withRecentFile(recent, opened), "result");
}

// No application object is made, so the functions tested here must do without widgets and an event
// loop.
QTEST_APPLESS_MAIN(TestCurveDisplay)
#include "tst_curvedisplay.moc"
