// SPDX-License-Identifier: MIT
#include "filename.h"
#include "pointsfile.h"
#include "report.h"
#include "titrationcurves.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file's one run, as a table with the decimals its cells carry.
PointsFile fileOf(
    const QList<QPair<QString, QList<Point>>>& runs, int volumeDecimals = 1, int phDecimals = 2)
{
    // Builds in memory what reading a file would give, with the runs in the order of the list. The
    // decimals are stored beside the points because a double does not tell how many digits were
    // typed, and the report's rounding depends on them.
    PointsFile file;
    file.format = PointsFileFormat::Delimited;
    for (const auto& [name, points] : runs) {
        PointTable table;
        table.points = points;
        table.volumeDecimals = volumeDecimals;
        table.phDecimals = phDecimals;
        file.runs.append({ name, table });
    }
    return file;
}

QJsonObject parsed(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // Broken JSON gives an empty object after the warning, so the lookups in a test find nothing
    // and its comparisons fail.
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", line.constData());
    return document.object();
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void volumePrecision_data();
    void volumePrecision();
    void phPrecision_data();
    void phPrecision();
    void concentrationFigures_data();
    void concentrationFigures();
    void fileNameBytes_data();
    void fileNameBytes();
    void printableNames_data();
    void printableNames();
    void opensANameThatIsNotUtf8();
    void runsInFileOrder();
    void granAndConcentrationInJson();
    void cautionForAJumpAtTheEnd();
    void granAloneInJsonAndText();
    void litresKeepTheirFigures();
    void volumeUnits_data();
    void volumeUnits();
    void numbersThatAreNotFinite();
    void methodData_data();
    void methodData();
};

void TestReport::volumePrecision_data()
{
    // The rows follow one rule: four significant figures, or the data's own decimals where those
    // are more. 25.3251 needs two decimals for four figures, so data with one or two decimals
    // gives 25.33 and data with three gives 25.325. Above 1000 no decimals are needed and 1234.56
    // becomes 1235. A count of -1 means that the decimals are not known.
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("dataDecimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("mL to 0.1 mL: four figures") << 25.3251 << 1 << "25.33";
    QTest::newRow("mL to 0.01 mL") << 25.3251 << 2 << "25.33";
    QTest::newRow("mL to 0.001 mL: the data's decimals") << 25.3251 << 3 << "25.325";
    QTest::newRow("litres") << 0.0221864 << 4 << "0.02219";
    QTest::newRow("litres to 0.00001 L") << 0.0221864 << 5 << "0.02219";
    QTest::newRow("whole millilitres") << 3.0 << 0 << "3.000";
    QTest::newRow("above 100 mL") << 124.56 << 1 << "124.6";
    QTest::newRow("above 1000 mL") << 1234.56 << 0 << "1235";
    QTest::newRow("decimals unknown") << 12.34567 << -1 << "12.35";
    // Zero has no leading figure to count from, so only the data's decimals decide, and none are
    // shown when these are unknown.
    QTest::newRow("zero, decimals unknown") << 0.0 << -1 << "0";
    QTest::newRow("zero, to 0.01 mL") << 0.0 << 2 << "0.00";
}

void TestReport::volumePrecision()
{
    QFETCH(double, volume);
    QFETCH(int, dataDecimals);
    QFETCH(QString, expected);
    QCOMPARE(formatVolume(volume, dataDecimals), expected);
}

void TestReport::phPrecision_data()
{
    QTest::addColumn<double>("ph");
    QTest::addColumn<int>("dataDecimals");
    QTest::addColumn<QString>("expected");

    // For pH two decimals are the most shown, whatever the data has. Coarser data lowers the
    // count, and unknown decimals give two.
    QTest::newRow("two decimals") << 8.7234 << 2 << "8.72";
    QTest::newRow("three decimals in the data: two") << 8.7234 << 3 << "8.72";
    QTest::newRow("one decimal in the data") << 8.76 << 1 << "8.8";
    QTest::newRow("whole numbers in the data") << 9.2 << 0 << "9";
    QTest::newRow("decimals unknown") << 4.756 << -1 << "4.76";
    // The value rounds to zero from below, where plain formatting would keep the minus sign.
    QTest::newRow("never -0.00") << -0.001 << 2 << "0.00";
}

void TestReport::phPrecision()
{
    QFETCH(double, ph);
    QFETCH(int, dataDecimals);
    QFETCH(QString, expected);
    QCOMPARE(formatPh(ph, dataDecimals), expected);
}

void TestReport::concentrationFigures_data()
{
    QTest::addColumn<double>("molPerL");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.101312") << 0.101312 << "0.1013";
    QTest::newRow("1.5") << 1.5 << "1.500";
    QTest::newRow("0.00098765") << 0.00098765 << "0.0009877";
    QTest::newRow("rounds up into the next digit") << 0.099996 << "0.1000";
    QTest::newRow("rounds up to 1") << 0.99996 << "1.000";
    QTest::newRow("just below the carry") << 0.099994 << "0.09999";
    QTest::newRow("large") << 12345.6 << "12346";
    QTest::newRow("zero") << 0.0 << "0.0000";
}

// One form for the window, --report and the lab report.
void TestReport::concentrationFigures()
{
    QFETCH(double, molPerL);
    QFETCH(QString, text);
    QCOMPARE(formatConcentration(molPerL), text);
}

void TestReport::fileNameBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // An empty text marks bytes that are not valid UTF-8. For those rows only the way back to the
    // same bytes is compared, not the name itself.
    QTest::addColumn<QString>("utf8"); // the name when the bytes are UTF-8, else empty

    QTest::newRow("ASCII") << QByteArray("data.txt") << "data.txt";
    QTest::newRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9.csv") << "été.csv";
    QTest::newRow("four-byte UTF-8") << QByteArray("\xf0\x9f\x98\x80.csv") << "😀.csv";
    QTest::newRow("Latin-1") << QByteArray("\xe9t\xe9.csv") << "";
    QTest::newRow("UTF-8 and Latin-1") << QByteArray("\xc3\xa9-\xe9.csv") << "";
    QTest::newRow("a sequence cut short at the end") << QByteArray("a\xc3") << "";
    // The bytes C0 AF are a two-byte form of the slash, which UTF-8 forbids. A decoder that took
    // them would put a path separator into the name.
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf.csv") << "";
    // These bytes would encode U+D800, half of a UTF-16 pair and no character of its own.
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xa0\x80.csv") << "";
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "";
    // In rising order no two neighbours form a valid sequence, so all 128 bytes have to survive as
    // invalid ones. The counter is an int because a char could not count up to 0xff where it is
    // signed.
    QTest::newRow("every byte above 0x7f") << [] {
        QByteArray all;
        for (int b = 0x80; b <= 0xff; ++b)
            all += char(b);
        return all;
    }() << "";
}

void TestReport::fileNameBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, utf8);

    const QString name = fileNameFromBytes(bytes);
    // The leading colons are needed: inside the class the plain name means this test slot, which
    // hides the function under test.
    QCOMPARE(::fileNameBytes(name), bytes);
    if (!utf8.isEmpty()) {
        QCOMPARE(name, utf8);
        // For valid UTF-8 the name must also work with Qt's own file functions, so both ways of
        // encoding it have to agree.
        QCOMPARE(QFile::encodeName(name), bytes);
    }
    // Shown to a user, the name holds no escape code units and nothing unprintable.
    for (const QChar c : unicodeFileName(name))
        QVERIFY(!(c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF));
    // An escape character printed to a terminal could start a control sequence.
    QVERIFY(!printableFileName(name).contains(QChar(0x1b)));
}

void TestReport::printableNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("printable");

    QTest::newRow("plain") << QByteArray("/tmp/été.csv") << "/tmp/été.csv";
    QTest::newRow("Latin-1") << QByteArray("\xe9t\xe9.csv") << "\\xE9t\\xE9.csv";
    QTest::newRow("terminal escape") << QByteArray("a\x1b[2Jb.csv") << "a\\x1B[2Jb.csv";
    QTest::newRow("tab, line end, carriage return") << QByteArray("a\tb\nc\rd") << "a\\tb\\nc\\rd";
    // A backslash in the name itself is doubled. Otherwise this name would look the same as one
    // that holds the byte E9.
    QTest::newRow("a backslash of its own") << QByteArray("a\\xE9") << "a\\\\xE9";
    QTest::newRow("C1 control") << QByteArray("a\xc2\x9b"
                                              "31m")
                                << "a\\u009B31m";
    QTest::newRow("delete") << QByteArray("a\x7f") << "a\\x7F";
}

void TestReport::printableNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, printable);
    QCOMPARE(printableFileName(fileNameFromBytes(bytes)), printable);
}

void TestReport::opensANameThatIsNotUtf8()
{
    // The tests run under the C.UTF-8 locale, where the name below is not valid text.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder's path is encoded the usual way and the raw bytes are added after it, so that
    // they reach the file system unchanged.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xe9t\xe9.csv";
    // The system call takes the bytes as they are, while QFile would encode a QString first.
    // O_EXCL makes sure that the file is new.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray content = "Volume (mL),pH\n0,3\n1,3.1\n";
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);

    // Reading goes through the name made from the bytes, which has to lead back to the same file.
    const PointsFile file = readPointsFile(fileNameFromBytes(name));
    QCOMPARE(file.runs.size(), 1);
    QCOMPARE(file.runs.front().table.points, (QList<Point> { { 0, 3 }, { 1, 3.1 } }));
    // The error for a missing one names it as a terminal can show it.
    QVERIFY(!QFile::exists(QFile::decodeName(name)));
    // The error line shows both bytes as escapes instead of losing them or replacing them with a
    // placeholder.
    QVERIFY(reportTextError(fileNameFromBytes(name), "x").contains("\\xE9t\\xE9.csv"));
}

void TestReport::runsInFileOrder()
{
    // The two titrations run in opposite directions, so the direction shows whether each name
    // stayed with its own points.
    const QList<Point> acetic = recordTitration(aceticAcid(), 1);
    const QList<Point> ammoniaPoints = recordTitration(ammonia(), 2);
    // "Run 2" comes first on purpose: a result sorted by name would fail the checks below.
    const QList<RunReport> runs = analyseRuns(
        fileOf({ { "Run 2", ammoniaPoints }, { "Run 1", acetic } }), ReportOptions {});
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].name, "Run 2");
    QCOMPARE(runs[0].analysis.direction, Direction::Falling);
    QCOMPARE(runs[1].name, "Run 1");
    QCOMPARE(runs[1].analysis.direction, Direction::Rising);

    QVERIFY(reportText("f.csv", runs[0]).startsWith("f.csv: Run 2\n"));
    QCOMPARE(parsed(reportJson("f.csv", runs[1]))["run"].toString(), "Run 1");
    // A file of one titration has a run without a name, and no "run" in its report.
    const QList<RunReport> one = analyseRuns(fileOf({ { "", acetic } }), ReportOptions {});
    QVERIFY(reportText("f.csv", one[0]).startsWith("f.csv\n"));
    // The key is absent, not empty, so a reader can tell a file without run names by looking for
    // it.
    QVERIFY(!parsed(reportJson("f.csv", one[0])).contains("run"));
}

void TestReport::granAndConcentrationInJson()
{
    const Titration titration = aceticAcid();
    ReportOptions options;
    // The sample volume is given twice: once for the analysis and once within the input for the
    // concentration.
    options.sampleMl = titration.sampleMl;
    options.concentration = ConcentrationInput { titration.titrantMolPerL, titration.sampleMl, 1 };
    const QList<RunReport> runs
        = analyseRuns(fileOf({ { "", recordTitration(titration, 3) } }), options);
    const QJsonObject json = parsed(reportJson("a.csv", runs[0]));

    // A key that is missing on the way gives an undefined value, which reads as 0 or an empty text
    // and fails the checks below.
    const QJsonObject gran = json["equivalence_points"][0]["gran"].toObject();
    // The points carry recording noise or rounding at most, so the fit is compared within 0.2 mL
    // of the volume calculated from the titration and not for equality.
    QVERIFY2(std::abs(gran["volume"].toDouble() - equivalenceVolumes(titration)[0]) <= 0.2,
        qPrintable(QJsonDocument(json).toJson()));
    QVERIFY(gran["r2"].toDouble() >= 0.99 && gran["r2"].toDouble() <= 1);
    QCOMPARE(gran["region"].toString(), "before");
    QVERIFY(gran["points"].toInt() >= kMinGranPoints);
    QVERIFY(std::abs(json["concentration"].toDouble() - titration.analyteMolPerL) <= 0.0005);

    const QString text = reportText("a.csv", runs[0]);
    // The pattern fixes the number of figures: two decimals for the volume and four for r².
    QVERIFY2(text.contains(QRegularExpression("\n  Gran's plot 1: 25\\.\\d\\d mL, r² 0\\.99\\d\\d, "
                                              "\\d+ points before the equivalence point\n")),
        qPrintable(text));
    QVERIFY2(text.contains("\n  concentration: 0.10"), qPrintable(text));
}

void TestReport::cautionForAJumpAtTheEnd()
{
    // Carbonate titrated in 0.5 mL steps and stopped one point past the step across its
    // second drop: both drops found, the second with its caution.
    const Titration titration = carbonate();
    const double last = std::ceil(equivalenceVolumes(titration).constLast() * 2) / 2 + 0.5;
    const QList<RunReport> runs = analyseRuns(
        fileOf({ { "", recordAt(titration, evenSteps(0, last, 0.5), 0.01, 2) } }), {});
    const QString caution = QStringLiteral(
        "recorded only 1 point past this jump: the volume may be early; record a few more "
        "volumes past it.");

    const QJsonObject json = parsed(reportJson("c.csv", runs[0]));
    const QJsonArray points = json["equivalence_points"].toArray();
    QCOMPARE(points.size(), 2);
    QVERIFY(!points[0].toObject().contains("caution"));
    QCOMPARE(points[1]["caution"].toString(), caution);
    QVERIFY(!json["half_equivalence"][1].toObject().contains("caution"));

    const QString text = reportText("c.csv", runs[0]);
    const QRegularExpression second(
        QStringLiteral("\n  equivalence point 2: 32\\.\\d+ mL, pH \\d\\.\\d\\d\n  caution: ")
        + QRegularExpression::escape(caution) + '\n');
    QVERIFY2(text.contains(second), qPrintable(text));
    QCOMPARE(text.count("caution:"), 1);
}

void TestReport::granAloneInJsonAndText()
{
    // Lake water's alkalinity in 0.5 mL steps: no jump, Gran's plot of the acid's excess alone.
    const Titration lake { "lake water", 1.73e-3, 50, 0.05, { 6.35, 10.33 }, true, 2, 1.73e-3 };
    ReportOptions options;
    options.sampleMl = 50;
    options.concentration = ConcentrationInput { 0.05, 50, 1 };
    const QList<RunReport> runs = analyseRuns(
        fileOf({ { "", recordAt(lake, evenSteps(0, 3.5, 0.5), 0.01, 1) } }, 2), options);
    const QJsonObject json = parsed(reportJson("lake.csv", runs[0]));
    const QJsonObject point = json["equivalence_points"][0].toObject();
    QCOMPARE(point["method"].toString(), "gran");
    QVERIFY2(std::abs(point["volume"].toDouble() - 1.73) <= 0.05,
        qPrintable(QJsonDocument(json).toJson()));
    QVERIFY(point["gran"]["r2"].toDouble() >= 0.99);
    QVERIFY(!json.contains("note"));
    QVERIFY(std::abs(json["concentration"].toDouble() - 1.73e-3) <= 0.05e-3);

    const QString text = reportText("lake.csv", runs[0]);
    QVERIFY2(text.contains(QRegularExpression("\\n  equivalence point 1: 1\\.7\\d+ mL, pH "
                                              "\\d\\.\\d\\d \\(Gran's plot alone: no jump\\)\\n")),
        qPrintable(text));
}

void TestReport::litresKeepTheirFigures()
{
    // The acetic acid titration with its volumes in litres, typed to 0.1 mL (4 decimals).
    QList<Point> litres;
    // Rounds to 0.1 mL and converts in one step: 25.34 mL gives 253 tenths, which is 0.0253 L.
    // Four decimals in litres are the same precision as one in millilitres.
    for (const Point& p : recordTitration(aceticAcid(), 4))
        litres.append({ std::round(p.volume * 10) / 10000, p.ph });
    const QList<RunReport> runs = analyseRuns(fileOf({ { "", litres } }, 4), ReportOptions {});
    const QByteArray json = reportJson("l.csv", runs[0]);
    const QJsonObject object = parsed(json);
    const double volume = object["equivalence_points"][0]["volume"].toDouble();
    // In litres, so the tolerance is 0.05 mL.
    QVERIFY2(std::abs(volume - equivalenceVolumes(aceticAcid())[0] / 1000) <= 0.00005, json);
    // Four significant figures: "0.02533", not "0.03" nor "0.0253".
    QVERIFY2(json.contains("\"volume\": 0.025"), json);
    // Two more digits and then the comma: five decimals in all, one more than the data has,
    // because four figures need it.
    QVERIFY2(QRegularExpression("\"equivalence_points\": \\[\\{\"volume\": 0\\.025\\d\\d,")
                 .match(QString::fromUtf8(json))
                 .hasMatch(),
        json);
}

void TestReport::volumeUnits_data()
{
    QTest::addColumn<QByteArray>("header"); // the volume column's name, as the file holds it
    QTest::addColumn<double>("millilitres"); // in one of the unit
    // Chosen so that every file has the same precision: 0.01 mL is 0.00001 L, hence 5, and 10 µL,
    // hence 0.
    QTest::addColumn<int>("decimals"); // of the volumes as typed: 0.01 mL
    QTest::addColumn<QString>("unit");

    QTest::newRow("millilitres") << QByteArray("Volume (mL)") << 1.0 << 2 << "mL";
    QTest::newRow("no unit named") << QByteArray("Volume") << 1.0 << 2 << "mL";
    QTest::newRow("litres") << QByteArray("Volume (L)") << 1000.0 << 5 << "L";
    // A data-logging export's units line under the names.
    QTest::newRow("litres on a units line") << QByteArray("Volume,pH\nL") << 1000.0 << 5 << "L";
    QTest::newRow("dm3") << QByteArray("V / dm3") << 1000.0 << 5 << "dm³";
    QTest::newRow("cm³ in UTF-8") << QByteArray("Volume of NaOH Added (cm\xc2\xb3)") << 1.0 << 2
                                  << "cm³";
    // The byte B3 alone is the raised 3 in Latin-1 and not valid UTF-8, so the unit has to be
    // recognised in either encoding.
    QTest::newRow("cm³ in Latin-1") << QByteArray("NaOH (cm\xb3)") << 1.0 << 2 << "cm³";
    QTest::newRow("µL") << QByteArray("Titrant (\xc2\xb5L)") << 0.001 << 0 << "µL";
    QTest::newRow("uL") << QByteArray("added [uL]") << 0.001 << 0 << "µL";
}

// A file's volumes in its own unit: the report shows them as the file has them, and the
// concentration and Gran's plot, given the sample in millilitres, come out as for millilitres.
void TestReport::volumeUnits()
{
    QFETCH(QByteArray, header);
    QFETCH(double, millilitres);
    QFETCH(int, decimals);
    QFETCH(QString, unit);

    const Titration titration = aceticAcid();
    const QList<Point> points = recordTitration(titration, 5);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes the same titration in a given unit. The volumes are rounded to 0.01 mL before the
    // conversion, so both files hold the same amounts: 25.33 mL becomes 0.02533 L or 25330 µL. The
    // file is closed when the function returns, so its content is on disk before readPointsFile
    // opens it.
    const auto write = [&](const QString& name, const QByteArray& volumeName, double scale,
                           int places) {
        QByteArray content = volumeName + ",pH\n";
        for (const Point& p : points) {
            content += QByteArray::number(std::round(p.volume * 100) / 100 / scale, 'f', places)
                + ',' + QByteArray::number(p.ph, 'f', 2) + '\n';
        }
        const QString path = dir.filePath(name);
        QFile file(path);
        // QVERIFY cannot be used here because it returns without a value, while this function
        // returns the path.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    ReportOptions options;
    options.sampleMl = titration.sampleMl;
    options.concentration = ConcentrationInput { titration.titrantMolPerL, titration.sampleMl, 1 };
    // The reference run in millilitres, to which the run in the other unit is compared. It is a
    // copy because the list it comes from is gone after this statement.
    const RunReport ml
        = analyseRuns(readPointsFile(write("ml.csv", "Volume (mL)", 1, 2)), options).constFirst();
    const PointsFile file = readPointsFile(write("unit.csv", header, millilitres, decimals));
    QCOMPARE(file.runs.front().table.volumeUnit.text, unit);
    QCOMPARE(file.runs.front().table.volumeUnit.millilitres, millilitres);
    const RunReport run = analyseRuns(file, options).constFirst();

    // Both have to hold a value before they are dereferenced below.
    QVERIFY(ml.concentration && run.concentration);
    QVERIFY(std::abs(*ml.concentration - titration.analyteMolPerL) <= 0.0005);
    // Relative to the value, since only rounding in the conversion may separate the two.
    QVERIFY(std::abs(*run.concentration - *ml.concentration) <= 1e-9 * *ml.concentration);
    QCOMPARE(run.analysis.equivalencePoints.size(), 1);
    const double volume = run.analysis.equivalencePoints[0].volume;
    // Converted back to millilitres first, as the analysis keeps the file's own unit.
    QVERIFY(std::abs(volume * millilitres - ml.analysis.equivalencePoints[0].volume) <= 1e-9);
    // value(0) gives an empty entry when the list is empty, so this also covers a missing result
    // before index 0 is used below.
    QVERIFY(run.analysis.gran.value(0) && ml.analysis.gran.value(0));
    QVERIFY(
        std::abs(run.analysis.gran[0]->volume * millilitres - ml.analysis.gran[0]->volume) <= 1e-6);

    const QString text = reportText("unit.csv", run);
    // Formatted with the decimals of this run's table, so the expected text has the figures that
    // suit the unit, as with five decimals in litres.
    const QString shown = formatVolume(volume, run.table.volumeDecimals);
    QVERIFY2(text.contains("\n  equivalence point 1: " + shown + ' ' + unit + ", pH "),
        qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("\n  Gran's plot 1: [\\d.]+ " + unit + ", r² ")),
        qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("\n  half-equivalence 1: [\\d.]+ " + unit + ", pH ")),
        qPrintable(text));
    // The figures expected here come from the run in millilitres, as the concentration must not
    // depend on the unit of the file.
    QVERIFY2(text.contains("\n  concentration: " + formatConcentration(*ml.concentration)),
        qPrintable(text));
    const QByteArray line = reportJson("unit.csv", run);
    const QJsonObject json = parsed(line);
    QCOMPARE(json["volume_unit"].toString(), unit);
    // The JSON carries the rounded number that the text shows, not the full double.
    QCOMPARE(json["equivalence_points"][0]["volume"].toDouble(), shown.toDouble());
    QCOMPARE(json["concentration"].toDouble(), formatConcentration(*ml.concentration).toDouble());
}

void TestReport::numbersThatAreNotFinite()
{
    // A jump between volumes near the largest a double holds: the half-equivalence volume, the
    // mean of two of them, overflows.
    QList<Point> huge;
    const QList<double> ph { 3, 3.1, 3.2, 7, 10.8, 10.9, 11 };
    // The volumes go from 1.0e308 to 1.6e308. Each is still finite, as a double reaches about
    // 1.797e308, but the sum of any two is at least 2.0e308 and becomes infinite.
    for (qsizetype k = 0; k < ph.size(); ++k)
        huge.append({ 1.0e308 + double(k) * 1.0e307, ph[k] });
    // JSON has no way to write infinity, so the analysis has to end with an error instead of
    // handing such a number on.
    QVERIFY_THROWS_EXCEPTION(ReportError, analyseRuns(fileOf({ { "", huge } }), ReportOptions {}));
    // An error is a JSON object as well, with the file's name first, so a reader can handle it
    // like a result.
    QVERIFY(reportJsonError("h.csv", "x").startsWith("{\"file\": \"h.csv\", \"error\""));
}

// The sample volume and titrant's concentration a block of method data names, in text and JSON,
// standing in for the inputs not given; nothing of it where the block names neither.
void TestReport::methodData_data()
{
    QTest::addColumn<double>("sampleMl");
    QTest::addColumn<double>("titrantMolPerL");
    QTest::addColumn<double>("givenSampleMl"); // -1: not given
    QTest::addColumn<double>("givenTitrant"); // -1: not given
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("json");
    QTest::addColumn<double>(
        "concentrationFrom"); // the sample volume it is computed with; -1: none

    QTest::newRow("both") << 50.0 << 0.05 << -1.0 << -1.0
                          << "  method data: sample 50 mL, titrant 0.05 mol/L\n"
                          << "{\"sample_mL\": 50, \"titrant_mol_per_L\": 0.05, \"used\": "
                             "[\"sample_mL\", \"titrant_mol_per_L\"]}"
                          << 50.0;
    QTest::newRow("the sample alone")
        << 25.5 << -1.0 << -1.0 << -1.0 << "  method data: sample 25.5 mL\n"
        << "{\"sample_mL\": 25.5, \"used\": [\"sample_mL\"]}" << -1.0;
    QTest::newRow("the titrant alone")
        << -1.0 << 0.1 << -1.0 << -1.0
        << "  method data: titrant 0.1 mol/L (not used: no sample volume)\n"
        << "{\"titrant_mol_per_L\": 0.1, \"used\": []}" << -1.0;
    QTest::newRow("the titrant, the sample given")
        << -1.0 << 0.1 << 20.0 << -1.0 << "  method data: titrant 0.1 mol/L\n"
        << "{\"titrant_mol_per_L\": 0.1, \"used\": [\"titrant_mol_per_L\"]}" << 20.0;
    QTest::newRow("both, both given")
        << 50.0 << 0.05 << 20.0 << 0.1
        << "  method data: sample 50 mL (not used: --sample given), titrant 0.05 mol/L (not "
           "used: --titrant given)\n"
        << "{\"sample_mL\": 50, \"titrant_mol_per_L\": 0.05, \"used\": []}" << 20.0;
    QTest::newRow("neither") << -1.0 << -1.0 << -1.0 << -1.0 << QString() << QString() << -1.0;
}

void TestReport::methodData()
{
    QFETCH(double, sampleMl);
    QFETCH(double, titrantMolPerL);
    QFETCH(double, givenSampleMl);
    QFETCH(double, givenTitrant);
    QFETCH(QString, line);
    QFETCH(QString, json);
    QFETCH(double, concentrationFrom);
    PointsFile file = fileOf({ { "", recordTitration(aceticAcid(), 4) } });
    if (sampleMl > 0)
        file.runs[0].table.method.sampleMl = sampleMl;
    if (titrantMolPerL > 0)
        file.runs[0].table.method.titrantMolPerL = titrantMolPerL;
    ReportOptions options;
    if (givenSampleMl > 0)
        options.sampleMl = givenSampleMl;
    if (givenTitrant > 0)
        options.concentration = ConcentrationInput { givenTitrant, givenSampleMl };
    const QList<RunReport> runs = analyseRuns(file, options);
    const QString text = reportText("m.csv", runs[0]);
    const QByteArray object = reportJson("m.csv", runs[0]);
    // The fit takes the same inputs as the concentration.
    const double fitSample = givenSampleMl > 0 ? givenSampleMl : sampleMl;
    QCOMPARE(runs[0].fitInputs.sampleVolume,
        fitSample > 0 ? std::optional(fitSample) : std::optional<double>());
    QCOMPARE(runs[0].fitInputs.titrantMolPerL.has_value(), concentrationFrom > 0);
    if (concentrationFrom < 0) {
        QVERIFY(!runs[0].concentration);
    } else {
        const double titrant = givenTitrant > 0 ? givenTitrant : titrantMolPerL;
        QCOMPARE(runs[0].concentration,
            analyteConcentration(
                runs[0].analysis, ConcentrationInput { titrant, concentrationFrom }));
    }
    if (line.isEmpty()) {
        QVERIFY2(!text.contains(u"method data"), qPrintable(text));
        QVERIFY2(!object.contains("method_data"), object);
        return;
    }
    // Below the points line, the data the block named.
    QVERIFY2(text.section(u'\n', 2, 2) + u'\n' == line, qPrintable(text));
    QVERIFY2(object.contains("\"method_data\": " + json.toUtf8()), object);
    QVERIFY(!parsed(object).isEmpty());
}

// The reports are plain text and JSON, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
