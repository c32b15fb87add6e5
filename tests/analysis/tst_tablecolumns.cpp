// SPDX-License-Identifier: MIT
// Tables as spreadsheets and data-logging suites save them: which columns are the volume and the
// pH, the runs side by side, sparse volume columns, line ends and separators, and the refusals
// where the columns cannot be told.
#include "columns.h"
#include "pointsfile.h"
#include "pointstesting.h"
#include "suiteexport.h"
#include "titrationcurves.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writes small tables to files, reads them back with readPointsFile() and compares the runs, or
// the text of the PointsFileError, with what is expected. Two tests work a level lower and give
// single column names to quantityOf() and volumeUnitOf(). Many layouts carry the same five points:
// rows() writes them in a given pattern and typedRun() is the result they share. Where a refusal
// is expected, refusal() turns the exception into text to compare. The files share one temporary
// directory, and a counter keeps their names apart.
Q_DECLARE_METATYPE(Quantity)

namespace {

// What a run read from a file should hold.
struct ExpectedRun
{
    // Empty for a file with a single run; several runs side by side each have a name.
    QString name;
    Points points;
    // The most decimals typed in the column, so 10.50 counts as two; -1 stands for unknown.
    int volumeDecimals = -1;
    int phDecimals = -1;
    // Counts readings on rows without a volume that gave no point. A reading that a volume takes
    // over is not counted.
    int rowsWithoutVolume = 0;
    // Rows that were dropped, each with its line in the file, where the header counts too, and the
    // reason.
    Skipped skipped;
};
using ExpectedRuns = QList<ExpectedRun>;

// A few points of an acetic acid titration, as typed: volume and pH cells.
const QList<std::pair<QByteArray, QByteArray>> kTyped = { { "0.00", "2.87" }, { "5.00", "4.14" },
    { "10.50", "4.57" }, { "24.90", "7.45" }, { "25.10", "10.02" } };
// The cells of kTyped as numbers. The two must be changed together, because typedRun() expects
// these points from what rows() writes.
const Points kPoints
    = { { 0, 2.87 }, { 5, 4.14 }, { 10.5, 4.57 }, { 24.9, 7.45 }, { 25.1, 10.02 } };

// kTyped as lines of the pattern, "{v}" and "{p}" in it replaced by the volume and pH cells.
QByteArray rows(const QByteArray& pattern, bool decimalCommas = false)
{
    QByteArray out;
    // Takes copies, because replace() changes the array it is called on and kTyped is constant.
    for (auto [volume, ph] : kTyped) {
        if (decimalCommas) {
            volume.replace('.', ',');
            ph.replace('.', ',');
        }
        // The pattern is copied for each row, so that its placeholders are still there for the
        // next one. "{v};{p}\r\n" with decimal commas starts with "0,00;2,87\r\n".
        out += QByteArray(pattern).replace("{v}", volume).replace("{p}", ph);
    }
    return out;
}

// What each layout made by rows() should give: five points, two decimals in both columns and
// nothing skipped.
ExpectedRun typedRun(const QString& name = QString())
{
    return { name, kPoints, 2, 2, 0, {} };
}

// Points in even steps, so that runs of different lengths are easy to make: scaled(0.5, 2.5, 9)
// runs from (0, 2.5) to (4, 6.5).
Points scaled(double volumeStep, double phStart, int count)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.append({ volumeStep * i, phStart + 0.5 * i });
    return points;
}

// A titration as an operator records it, written as a headerless table.
QByteArray headerlessTable(const Titration& titration, bool phFirst = true)
{
    QByteArray out;
    // headerlessVolumeFirst_data() passes the same 7 to count the points it expects, so the two
    // calls must be changed together.
    for (const Point& p : recordTitration(titration, 7)) {
        const QByteArray volume = QByteArray::number(p.volume, 'f', 2);
        const QByteArray ph = QByteArray::number(p.ph, 'f', 2);
        out += (phFirst ? ph + ',' + volume : volume + ',' + ph) + '\n';
    }
    return out;
}

// Works on a copy. With a sample of 5 mL the volumes stay low enough to pass for pH values, which
// the refusals below rely on.
Titration withSample(Titration titration, double sampleMl)
{
    titration.sampleMl = sampleMl;
    return titration;
}

// The ending shared by the refusals of tables whose columns were taken by their position.
const QString kPositionRule
    = QStringLiteral("without a header line the volume must be the first column and the pH the "
                     "second: put them in that order, or name them in a header line (e.g. volume "
                     "and pH)");

} // namespace

Q_DECLARE_METATYPE(ExpectedRun)

class TestTableColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void quantity_data();
    void quantity();
    void volumeUnit_data();
    void volumeUnit();
    void layout_data();
    void layout();
    void sparseVolumes_data();
    void sparseVolumes();
    void refused_data();
    void refused();
    void namesPotential_data();
    void namesPotential();
    void potentialColumns_data();
    void potentialColumns();
    void headerlessVolumeFirst_data();
    void headerlessVolumeFirst();
    void methodBlock_data();
    void methodBlock();

private:
    PointsFile readContent(const QByteArray& content);
    QString refusal(const QByteArray& content);
    // The file read, or the test failed with the reason it was refused.
    PointsFile readAccepted(const QByteArray& content);

    // The directory and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestTableColumns::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Each content is written to a file of its own and read back from it, as a user opens it.
PointsFile TestTableColumns::readContent(const QByteArray& content)
{
    const QString path = m_dir.filePath(QStringLiteral("table%1.csv").arg(++m_files));
    QFile file(path);
    // A failed or short write is thrown like a reading error, since QVERIFY cannot be used in a
    // function that returns a value. The "test:" in front tells it from the reader's own messages.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw PointsFileError(QStringLiteral("test: cannot write ") + path);
    // Closing writes out the buffered bytes; without it the reader could find the file empty or
    // cut short.
    file.close();
    return readPointsFile(path);
}

PointsFile TestTableColumns::readAccepted(const QByteArray& content)
{
    try {
        return readContent(content);
    } catch (const PointsFileError& e) {
        QTest::qFail(qPrintable(e.message()), __FILE__, __LINE__);
        return {};
    }
}

QString TestTableColumns::refusal(const QByteArray& content)
{
    try {
        readContent(content);
        // Matches none of the expected messages, so a table that is read when it should be refused
        // fails the comparison with a clear text.
        return QStringLiteral("<read without error>");
    } catch (const PointsFileError& e) {
        return e.message();
    }
}

void TestTableColumns::quantity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Quantity>("quantity");

    const auto volume = Quantity::Volume;
    const auto ph = Quantity::PH;
    const auto other = Quantity::Other;
    const auto unknown = Quantity::Unknown;
    QTest::newRow("Volume (mL)") << "Volume (mL)" << volume;
    QTest::newRow("VOL [ml]") << "VOL [ml]" << volume;
    QTest::newRow("V") << "V" << volume;
    QTest::newRow("V_NaOH/mL") << "V_NaOH/mL" << volume;
    QTest::newRow("titrant") << "Titrant" << volume;
    QTest::newRow("NaOH added") << "NaOH added" << volume;
    QTest::newRow("cm³") << "Volume of NaOH Added (cm³)" << volume;
    QTest::newRow("cm3") << "NaOH / cm3" << volume;
    QTest::newRow("litres") << "HCl (L)" << volume;
    QTest::newRow("German") << "Volumen (mL)" << volume;
    QTest::newRow("Spanish") << "volumen de NaOH" << volume;
    QTest::newRow("drops in mL") << "Volume from drops (mL)" << volume;
    QTest::newRow("pH") << "pH" << ph;
    QTest::newRow("PH") << "PH" << ph;
    QTest::newRow("pH-Wert") << "pH-Wert" << ph;
    QTest::newRow("pH at 25 °C") << "pH (25 °C)" << ph;
    QTest::newRow("run prefix") << "Run 1: pH" << ph;
    QTest::newRow("time") << "Time (s)" << other;
    QTest::newRow("t") << "t" << other;
    QTest::newRow("German time") << "Zeit [min]" << other;
    QTest::newRow("temperature") << "Temperature (°C)" << other;
    QTest::newRow("T") << "T (°C)" << other;
    QTest::newRow("conductivity") << "Conductivity (µS/cm)" << other;
    QTest::newRow("potential") << "Potential (mV)" << other;
    QTest::newRow("E in volts") << "E (V)" << other;
    QTest::newRow("mV") << "mV" << other;
    QTest::newRow("drop count") << "Drop Count" << other;
    QTest::newRow("drops added") << "NaOH added (drops)" << other;
    QTest::newRow("dpH/dV") << "dpH/dV" << other;
    QTest::newRow("d2pH/dV2") << "d2pH/dV2" << other;
    QTest::newRow("ΔpH/ΔV") << "ΔpH/ΔV" << other;
    QTest::newRow("derivative") << "1st derivative" << other;
    QTest::newRow("row number") << "#" << other;
    QTest::newRow("Gran's function of an alkalinity template") << "F1" << other;
    QTest::newRow("Gran function") << "Gran function F2" << other;
    QTest::newRow("pH inside a word") << "Phenolphthalein" << unknown;
    QTest::newRow("dpH alone is no pH") << "dpH" << other;
    QTest::newRow("both pH and volume") << "pH vs volume" << unknown;
    QTest::newRow("nothing known") << "Reading" << unknown;
    QTest::newRow("empty") << "" << unknown;
}

void TestTableColumns::quantity()
{
    QFETCH(QString, name);
    QFETCH(Quantity, quantity);
    QCOMPARE(quantityOf(name), quantity);
}

void TestTableColumns::volumeUnit_data()
{
    QTest::addColumn<QString>("name");
    // The unit in one fixed spelling, whatever the header wrote; the next column is the number of
    // millilitres in one such unit.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("millilitres");

    QTest::newRow("mL") << "Volume (mL)"
                        << "mL" << 1.0;
    QTest::newRow("ml, upper case") << "VOL [ML]"
                                    << "mL" << 1.0;
    // Without a unit the volume is taken as millilitres.
    QTest::newRow("no unit") << "Volume"
                             << "mL" << 1.0;
    QTest::newRow("cm³") << "Run 1: Volume of NaOH Added (cm³)"
                         << "cm³" << 1.0;
    QTest::newRow("cm3") << "NaOH / cm3"
                         << "cm³" << 1.0;
    QTest::newRow("L") << "Volume (L)"
                       << "L" << 1000.0;
    QTest::newRow("l") << "V_NaOH/l"
                       << "L" << 1000.0;
    QTest::newRow("dm³") << "V (dm³)"
                         << "dm³" << 1000.0;
    QTest::newRow("dm3") << "V (DM3)"
                         << "dm³" << 1000.0;
    // The micro sign and the Greek letter mu look alike but are different characters, U+00B5 and
    // U+03BC. Both must be recognised, and so must a plain u.
    QTest::newRow("µL, micro sign") << "Titrant (\u00b5L)"
                                    << "µL" << 0.001;
    QTest::newRow("μL, Greek mu") << "Titrant (\u03bcL)"
                                  << "µL" << 0.001;
    QTest::newRow("uL") << "added [uL]"
                        << "µL" << 0.001;
    // Taking the first unit would read the L of mol/L and make each volume a thousand times too
    // large.
    QTest::newRow("the last unit: mol/L is the titrant's") << "NaOH 0.1 mol/L (mL)"
                                                           << "mL" << 1.0;
    // The letter l in "filled" is not a unit of litres.
    QTest::newRow("no unit inside a word") << "Volume filled"
                                           << "mL" << 1.0;
}

void TestTableColumns::volumeUnit()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(double, millilitres);
    const VolumeUnit found = volumeUnitOf(name);
    QCOMPARE(found.text, unit);
    QCOMPARE(found.millilitres, millilitres);
}

void TestTableColumns::layout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ExpectedRuns>("runs");

    const ExpectedRuns one { typedRun() };

    QTest::newRow("spreadsheet CSV, UTF-8 with byte-order mark, quoted header")
        << "\xef\xbb\xbf\"Volume (mL)\",\"pH\"\r\n" + rows("{v},{p}\r\n") << one;
    QTest::newRow("spreadsheet CSV with semicolons and decimal commas")
        << "Volumen (mL);pH-Wert\r\n" + rows("{v};{p}\r\n", true) << one;
    QTest::newRow("CSV (Macintosh): CR alone") << "Volume (mL),pH\r" + rows("{v},{p}\r") << one;
    QTest::newRow("CR alone, no header") << rows("{v},{p}\r") << one;
    QTest::newRow("Latin-1 cm\xc2\xb3, temperature first") << "Temperature (\xb0"
                                                              "C),Volume NaOH (cm\xb3),pH\n"
            + rows("21.5,{v},{p}\n") << one;
    QTest::newRow("pH first, named") << "pH\tV (mL)\n" + rows("{p}\t{v}\n") << one;
    QTest::newRow("time first, named") << "Time (s);Volume (mL);pH\n" + rows("30;{v};{p}\n") << one;
    QTest::newRow("quoted names holding the separator")
        << "\"Volume, mL\",\"pH, calibrated\"\n" + rows("{v},{p}\n") << one;
    QTest::newRow("derivative columns beside")
        << "Volume (mL),pH,dpH/dV,ΔpH/ΔV\n" + rows("{v},{p},0.1,0.2\n") << one;
    QTest::newRow("the only other column of numbers is the pH")
        << "Time (s),Reading,Volume (mL)\n" + rows("1,{p},{v}\n") << one;
    QTest::newRow("whitespace-separated .dat, # comments, header in a comment")
        << "# acetic acid, 0.1 M NaOH\n#  V/mL     pH\n" + rows("  {v}    {p}\n") + "# end of run\n"
        << one;
    QTest::newRow("whitespace-separated, units in parentheses")
        << "Volume (mL)\tpH\n" + rows("{v} \t {p}\r\n") << one;
    QTest::newRow("whitespace-separated, units in brackets")
        << "Volume [mL]   pH\n" + rows("{v}   {p}\n") << one;
    QTest::newRow("whitespace-separated, units after a slash")
        << "Volume / mL   pH\n" + rows("{v}   {p}\n") << one;
    QTest::newRow("whitespace-separated, decimal commas") << rows("{v}  {p}\n", true) << one;
    QTest::newRow("a title, names, symbols and units on lines of their own")
        << "Vernier Format 2\nUntitled.cmbl 12/15/2026 10:23:43 .\nRun 1\nVolume\tpH\nV\tpH\n"
           "mL\t\n"
            + rows("{v}\t{p}\n")
        << one;
    QTest::newRow("headerless, a note beside") << rows("{v},{p},start\n") << one;
    QTest::newRow("the titrant and sample named over empty columns")
        << "V, pH, cTiter = 0.5 mol/l, vSample = 50ml\n" + rows("{v}, {p},,\n") << one;

    const Points first = scaled(1, 3, 6);
    const Points second = scaled(0.5, 2.5, 9);
    const Points third = scaled(2, 4, 4);
    QTest::newRow("data-logging suite, three runs side by side")
        << suiteExport({ first, second, third }, true)
        << ExpectedRuns { { "Run 1", first, 1, 2, 0, {} }, { "Run 2", second, 1, 2, 0, {} },
               { "Run 3", third, 1, 2, 0, {} } };
    QTest::newRow("a run without points is left out") << suiteExport({ first, {}, third },
        true) << ExpectedRuns { { "Run 1", first, 1, 2, 0, {} }, { "Run 3", third, 1, 2, 0, {} } };
    QTest::newRow("a run without a volume column is left out")
        << QByteArray("Latest: Time (s),Latest: pH,Run 1: pH,Run 1: V (mL)\n0,7.1,3,0\n1,7.2,4,1\n")
        << ExpectedRuns { { "Run 1", { { 0, 3 }, { 1, 4 } }, 0, 0, 0, {} } };
    QTest::newRow("the same columns repeated, without run names")
        << QByteArray("Volume (mL);pH;Volume (mL);pH\n0;2,9;0,0;3,1\n5;4,1;;\n")
        << ExpectedRuns { { "Run 1", { { 0, 2.9 }, { 5, 4.1 } }, 0, 1, 0, {} },
               { "Run 2", { { 0, 3.1 } }, 1, 1, 0, {} } };
    QTest::newRow("runs share a volume column")
        << QByteArray("V (mL),Run 1: pH,Run 2: pH\n0,3.1,3.05\n1,3.3,\n")
        << ExpectedRuns { { "Run 1", { { 0, 3.1 }, { 1, 3.3 } }, 0, 1, 0, {} },
               { "Run 2", { { 0, 3.05 } }, 0, 2, 0, { { 3, "pH is empty" } } } };
    QTest::newRow("runs side by side, one with its pH logged on rows of its own")
        << QByteArray("Run 1: Time (min),Run 1: pH,Run 1: Volume (mL),"
                      "Run 2: Time (min),Run 2: pH,Run 2: Volume (mL)\n"
                      "0,3.0,0,0,3.1,0\n"
                      "0.1,3.1,,0.1,3.2,1\n"
                      "0.2,3.2,,0.2,4.0,2\n"
                      "0.3,3.3,1,,,\n"
                      "0.4,3.4,,,,\n")
        << ExpectedRuns { { "Run 1", { { 0, 3.2 }, { 1, 3.4 } }, 0, 1, 1, {} },
               { "Run 2", { { 0, 3.1 }, { 1, 3.2 }, { 2, 4.0 } }, 0, 1, 0, {} } };
    // More runs than 256 columns hold: every one read.
    QList<Points> many;
    ExpectedRuns manyRuns;
    for (int r = 0; r < 130; ++r) {
        many.append(scaled(1 + r % 3, 3 + 0.25 * (r % 4), 4));
        manyRuns.append({ QStringLiteral("Run %1").arg(r + 1), many.last(), 1, 2, 0, {} });
    }
    QTest::newRow("130 runs side by side") << suiteExport(many) << manyRuns;
    QTest::newRow("empty cells beyond the columns read")
        << "Volume (mL),pH\n0,3" + QByteArray(20000, ',') + "\n1,4\n"
        << ExpectedRuns { { QString(), { { 0, 3 }, { 1, 4 } }, 0, 0, 0, {} } };
    QTest::newRow("run names without control characters")
        << QByteArray("Run\x1b 1: V (mL),Run\x1b 1: pH\n0,3\n")
        << ExpectedRuns { { "Run\ufffd 1", { { 0, 3 } }, 0, 0, 0, {} } };
    QTest::newRow("skipped rows of a run by file line")
        << QByteArray("Run 1: V (mL),Run 1: pH,Run 2: V (mL),Run 2: pH\r1,2,1,x\r3,4,3,5\r")
        << ExpectedRuns { { "Run 1", { { 1, 2 }, { 3, 4 } }, 0, 0, 0, {} },
               { "Run 2", { { 3, 5 } }, 0, 0, 0, { { 2, "pH 'x' is not a number" } } } };
}

void TestTableColumns::layout()
{
    QFETCH(QByteArray, content);
    QFETCH(ExpectedRuns, runs);

    const PointsFile file = readAccepted(content);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(file.format, PointsFileFormat::Delimited);
    QCOMPARE(file.runs.size(), runs.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run& run = file.runs[i];
        QCOMPARE(run.name, runs[i].name);
        QCOMPARE(run.table.points, runs[i].points);
        QCOMPARE(run.table.skipped, runs[i].skipped);
        QCOMPARE(run.table.volumeDecimals, runs[i].volumeDecimals);
        QCOMPARE(run.table.phDecimals, runs[i].phDecimals);
        QCOMPARE(run.table.rowsWithoutVolume, runs[i].rowsWithoutVolume);
    }
}

// The pH logged every second, the volume typed at each addition: each volume takes the reading
// last logged before the next volume.
void TestTableColumns::sparseVolumes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("rowsWithoutVolume");
    QTest::addColumn<Skipped>("skipped");

    QTest::newRow("readings before, between and after additions")
        << QByteArray("Time (s),pH,Volume (mL)\n"
                      "0,2.80,\n" // before the first volume: counted
                      "1,2.81,\n" // counted
                      "2,2.87,0.00\n" // replaced by the next reading
                      "3,2.88,\n" // replaced: counted
                      "4,2.89,\n" // last before 1.00: (0.00, 2.89)
                      "5,,1.00\n" // a volume without a reading of its own
                      "6,3.50,\n" // counted
                      "7,3.52,\n" // (1.00, 3.52)
                      "8,4.10,2.00\n" // no reading follows: its own, (2.00, 4.10)
                      "9,4.60,3.00\n"
                      "10,4.61,\n" // counted
                      "11,4.625,\n") // the last reading: (3.00, 4.625)
        << Points { { 0, 2.89 }, { 1, 3.52 }, { 2, 4.1 }, { 3, 4.625 } } << 5 << Skipped {};
    // Eight readings go unused: the five before volume 0, then 3.1, 4.0 and 4.1. Volume 1 has no
    // reading before volume 2 and is skipped. Volume 3 has only 'x' and then 'y', so both of its
    // rows are reported, while volume 4 is saved by the 5.0 that follows.
    QTest::newRow("volumes without any reading, readings that are not numbers")
        << QByteArray("Volume (mL)\tpH\n"
                      "\t2.9\n\t2.9\n\t2.9\n\t2.9\n\t2.9\n" // before the first volume
                      "0\t\n"
                      "\t3.1\n"
                      "\t3.2\n"
                      "1\t\n"
                      "2\t\n"
                      "\t4.0\n"
                      "\t4.1\n"
                      "\tx\n"
                      "\t4.2\n"
                      "3\tx\n"
                      "\ty\n"
                      "4\tz\n" // a reading follows: (4, 5.0), and the 'z' is passed over
                      "\t5.0\n")
        << Points { { 0, 3.2 }, { 2, 4.2 }, { 4, 5 } } << 8
        << Skipped { { 10, "pH is empty, and no reading follows before the next volume" },
               { 14, "volume is empty and pH 'x' is not a number" },
               { 16, "pH 'x' is not a number" },
               { 17, "volume is empty and pH 'y' is not a number" } };
    // One gap among four rows is a missing cell and not a way of logging, so 3.2 is not handed to
    // volume 0 but reported.
    QTest::newRow("a few empty volumes are skipped rows, not sparse")
        << QByteArray("Volume (mL),pH\n0,3.1\n,3.2\n1,3.3\n2,3.5\n")
        << Points { { 0, 3.1 }, { 1, 3.3 }, { 2, 3.5 } } << 0
        << Skipped { { 3, "volume is empty" } };
}

void TestTableColumns::sparseVolumes()
{
    QFETCH(QByteArray, content);
    QFETCH(Points, points);
    QFETCH(int, rowsWithoutVolume);
    QFETCH(Skipped, skipped);

    const PointsFile file = readContent(content);
    // Makes sure there is a run before front() is used.
    QCOMPARE(file.runs.size(), 1);
    QCOMPARE(file.runs.front().table.points, points);
    QCOMPARE(file.runs.front().table.rowsWithoutVolume, rowsWithoutVolume);
    QCOMPARE(file.runs.front().table.skipped, skipped);
}

void TestTableColumns::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QString keepOnly = QStringLiteral("keep only the volume and pH columns");

    QTest::newRow("pH logged over time, no volume")
        << QByteArray("Time (s),pH,Temperature (\xc2\xb0"
                      "C)\n0,2.8,21\n1,2.9,21\n")
        << "No column holds the volume (the columns are 'Time (s)', 'pH', 'Temperature (°C)')";
    // A potential beside the volume is a potentiometric titration (potentialColumns); a
    // conductivity is nothing this program reads.
    QTest::newRow("volume but no pH")
        << QByteArray("Volume (mL);Conductivity (mS)\n0;3,1\n1;2,8\n")
        << "No column holds the pH (the columns are 'Volume (mL)', 'Conductivity (mS)')";
    QTest::newRow("a potential in volts")
        << QByteArray("Volume (mL);E (V)\n0;0,300\n1;0,280\n")
        << "The column 'E (V)' holds a potential in volts, and potentials are read in mV: write "
           "them in mV and name the column e.g. 'E (mV)'";
    QTest::newRow("two potentials")
        << QByteArray("V (mL),E (mV),U (mV)\n0,300,301\n1,280,281\n")
        << "No column holds the pH, and several could be the potential: 'E (mV)', 'U (mV)'; keep "
           "only the volume and potential columns";
    // Volume, potential and temperature: the potential is never the pH, and the temperature,
    // the one column left, holds values no pH reading has.
    QTest::newRow("volume in µL, potential and temperature")
        << QByteArray("Vol,mV,TC\n0,250.1,0\n10,240.3,5.5\n20,200.2,12.5\n30,100.4,28.95\n")
        << "The column 'TC' cannot be the pH: row 5 holds 28.95, outside -2 to 16: correct that "
           "row, or name the pH column in the header";
    QTest::newRow("a named pH column beyond 16")
        << QByteArray("Volume (mL);pH\n0;3,1\n1;71\n")
        << "The column 'pH' cannot be the pH: row 3 holds 71, outside -2 to 16: correct that row, "
           "or name the pH column in the header";
    QTest::newRow("two volume columns")
        << QByteArray("Volume (mL),Volume (L),pH\n0,0,3\n1,0.001,4\n")
        << "Several columns could be the volume: 'Volume (mL)', 'Volume (L)'; " + keepOnly;
    QTest::newRow("two pH columns")
        << QByteArray("V (mL)\tpH\tpH (probe 2)\n0\t3\t3.1\n")
        << "Several columns could be the pH: 'pH', 'pH (probe 2)'; " + keepOnly;
    QTest::newRow("many long names, listed short")
        << "Volume (mL)," + QByteArray("pH of the solution read after stirring well,").repeated(8)
            + "\n1,2,3,4,5,6,7,8,9\n"
        << "Several columns could be the pH: "
            + QString("'pH of the solution read …', ").repeated(6) + "…; " + keepOnly;
    QTest::newRow("several unnamed columns could be the volume")
        << QByteArray("A,B,pH\n0,0,3\n1,5,4\n")
        << "No column is named as the volume, and several could be it: 'A', 'B'; " + keepOnly;
    QTest::newRow("the header names only other quantities")
        << QByteArray("Time (s),Temperature (C),Reading\n0,21,3\n")
        << "The header names no volume and no pH column (the columns are 'Time (s)', "
           "'Temperature (C)', 'Reading'); name them, e.g. 'Volume (mL)' and 'pH'";
    QTest::newRow("time first, no header")
        << QByteArray("0,0.00,2.87\n30,5.00,4.14\n60,10.50,4.57\n")
        << "Nothing names the volume and the pH column, and several hold numbers: column 1, "
           "column 2, column 3; "
            + keepOnly + " (volume first), or name them in a header line (e.g. volume and pH)";
    QTest::newRow("names that say nothing, three columns of numbers")
        << QByteArray("x;y;z;note\n0;0,00;2,87;start\n30;5,00;4,14;\n")
        << "Nothing names the volume and the pH column, and several hold numbers: 'x', 'y', "
           "'z'; "
            + keepOnly + " (volume first), or name them in a header line (e.g. volume and pH)";
    QTest::newRow("pH first, no header, volumes past 16 mL")
        << headerlessTable(aceticAcid())
        << "Column 2 cannot be the pH: row 18 holds 17, outside -2 to 16; " + kPositionRule;
    const QString swapped = "Column 1 looks like pH readings and column 2 like volumes added in "
                            "regular steps; "
        + kPositionRule;
    for (const Titration& titration : { strongAcid(), aceticAcid(), ammonia(), phosphoricAcid() }) {
        QTest::addRow("pH first, no header, volumes within the pH range: %s", titration.name)
            << headerlessTable(withSample(titration, 5)) << swapped;
    }
    // A student's table: the burette's readings fall while the volume added (its name misspelt)
    // rises; the burette reading is a volume by name, but so could the unnamed column be.
    const QByteArray student = "Burette Reading,pH,Voulme of NaOH\n"
                               "30.6,3.43,0.0\n30.1,3.61,0.5\n29.6,3.80,1.0\n"
                               "18.1,6.95,12.5\n17.6,11.87,13.0\n11.6,13.04,19.0\n";
    const QString studentRefusal = "Besides 'Burette Reading', 'pH', taken by name, 'Voulme of "
                                   "NaOH' holds numbers under a name not known here and could be "
                                   "the volume or the pH; "
        + keepOnly;
    QTest::newRow("a column of numbers whose name says nothing, beside volume and pH")
        << student << studentRefusal;
    QTest::newRow("the same, semicolons and decimal commas")
        << QByteArray(student).replace(',', ';').replace('.', ',') << studentRefusal;
    QTest::newRow("the same, the unknown column first")
        << QByteArray("Voulme of NaOH\tBurette Reading\tpH\n0.0\t30.6\t3.43\n0.5\t30.1\t3.61\n")
        << "Besides 'Burette Reading', 'pH', taken by name, 'Voulme of NaOH' holds numbers under a "
           "name not known here and could be the volume or the pH; "
            + keepOnly;
    QTest::newRow("two such columns beside volume and pH")
        << QByteArray("V (mL),pH,A,B\n0,3,1,2\n1,4,1,2\n")
        << "Besides 'V (mL)', 'pH', taken by name, 'A', 'B' hold numbers under a name not known "
           "here and could be the volume or the pH; "
            + keepOnly;
    QTest::newRow("such a column beside the runs")
        << QByteArray("Run 1: V (mL),Run 1: pH,Reading\n0,3,7\n1,4,8\n")
        << "Besides 'Run 1: V (mL)', 'Run 1: pH', taken by name, 'Reading' holds numbers under a "
           "name not known here and could be the volume or the pH; "
            + keepOnly;
    QTest::newRow("several volume columns in a run")
        << QByteArray("Run 1: V (mL),Run 1: Volume (L),Run 1: pH\n0,0,3\n")
        << "Several columns of Run 1 could be the volume: 'Run 1: V (mL)', 'Run 1: Volume (L)'; "
            + keepOnly;
    QTest::newRow("a number beyond the columns read")
        << "Volume (mL),pH\n0,3" + QByteArray(16383, ',') + "5\n1,4\n"
        << "Line 2 has 16385 cells, and a table is read up to 16384 columns: split it into files "
           "of fewer runs";
    QTest::newRow("a name beyond the columns read")
        << "Volume (mL),pH" + QByteArray(20000, ',') + "Run 9: pH\n0,3\n"
        << "Line 1 has 20002 cells, and a table is read up to 16384 columns: split it into files "
           "of fewer runs";
    QTest::newRow("no run has a volume column")
        << QByteArray("Run 1: Time (s),Run 1: pH,Run 2: Time (s),Run 2: pH\n0,3,0,3.1\n")
        << "The file holds no points: Run 1 has no volume column";
    QTest::newRow("method data above a header that names nothing")
        << QByteArray("Sample Volume (ml),50,\nTime (s),Temperature (C),Reading\n0,21,3\n1,21,4\n"
                      "2,21,5\n")
        << "The header names no volume and no pH column (the columns are 'Time (s)', "
           "'Temperature (C)', 'Reading'); name them, e.g. 'Volume (mL)' and 'pH'";
    QTest::newRow("no run has points")
        << QByteArray("Run 1: V (mL),Run 1: pH,Run 2: V (mL),Run 2: pH\n1,x,,\n")
        << "The file holds no points: Run 1: row 2: pH 'x' is not a number";
}

void TestTableColumns::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The whole message is compared, since its wording tells the user how to repair the table.
    QCOMPARE(refusal(content), message);
}

void TestTableColumns::namesPotential_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("potential");

    for (const char* name : { "mV", "E", "E (mV)", "U / mV", "Potential (mV)", "potentiel",
             "Voltage", "EMF (mV)", "Redox (mV)", "ORP", "Run 1: mV" })
        QTest::newRow(name) << QString::fromUtf8(name) << true;
    for (const char* name : { "pH", "Volume (mL)", "V", "dE/dV", "dmV/dV", "ΔmV", "Time (s)",
             "Temperature (°C)", "mV/pH", "Reading", "" })
        QTest::newRow(name) << QString::fromUtf8(name) << false;
}

void TestTableColumns::namesPotential()
{
    QFETCH(QString, name);
    QFETCH(bool, potential);
    const QString rest = runPrefix(name).isEmpty() ? name : name.mid(name.indexOf(u':') + 1);
    QCOMPARE(::namesPotential(rest), potential);
}

// The columns of a potentiometric titration, and a pH beside a potential, which stays the reading.
void TestTableColumns::potentialColumns_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Signal>("signal");
    QTest::addColumn<Points>("points");

    const Points potentials { { 0, 300.5 }, { 1, 280 }, { 2, -12.5 } };
    QTest::newRow("volume and mV") << QByteArray("Volume (mL);mV\n0;300,5\n1;280\n2;-12,5\n")
                                   << Signal::Potential << potentials;
    QTest::newRow("E (mV) first, time beside")
        << QByteArray("E (mV)\tTime (s)\tV\n300.5\t0\t0\n280\t5\t1\n-12.5\t9\t2\n")
        << Signal::Potential << potentials;
    QTest::newRow("potential and temperature")
        << QByteArray("Vol (mL),Potential (mV),Temperature (\xc2\xb0"
                      "C)\n0,300.5,21\n1,280,21\n2,-12.5,21\n")
        << Signal::Potential << potentials;
    QTest::newRow("pH beside mV") << QByteArray("Volume (mL),mV,pH\n0,300,3.1\n1,280,3.5\n")
                                  << Signal::PH << Points { { 0, 3.1 }, { 1, 3.5 } };
}

void TestTableColumns::potentialColumns()
{
    QFETCH(QByteArray, content);
    QFETCH(Signal, signal);
    QFETCH(Points, points);
    const QList<Run> runs = readContent(content).runs;
    QCOMPARE(runs.size(), 1);
    const PointTable& table = runs.front().table;
    QCOMPARE(table.signal, signal);
    QCOMPARE(table.points, points);
}

// The plausibility check of columns taken by position lets every titration recorded in the right
// order through, whatever its volumes.
void TestTableColumns::headerlessVolumeFirst_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("points");

    for (const Titration& titration : { strongAcid(), aceticAcid(), ammonia(), phosphoricAcid() }) {
        // The small sample keeps the volumes in the range of pH values, where a swap is hardest to
        // tell from the right order; the larger one takes them further.
        for (const double sampleMl : { 5.0, 25.0 }) {
            const Titration t = withSample(titration, sampleMl);
            // The count comes from recording the same titration again, and the cast matches the
            // type of the column, which QFETCH requires.
            QTest::addRow("%s, %g mL", t.name, sampleMl)
                << headerlessTable(t, false) << int(recordTitration(t, 7).size());
        }
    }
}

void TestTableColumns::headerlessVolumeFirst()
{
    QFETCH(QByteArray, content);
    QFETCH(int, points);
    const PointsFile file = readAccepted(content);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(file.runs.size(), 1);
    QCOMPARE(file.runs.front().table.points.size(), points);
}

// A block of method data above the table, as titrators and lab templates write it: passed over,
// the header taken from the line right above the first rows of numbers, and the sample volume
// and the titrant's concentration kept where the block names them (-1: not named).
void TestTableColumns::methodBlock_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("sampleMl");
    QTest::addColumn<double>("titrantMolPerL");

    const QByteArray tabRows = rows("{v}\t{p}\n");
    const QByteArray commaRows = rows("{v},{p}\n");
    QTest::newRow("tabs: sample volume and normality")
        << "Sample Volume (ml)\t50\nTitrant normality\t0.05\nTitrant Volume (ml)\tpH\n" + tabRows
        << kPoints << 50.0 << 0.05;
    // The alkalinity template's layout: Gran's function F1 beside the pH, zero until it is used.
    QTest::newRow("tabs: an alkalinity template with Gran's function F1")
        << "Sample Volume (ml)\t50\nTitrant normality\t0.05\nTitrant Volume (ml)\tpH\tF1\n"
            + rows("{v}\t{p}\t0\n")
        << kPoints << 50.0 << 0.05;
    QTest::newRow("commas: sample volume and normality")
        << "Sample Volume (ml),50\nTitrant normality,0.05\nTitrant Volume (ml),pH\n" + commaRows
        << kPoints << 50.0 << 0.05;
    QTest::newRow("semicolons, decimal commas, units in cells of their own")
        << "Sample volume;25;mL\nTitrant concentration;0,1;mol/L\nVolume (mL);pH\n"
            + rows("{v};{p}\n", true)
        << kPoints << 25.0 << 0.1;
    QTest::newRow("whitespace-separated, sample in litres, titrant in mmol/L")
        << "Sample volume (L)  0.02\nTitrant conc. (mmol/L)  50\nVolume (mL)   pH\n"
            + rows("{v}   {p}\n")
        << kPoints << 20.0 << 0.05;
    QTest::newRow("tabs: a block whose lines name neither")
        << "Method\tAlkalinity 2\nElectrode\t3\nTemperature (°C)\t25.0\nDate\t12.03.2026\n"
           "Volume (mL)\tpH\n"
            + tabRows
        << kPoints << -1.0 << -1.0;
    QTest::newRow("commas: a block whose lines hold several numbers, a title above it")
        << "Titration report\nCalibration,4.01,7.00,10.01\nSlope (%),98.7,\nSample ID,17,\n"
           "Volume (mL),pH\n"
            + commaRows
        << kPoints << -1.0 << -1.0;
    QTest::newRow("a sample weight and a titer factor are neither")
        << "Sample weight (g)\t0.512\nTiter\t1.002\nVolume (mL)\tpH\n" + tabRows << kPoints << -1.0
        << -1.0;
    QTest::newRow("only the titrant named, a blank line and units below the header")
        << "Titrant (mol/L)\t0.1\n\nVolume\tpH\nmL\t\n" + tabRows << kPoints << -1.0 << 0.1;
    // Without a block: the first rows are read as they always were.
    QTest::newRow("no block") << "Volume (mL),pH\n" + commaRows << kPoints << -1.0 << -1.0;
    QTest::newRow("a first row with fewer numbers than those below is a row")
        << QByteArray("Volume (mL),pH,Temperature (°C)\n0,2.9,\n1,3.1,25\n2,3.3,25\n3,3.5,25\n")
        << Points { { 0, 2.9 }, { 1, 3.1 }, { 2, 3.3 }, { 3, 3.5 } } << -1.0 << -1.0;
    QTest::newRow("a first row with a note is a row")
        << QByteArray("Volume (mL),pH,Note\n0,2.9,start\n1,3.1,\n2,3.3,\n3,3.5,\n")
        << Points { { 0, 2.9 }, { 1, 3.1 }, { 2, 3.3 }, { 3, 3.5 } } << -1.0 << -1.0;
}

void TestTableColumns::methodBlock()
{
    QFETCH(QByteArray, content);
    QFETCH(Points, points);
    QFETCH(double, sampleMl);
    QFETCH(double, titrantMolPerL);
    const PointsFile file = readAccepted(content);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(file.runs.size(), 1);
    const PointTable& table = file.runs.front().table;
    QCOMPARE(table.points, points);
    QCOMPARE(table.skipped, Skipped {});
    QCOMPARE(table.method.sampleMl.value_or(-1), sampleMl);
    QCOMPARE(table.method.titrantMolPerL.value_or(-1), titrantMolPerL);
}

// Supplies main() with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestTableColumns)
#include "tst_tablecolumns.moc"
