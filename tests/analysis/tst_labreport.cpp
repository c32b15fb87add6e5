// SPDX-License-Identifier: MIT
#include "filereport.h"
#include "inputvalues.h"
#include "labreport.h"
#include "pka.h"
#include "titrationcurves.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A strong acid as a meter shows it: the jump's middle at 25.00 mL, pH 7.00; the
// half-equivalence point at 12.50 mL, pH 2.00.
const QList<Point> kStrongAcid = { { 0, 2 }, { 10, 2 }, { 20, 2 }, { 24, 2 }, { 24.9, 2 },
    { 25.1, 12 }, { 26, 12 }, { 30, 12 }, { 40, 12 }, { 50, 12 } };

// The decimals say how many digits the report prints for a volume and a pH; -1 stands for unknown.
// Units, skipped rows and rows without a volume keep their defaults, for a test to set afterwards.
PointTable tableOf(const QList<Point>& points, int volumeDecimals = 2, int phDecimals = 2)
{
    PointTable table;
    table.points = points;
    table.volumeDecimals = volumeDecimals;
    table.phDecimals = phDecimals;
    return table;
}

// Uses a fixed file name and time, so that title and details can be compared as literal text. The
// analysis covers every point of the table and is made here, once: rows a test puts in
// source.excluded later change what the report lists, not the results.
LabReportSource sourceOf(const PointTable& table)
{
    LabReportSource source;
    source.fileName = QStringLiteral("data.txt");
    source.made = QDateTime(QDate(2026, 3, 9), QTime(14, 5));
    source.table = table;
    source.analysis = analyse(table.points);
    return source;
}

// An std::nullopt leaves that number not given, which is different from zero.
FileInputs numbers(std::optional<double> titrant, std::optional<double> sample,
    std::optional<double> ratio = std::nullopt)
{
    FileInputs inputs;
    inputs.titrantMolPerL = titrant;
    inputs.sampleMl = sample;
    inputs.ratio = ratio;
    return inputs;
}

// A missing section and one without lines both give an empty list; use headings() where the
// difference matters.
QStringList sectionLines(const LabReport& report, const QString& heading)
{
    for (const LabReportSection& section : report.sections) {
        if (section.heading == heading)
            return section.lines;
    }
    return {};
}

QStringList headings(const LabReport& report)
{
    QStringList out;
    for (const LabReportSection& section : report.sections)
        out << section.heading;
    return out;
}

} // namespace

// QTest::addColumn() and QFETCH handle these types through Qt's meta-type system. The macro has to
// stand outside any namespace, hence after the unnamed one is closed.
Q_DECLARE_METATYPE(Titration)
Q_DECLARE_METATYPE(FileInputs)

class TestLabReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void halfEquivalenceIsPkaOfWeakOnly_data();
    void halfEquivalenceIsPkaOfWeakOnly();
    void titleAndDetails_data();
    void titleAndDetails();
    void results_data();
    void results();
    void leftOutPointsWithReasons();
    void tableKeepsRecordedDigitsAndOrder();
    void potentialsInMillivolts();
    void commandLineNumbersTakePrecedence_data();
    void commandLineNumbersTakePrecedence();
    void sampleInputsKeepTheStoredExclusions();
    void fileReportLeavesOutTheStoredRows();
    void fileReportLeavesOutEachRunsOwnRows();
};

// The list holds one flag for each half-equivalence point, in order: whether its pH may be called
// a pKa. That holds where a weak acid or base and its partner form a buffer, and not for a strong
// acid, whose pH there only reflects how much acid is left.
void TestLabReport::halfEquivalenceIsPkaOfWeakOnly_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<QList<bool>>("pka");

    QTest::newRow("strong acid") << strongAcid() << QList<bool> { false };
    // A tenfold weaker titrant adds much more water. For an acid of concentration c,
    // half-equivalence comes after five sample volumes, which leaves c/2 diluted sixfold, or c/12,
    // against c/3 with an equally strong titrant. The pH is thus about 0.6 higher, but there is
    // still no buffer.
    Titration diluteTitrant = strongAcid();
    diluteTitrant.titrantMolPerL = diluteTitrant.analyteMolPerL / 10;
    QTest::newRow("strong acid, titrant ten times as dilute")
        << diluteTitrant << QList<bool> { false };
    QTest::newRow("acetic acid") << aceticAcid() << QList<bool> { true };
    // With the row at 1 mol/L below, this spans a hundredfold range of concentration. The buffer's
    // pH at half-equivalence hardly depends on it, so the answer must not either.
    Titration diluteAcetic = aceticAcid();
    diluteAcetic.analyteMolPerL = 0.01;
    diluteAcetic.titrantMolPerL = 0.01;
    QTest::newRow("acetic acid, 0.01 mol/L") << diluteAcetic << QList<bool> { true };
    Titration concentratedAcetic = aceticAcid();
    concentratedAcetic.analyteMolPerL = 1;
    concentratedAcetic.titrantMolPerL = 1;
    QTest::newRow("acetic acid, 1 mol/L") << concentratedAcetic << QList<bool> { true };
    QTest::newRow("ammonia, a weak base") << ammonia() << QList<bool> { true };
    // The first proton is too strong for its pKa to show at half-equivalence; the second is a
    // buffer.
    QTest::newRow("phosphoric acid") << phosphoricAcid() << QList<bool> { false, true };
}

// Repeats each titration with five seeds, so that the answer does not hang on one particular
// recording.
void TestLabReport::halfEquivalenceIsPkaOfWeakOnly()
{
    QFETCH(Titration, titration);
    QFETCH(QList<bool>, pka);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const Analysis analysis = analyse(recordTitration(titration, seed));
        // QCOMPARE leaves the function when it fails, so the loop below runs only with as many
        // points as flags.
        QCOMPARE(analysis.halfEquivalence.size(), pka.size());
        for (qsizetype k = 0; k < pka.size(); ++k)
            QCOMPARE(halfEquivalenceIsPka(analysis, k), pka[k]);
        // An index one past the last point must give false.
        QVERIFY(!halfEquivalenceIsPka(analysis, pka.size()));
    }
}

void TestLabReport::titleAndDetails_data()
{
    QTest::addColumn<QString>("sampleName");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QDateTime>("measured");
    QTest::addColumn<QString>("runName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("details");

    const QString made = QStringLiteral("Report made: 2026-03-09 14:05");
    const QDateTime saved(QDate(2026, 3, 2), QTime(10, 31, 59));
    const QString measured = QStringLiteral("Measured: 2026-03-02 10:31");
    QTest::newRow("sample name") << QStringLiteral("Vinegar, bottle 3")
                                 << QStringLiteral("Ana Müller") << QStringLiteral("data.txt")
                                 << QStringLiteral("/home/t/3B/ana/data.txt") << saved << QString()
                                 << QStringLiteral("Vinegar, bottle 3")
                                 << QStringList { measured, made,
                                        QStringLiteral("Operator: Ana Müller"),
                                        QStringLiteral("File: data.txt") };
    // A class's data.txt are told apart by their folders.
    QTest::newRow("file without a sample name")
        << QStringLiteral("  ") << QString() << QStringLiteral("data.txt")
        << QStringLiteral("/home/t/3B/ben/data.txt") << saved << QString()
        << QStringLiteral("3B/ben/data.txt")
        << QStringList { measured, made, QStringLiteral("Operator: "),
               QStringLiteral("File: data.txt") };
    QTest::newRow("file in one folder")
        << QString() << QString() << QStringLiteral("data.txt") << QStringLiteral("/ben/data.txt")
        << saved << QString() << QStringLiteral("ben/data.txt")
        << QStringList { measured, made, QStringLiteral("Operator: "),
               QStringLiteral("File: data.txt") };
    QTest::newRow("run of a file")
        << QStringLiteral("HCl") << QString() << QStringLiteral("class.csv")
        << QStringLiteral("/srv/class.csv") << QDateTime() << QStringLiteral("Run 2")
        << QStringLiteral("HCl — Run 2")
        << QStringList { made, QStringLiteral("Operator: "), QStringLiteral("File: class.csv") };
    // The live table: no file, measured when its first point came.
    QTest::newRow("live table") << QString() << QString() << QString() << QString() << saved
                                << QString() << QStringLiteral("Titration")
                                << QStringList { measured, made, QStringLiteral("Operator: ") };
    QTest::newRow("no name at all")
        << QString() << QString() << QString() << QString() << QDateTime() << QString()
        << QStringLiteral("Titration") << QStringList { made, QStringLiteral("Operator: ") };
}

void TestLabReport::titleAndDetails()
{
    QFETCH(QString, sampleName);
    QFETCH(QString, operatorName);
    QFETCH(QString, fileName);
    QFETCH(QString, filePath);
    QFETCH(QDateTime, measured);
    QFETCH(QString, runName);
    LabReportSource source = sourceOf(tableOf(kStrongAcid));
    source.inputs.sampleName = sampleName;
    source.inputs.operatorName = operatorName;
    source.fileName = fileName;
    source.filePath = filePath;
    source.measured = measured;
    source.runName = runName;
    const LabReport report = buildLabReport(source);
    QTEST(report.title, "title");
    QTEST(report.details, "details");
}

void TestLabReport::results_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<FileInputs>("inputs");
    QTest::addColumn<QStringList>("expected"); // lines the results hold, in this order
    QTest::addColumn<QString>("absent"); // a text no line holds

    const QString equivalence = QStringLiteral("Equivalence point 1: 25.00 mL, pH 7.00");
    const QString strongHalf = QStringLiteral("Half-equivalence point 1: 12.50 mL, pH 2.00");
    QTest::newRow("concentration with its inputs")
        << kStrongAcid << numbers(0.1, 25)
        << QStringList { equivalence, strongHalf,
               QStringLiteral("Analyte concentration: 0.1000 mol/L (titrant 0.1 mol/L, sample "
                              "25 mL, ratio 1)") }
        << QStringLiteral("pKa");
    QTest::newRow("ratio given") << kStrongAcid << numbers(0.1, 25, 2)
                                 << QStringList { QStringLiteral(
                                        "Analyte concentration: 0.05000 mol/L (titrant 0.1 "
                                        "mol/L, sample 25 mL, ratio 2)") }
                                 << QString();
    QTest::newRow("no sample volume")
        << kStrongAcid << numbers(0.1, std::nullopt)
        << QStringList { equivalence,
               QStringLiteral("Analyte concentration: not determined: enter titrant and "
                              "sample volume") }
        << QStringLiteral("mol/L");
    QTest::newRow("no equivalence point")
        << QList<Point> { { 0, 2 }, { 1, 2.1 }, { 2, 2.2 }, { 3, 2.3 }, { 4, 2.4 } }
        << numbers(0.1, 25)
        << QStringList { QStringLiteral(
               "Analyte concentration: not determined (titrant 0.1 mol/L, sample 25 mL, ratio 1)") }
        << QStringLiteral("Equivalence point");

    // Acetic acid: the half-equivalence pH is the pKa (4.76), and Gran's plot gives a volume.
    Titration acetic = aceticAcid();
    QTest::newRow("weak acid") << recordTitration(acetic, 3) << numbers(0.1, 25)
                               << QStringList { QStringLiteral("Gran's plot: "),
                                      QStringLiteral(", pKa 4.7") }
                               << QStringLiteral(", pH 4.7");
    // The curve fit below the concentration: its line and the fitted concentration.
    QTest::newRow("curve fit") << recordTitration(acetic, 3) << numbers(0.1, 25)
                               << QStringList { QStringLiteral("Analyte concentration: "),
                                      QStringLiteral("Fit: Veq 25.3"),
                                      QStringLiteral("Fit concentration: 0.10") }
                               << QStringLiteral("Fit assumes");
}

void TestLabReport::results()
{
    QFETCH(QList<Point>, points);
    QFETCH(FileInputs, inputs);
    QFETCH(QStringList, expected);
    QFETCH(QString, absent);
    LabReportSource source = sourceOf(tableOf(points));
    source.inputs = inputs;
    source.fit = fitCurve(source.analysis, fitInputs(inputs.titrantMolPerL, inputs.sampleMl, {}));
    const QStringList lines = sectionLines(buildLabReport(source), QStringLiteral("Results"));
    qsizetype from = 0;
    for (const QString& text : expected) {
        // Each expected text starts a line after the previous one's.
        qsizetype at = from;
        while (at < lines.size() && !lines[at].startsWith(text) && !lines[at].contains(text))
            ++at;
        QVERIFY2(
            at < lines.size(), qPrintable(text + QStringLiteral(" not in: ") + lines.join(u'|')));
        from = at + 1;
    }
    if (!absent.isEmpty()) {
        for (const QString& line : lines)
            QVERIFY2(!line.contains(absent), qPrintable(line));
    }
}

void TestLabReport::leftOutPointsWithReasons()
{
    // One decimal for volumes, so 24 mL has to come out as "24.0".
    PointTable table = tableOf(kStrongAcid, 1, 2);
    // Row 4 could not be read and has no point, which is why the row numbers below jump from 3 to
    // 5.
    table.skipped = { { 4, QStringLiteral("pH '7.0°C' is not a number") } };
    table.rowsWithoutVolume = 3;
    LabReportSource source = sourceOf(table);
    // Rows as the logger's table numbers them: the fourth point is row 5.
    source.rows = { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11 };
    // Keyed by row number, not by position in the points: row 5 is the fourth point (24 mL, pH 2)
    // and row 7 the sixth (25.1 mL, pH 12). A QHash has no order of its own, so the report has to
    // sort the rows to list 5 before 7.
    source.excluded = { { 7, QStringLiteral("left out") },
        { 5, QStringLiteral("recorded without a current reading") } };
    const LabReport report = buildLabReport(source);
    // Excluded points come first, each with its reason, then the count of rows without a volume,
    // then the rows that could not be read.
    QCOMPARE(sectionLines(report, QStringLiteral("Points left out")),
        QStringList(
            { QStringLiteral("row 5 (24.0 mL, pH 2.00): recorded without a current reading"),
                QStringLiteral("row 7 (25.1 mL, pH 12.00): left out"),
                QStringLiteral("3 rows without a volume"),
                QStringLiteral("row 4: pH '7.0°C' is not a number") }));
    QCOMPARE(headings(report),
        QStringList({ QStringLiteral("Results"), QStringLiteral("Points left out") }));

    // Notes come first, one line for each of the user's; nothing left out, no section for it.
    LabReportSource noted = sourceOf(tableOf(kStrongAcid));
    // The line break at the end must not add an empty third line.
    noted.inputs.notes = QStringLiteral("Electrode 2\nTemperature 21 °C\n");
    const LabReport withNotes = buildLabReport(noted);
    QCOMPARE(
        headings(withNotes), QStringList({ QStringLiteral("Notes"), QStringLiteral("Results") }));
    QCOMPARE(sectionLines(withNotes, QStringLiteral("Notes")),
        QStringList({ QStringLiteral("Electrode 2"), QStringLiteral("Temperature 21 °C") }));
}

// A potentiometric titration's report names its readings in mV wherever a pH report says pH.
void TestLabReport::potentialsInMillivolts()
{
    QList<Point> potentials;
    for (const Point& p : kStrongAcid)
        potentials.append({ p.volume, 400 - kNernstMvPerPh * p.ph });
    PointTable table = tableOf(potentials, 1, 1);
    table.signal = Signal::Potential;
    table.skipped = { { 12, QStringLiteral("mV 'n/a' is not a number") } };
    LabReportSource source = sourceOf(table);
    source.analysis = analyseRun(table, table.points, std::nullopt);
    source.excluded = { { 2, QStringLiteral("left out") } };
    const LabReport report = buildLabReport(source);
    QCOMPARE(report.tableHeader.value(2), QStringLiteral("Potential (mV)"));
    const QStringList results = sectionLines(report, QStringLiteral("Results"));
    QVERIFY2(results.value(0).startsWith(u"Equivalence point 1: 25.00 mL, -14.1 mV"),
        qPrintable(results.join(u'|')));
    QCOMPARE(sectionLines(report, QStringLiteral("Points left out")),
        QStringList({ QStringLiteral("row 2 (10.0 mL, 281.7 mV): left out"),
            QStringLiteral("row 12: mV 'n/a' is not a number") }));
    // No reading is given as a pH ("Gran's plot and the pKa need pH readings" may say why).
    const QRegularExpression ph(QStringLiteral("pH -?\\d|^pH$"));
    for (const QString& line : results + report.tableHeader)
        QVERIFY2(!line.contains(ph), qPrintable(line));
}

void TestLabReport::tableKeepsRecordedDigitsAndOrder()
{
    // The volumes are out of order on purpose: the table has to list them as recorded, not sorted.
    PointTable table = tableOf({ { 5, 3.5 }, { 0, 2.25 }, { 10.5, 11 } }, 2, 2);
    // Only the unit's name reaches the table, in the header. The volumes are printed as they stand
    // in the points, 5 as "5.00", without applying the 1000.
    table.volumeUnit = { QStringLiteral("L"), 1000 };
    LabReportSource source = sourceOf(table);
    source.excluded = { { 2, QStringLiteral("left out") } };
    const LabReport report = buildLabReport(source);
    QCOMPARE(report.tableHeader,
        QStringList({ QStringLiteral("Row"), QStringLiteral("Volume (L)"), QStringLiteral("pH"),
            QString() }));
    // No source.rows are set, so rows are numbered from 1 by position. The last column, whose
    // header is empty, says "excluded"; the reason "left out" is not repeated there.
    const QList<QStringList> expected = {
        { QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("3.50"), QString() },
        { QStringLiteral("2"), QStringLiteral("0.00"), QStringLiteral("2.25"),
            QStringLiteral("excluded") },
        { QStringLiteral("3"), QStringLiteral("10.50"), QStringLiteral("11.00"), QString() },
    };
    QCOMPARE(report.table, expected);

    // Without known decimals, as short as the number reads back.
    const LabReport plain = buildLabReport(sourceOf(tableOf({ { 0.125, 7 } }, -1, -1)));
    QCOMPARE(plain.table.constFirst(),
        QStringList(
            { QStringLiteral("1"), QStringLiteral("0.125"), QStringLiteral("7"), QString() }));
}

// Each number given replaces the stored one by itself, and a number not given leaves it alone. The
// name and the excluded rows of the stored inputs are there to show that they are carried over.
void TestLabReport::commandLineNumbersTakePrecedence_data()
{
    QTest::addColumn<FileInputs>("stored");
    QTest::addColumn<FileInputs>("given");
    QTest::addColumn<FileInputs>("used");

    FileInputs described = numbers(0.2, 20, 2);
    described.sampleName = QStringLiteral("Vinegar");
    described.excludedRows = { 4 };
    // Only the titrant changes, from 0.2 to 0.1; the sample stays 20 mL and the ratio 2.
    FileInputs titrantGiven = described;
    titrantGiven.titrantMolPerL = 0.1;
    QTest::newRow("titrant given") << described << numbers(0.1, std::nullopt) << titrantGiven;
    FileInputs allGiven = described;
    allGiven.titrantMolPerL = 0.1;
    allGiven.sampleMl = 25;
    allGiven.ratio = 1;
    QTest::newRow("all given") << described << numbers(0.1, 25, 1) << allGiven;
    QTest::newRow("none given") << described << FileInputs {} << described;
    QTest::newRow("nothing stored") << FileInputs {} << numbers(0.1, 25) << numbers(0.1, 25);
}

void TestLabReport::commandLineNumbersTakePrecedence()
{
    QFETCH(FileInputs, stored);
    QFETCH(FileInputs, given);
    QTEST(withNumbersOf(stored, given), "used");
}

// saveSampleInputs() replaces the name and the numbers but takes the excluded rows from what is
// already stored, so that editing the sample does not bring left-out points back.
void TestLabReport::sampleInputsKeepTheStoredExclusions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    FileInputs stored = numbers(0.1, 25);
    stored.excludedRows = { 3, 9 };
    saveFileInputs(settings, path, stored);

    // The missing sample volume has to erase the stored 25 mL. This differs from withNumbersOf(),
    // where a number not given keeps the stored one.
    FileInputs edited = numbers(0.2, std::nullopt, 2);
    edited.sampleName = QStringLiteral("Vinegar");
    saveSampleInputs(settings, path, edited);
    FileInputs expected = edited;
    expected.excludedRows = { 3, 9 };
    QCOMPARE(loadFileInputs(settings, path), expected);

    // Everything emptied: the exclusions stay, and without them nothing is kept for the file.
    saveSampleInputs(settings, path, FileInputs {});
    FileInputs onlyExclusions;
    onlyExclusions.excludedRows = { 3, 9 };
    QCOMPARE(loadFileInputs(settings, path), onlyExclusions);
    // saveFileInputs() does replace the exclusions, so this removes the last of what was stored.
    // The call after it finds no exclusions to keep and must not create the group again.
    saveFileInputs(settings, path, FileInputs {});
    saveSampleInputs(settings, path, FileInputs {});
    QVERIFY(!settings.childGroups().contains(QStringLiteral("files")));
}

void TestLabReport::fileReportLeavesOutTheStoredRows()
{
    // Row 4 was typed 2.0 mL instead of 22 mL.
    const PointsFile file = parsePointsFile("volume_mL,pH\n0,2.00\n10,2.00\n20,2.00\n2.0,2.40\n"
                                            "24,2.00\n24.9,2.00\n25.1,12.00\n26,12.00\n"
                                            "30,12.00\n40,12.00\n50,12.00\n");
    FileInputs inputs = numbers(0.1, 25);
    inputs.sampleName = QStringLiteral("HCl");
    inputs.excludedRows = { 4 };
    const QDateTime made(QDate(2026, 3, 9), QTime(14, 5));
    const FileReport report = fileReport(QStringLiteral("/class/a/data.csv"), file, inputs, made);

    QCOMPARE(report.source.fileName, QStringLiteral("data.csv"));
    QCOMPARE(report.source.inputs, inputs);
    QCOMPARE(report.source.table.points.size(), 11); // the table lists every point
    QCOMPARE(report.source.analysis.recorded.size(), 10);
    QCOMPARE(report.leftOut, QList<Point>({ { 2.0, 2.4 } }));
    QCOMPARE(report.source.excluded,
        (QHash<int, QString> {
            { 4, QStringLiteral("volume out of order: 2.0 mL recorded between 20 and 24 mL") } }));
    QCOMPARE(report.analyses.size(), 1);
    QCOMPARE(report.analyses.constFirst().recorded, report.source.analysis.recorded);
    QCOMPARE(report.source.analysis.equivalencePoints.size(), 1);
    QCOMPARE(report.source.analysis.equivalencePoints.constFirst().volume, 25.0);

    const LabReport lab = buildLabReport(report.source);
    QCOMPARE(lab.title, QStringLiteral("HCl"));
    QVERIFY(sectionLines(lab, QStringLiteral("Results"))
                .contains(QStringLiteral("Analyte concentration: 0.1000 mol/L (titrant 0.1 mol/L, "
                                         "sample 25 mL, ratio 1)")));
}

// Points left out of the second run leave the first, whose report it is, alone.
void TestLabReport::fileReportLeavesOutEachRunsOwnRows()
{
    // The pH column stands before the volume column in each run, so the columns have to be told
    // apart by their headings and not by their order. Each run has seven points.
    const PointsFile file
        = parsePointsFile("Run 1: pH,Run 1: Volume (mL),Run 2: pH,Run 2: Volume (mL)\n"
                          "2.0,0,2.0,0\n2.0,10,2.0,10\n2.0,20,2.0,20\n"
                          "2.0,24.9,2.0,24.9\n12.0,25.1,12.0,25.1\n"
                          "12.0,30,12.0,30\n12.0,40,12.0,40\n");
    QCOMPARE(file.runs.size(), 2);
    FileInputs inputs;
    // Runs count from 0, so key 1 is "Run 2". Its rows 2 and 3, at 10 and 20 mL, go, which leaves
    // five of its seven points.
    inputs.excludedRowsOfOtherRuns = { { 1, { 2, 3 } } };
    const FileReport report = fileReport(QStringLiteral("runs.csv"), file, inputs, {});
    QCOMPARE(report.analyses.size(), 2);
    QCOMPARE(report.analyses[0].recorded.size(), 7);
    QCOMPARE(report.analyses[1].recorded.size(), 5);
    // The report is about the first run, so what was left out of the second must show neither in
    // its exclusions nor in leftOut.
    QCOMPARE(report.source.runName, QStringLiteral("Run 1"));
    QVERIFY(report.source.excluded.isEmpty());
    QVERIFY(report.leftOut.isEmpty());

    // The window's sample inputs stored over them keep every run's.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString path = dir.filePath(QStringLiteral("runs.csv"));
    FileInputs stored = inputs;
    stored.excludedRows = { 5 };
    saveFileInputs(settings, path, stored);
    // The numbers passed in carry no exclusions of their own. Both row 5 of the first run and rows
    // 2 and 3 of the second have to come from the stored inputs.
    saveSampleInputs(settings, path, numbers(0.1, 25));
    FileInputs expected = numbers(0.1, 25);
    expected.excludedRows = { 5 };
    expected.excludedRowsOfOtherRuns = { { 1, { 2, 3 } } };
    QCOMPARE(loadFileInputs(settings, path), expected);
}

// Runs the tests without creating an application object. That is enough while each QSettings is
// given its file path; a test that needs QCoreApplication would need another main macro.
QTEST_APPLESS_MAIN(TestLabReport)
#include "tst_labreport.moc"
