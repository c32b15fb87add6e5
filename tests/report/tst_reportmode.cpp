// SPDX-License-Identifier: MIT
#include "gridmodel.h"
#include "keptinputs.h"
#include "savegridtofile.h"
#include "stepcurve.h"
#include "suiteexport.h"
#include "titrationcurves.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Finished
{
    // Stays -1 when the program timed out, failed to start or crashed, which keeps those cases
    // apart from the statuses 0, 1 and 2 the tests expect.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The settings of the runs: a folder of their own, never the machine's.
const QTemporaryDir& configHome()
{
    static const QTemporaryDir dir;
    return dir;
}

QSettings keptSettings()
{
    return QSettings(
        configHome().filePath(QStringLiteral("Vornak/titration-curve.conf")), QSettings::IniFormat);
}

// A folder of compiled locales of the test's own (LOCPATH), never the machine's.
const QTemporaryDir& localesHome()
{
    static const QTemporaryDir dir;
    return dir;
}

// titration-curve with the arguments, in a session without any display; in `locale` (compiled in
// localesHome) when one is named; in `folder` when one is named.
Finished runCurve(
    const QStringList& arguments, const QString& locale = QString(), const QString& folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome().path());
    if (!locale.isEmpty()) {
        environment.insert(QStringLiteral("LOCPATH"), localesHome().path());
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.remove(QStringLiteral("LANG"));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TITRATION_CURVE), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput(), process.readAllStandardError() };
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return from this helper only. A failed write is recorded as a failure,
    // but the calling test carries on. The file is opened without the Text flag, so line endings
    // reach the disk exactly as given, and it is closed on return, before the program reads it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The points as the operator types the volumes and the meter shows the pH, saved by the
// logger's own writer.
void saveAsLogger(const QList<Point>& points, const QString& path)
{
    GridModel grid(33, 12);
    // recordPoint() moves nextRow on with each point, so one variable has to serve the whole loop.
    // Recording starts below row 0.
    qint32 nextRow = 1;
    for (const Point& p : points)
        recordPoint(
            grid, nextRow, QByteArray::number(p.volume, 'f', 1), QByteArray::number(p.ph, 'f', 2));
    SaveGridToFile(grid, path);
}

// Rounds like saveAsLogger(), volume to 0.1 and pH to 0.01, so both files made from one list of
// points hold the same numbers.
QByteArray asCsv(const QList<Point>& points)
{
    QByteArray csv = "Volume (mL),pH\r\n";
    for (const Point& p : points)
        csv += QByteArray::number(p.volume, 'f', 1) + ',' + QByteArray::number(p.ph, 'f', 2)
            + "\r\n";
    return csv;
}

// The pH logged every second while the operator types the volume at each addition: the reading
// settles towards the new pH over readingsPerAddition rows without a volume.
QByteArray loggedBetweenAdditions(const QList<Point>& points, int readingsPerAddition)
{
    QByteArray out = "Time (s),pH,Volume (mL)\n";
    int time = 0;
    // Needs at least one point. Starting at the first point's own pH makes the readings after the
    // first addition flat.
    double ph = points.constFirst().ph;
    for (const Point& p : points) {
        // The row with the volume still shows the pH from before the addition. A reader that pairs
        // the volume with this pH gets a curve shifted by one addition.
        out += QByteArray::number(time++) + ',' + QByteArray::number(ph, 'f', 2) + ','
            + QByteArray::number(p.volume, 'f', 1) + '\n';
        for (int j = 0; j < readingsPerAddition; ++j) {
            // Each reading closes three quarters of the remaining gap. From pH 3 to 7 with three
            // readings the rows show 6.00, 6.75 and then 7.00, because the last one is set to the
            // point's exact pH.
            ph = p.ph + (ph - p.ph) / 4;
            const double shown = j + 1 == readingsPerAddition ? p.ph : ph;
            out += QByteArray::number(time++) + ',' + QByteArray::number(shown, 'f', 2) + ",\n";
        }
        // Drops the small gap the quartering leaves, so that the next addition starts from the
        // exact pH.
        ph = p.ph;
    }
    return out;
}

// A jump from pH 3 to 11 centred on 3 mL, with a row the meter's unit crept into.
const QByteArray kJumpCsv = "volume_mL;pH\n0;3\n1;3,1\n1,5;7.0 °C\n2;3,2\n3;7\n4;10,8\n5;10,9\n"
                            "6;11\n";

} // namespace

class TestReportMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chemistryCurvesWithoutDisplay();
    void textReport();
    void jsonLine();
    void curveFit();
    void withoutTheFit();
    void manyFilesInTheirOrder();
    void potentiometric_data();
    void potentiometric();
    void potentialBesideThePh();
    void exitStatus_data();
    void exitStatus();
    void runsOfADataLoggingSuite();
    void readingsLoggedBetweenAdditions();
    void concentration_data();
    void concentration();
    void volumesInLitres();
    void summaryOfReplicates_data();
    void summaryOfReplicates();
    void outputThatCannotBeWritten();
    void nameThatIsNotUtf8();
    void controlCharactersInNames();
    void pointsLeftOut_data();
    void pointsLeftOut();
    void doubtfulPointTakenIn_data();
    void doubtfulPointTakenIn();

private:
    // One directory for the whole test object, removed with it. Files stay from one test to the
    // next, so a name used again overwrites the earlier file, and missing.csv must not be created
    // by any test.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void TestReportMode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(configHome().isValid());
    writeFile(path("jump.csv"), kJumpCsv);
    writeFile(path("odd \"name\"\t.csv"), kJumpCsv);
    writeFile(path("empty.txt"), {});

    // A locale whose decimal separator is a comma, compiled for the runs that name it.
    QVERIFY(localesHome().isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
        { "-i", "de_DE", "-f", "UTF-8", localesHome().filePath(QStringLiteral("de_DE.UTF-8")) });
    QVERIFY2(localedef.waitForFinished(60000) && localedef.exitCode() == 0,
        "localedef could not compile de_DE.UTF-8: bash scripts/install-deps.sh test");
}

void TestReportMode::chemistryCurvesWithoutDisplay()
{
    const QList<Titration> titrations { strongAcid(), aceticAcid(), ammonia(), phosphoricAcid() };
    QStringList files;
    for (qsizetype i = 0; i < titrations.size(); ++i) {
        const QList<Point> points = recordTitration(titrations[i], unsigned(i));
        files << path(QStringLiteral("data%1.txt").arg(i))
              << path(QStringLiteral("table%1.csv").arg(i));
        saveAsLogger(points, files.at(files.size() - 2));
        writeFile(files.constLast(), asCsv(points));
    }

    const Finished run = runCurve(QStringList { "--report", "--json" } + files);
    QVERIFY2(run.status == 0, run.err);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), files.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Titration& titration = titrations[i / 2];
        QJsonParseError error;
        const QJsonObject result = QJsonDocument::fromJson(lines[i], &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, lines[i]);
        QCOMPARE(result["file"].toString(), files[i]);
        QCOMPARE(result["direction"].toString(), titration.baseAnalyte ? "falling" : "rising");

        const QJsonArray found = result["equivalence_points"].toArray();
        const QList<double> expected = equivalenceVolumes(titration);
        QVERIFY2(found.size() == expected.size(), lines[i]);
        for (qsizetype k = 0; k < expected.size(); ++k)
            QVERIFY2(std::abs(found[k]["volume"].toDouble() - expected[k]) <= 0.05, lines[i]);
        if (titration.pKa.constFirst() > 4) { // acetic acid and ammonia
            const double ph = result["half_equivalence"][0]["ph"].toDouble();
            QVERIFY2(std::abs(ph - titration.pKa.constFirst()) <= 0.05, lines[i]);
        }
    }
}

void TestReportMode::textReport()
{
    const Finished run = runCurve({ "--report", path("jump.csv"), path("empty.txt") });
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromUtf8(run.out),
        path("jump.csv")
            + "\n"
              "  points: 7, rising (acid titrated with base)\n"
              "  skipped row 4: pH '7.0 °C' is not a number\n"
              "  equivalence point 1: 3.000 mL, pH 7.0\n"
              "  Gran's plot needs at least 4 points before the jump (a weak acid or base) or "
              "after it (a strong one).\n"
              "  half-equivalence 1: 1.500 mL, pH 3.2\n"
              "  fit: The fit needs at least 8 points.\n"
              "\n"
            + path("empty.txt") + "\n  error: The file is empty\n");
}

void TestReportMode::jsonLine()
{
    const QString odd = path("odd \"name\"\t.csv");
    const Finished run = runCurve({ "--report", "--json", odd });
    QCOMPARE(run.status, 0);
    QByteArray escaped = odd.toUtf8();
    escaped.replace('"', "\\\"").replace('\t', "\\t");
    QCOMPARE(run.out,
        "{\"file\": \"" + escaped
            + "\", \"points\": 7, \"skipped_rows\": [4], \"rows_without_volume\": 0, "
              "\"left_out\": [], "
              "\"direction\": \"rising\", \"volume_unit\": \"mL\", \"doubtful\": [], "
              "\"equivalence_points\": [{\"volume\": 3.000, \"ph\": 7.0}], "
              "\"half_equivalence\": [{\"volume\": 1.500, \"ph\": 3.2}], "
              "\"gran_note\": \"Gran's plot needs at least 4 points before the jump (a weak acid "
              "or base) or after it (a strong one).\", "
              "\"fit_note\": \"The fit needs at least 8 points.\"}\n");
}

// Acetic acid in 0.5 mL steps: with the titrant and sample given, the fit's line gives its
// equivalence volume, pKa and the concentration; without them, what it assumed.
void TestReportMode::curveFit()
{
    const Titration titration = aceticAcid();
    const QString file = path("acetic-fit.csv");
    writeFile(file, asCsv(recordAt(titration, evenSteps(0, 30, 0.5), 0.01, 4)));

    const Finished told
        = runCurve({ "--report", "--json", "--titrant", "0.1", "--sample", "25", file });
    QVERIFY2(told.status == 0, told.err);
    const QJsonObject fit = QJsonDocument::fromJson(told.out).object()["fit"].toObject();
    QCOMPARE(fit["model"].toString(), "weak monoprotic acid");
    const QJsonObject volume = fit["equivalence_volumes"][0].toObject();
    const double equivalence = equivalenceVolumes(titration).constFirst();
    QVERIFY2(std::abs(volume["value"].toDouble() - equivalence) <= 0.05, told.out);
    QVERIFY(volume["ci95"][0].toDouble() < volume["value"].toDouble());
    QVERIFY(volume["ci95"][1].toDouble() > volume["value"].toDouble());
    QVERIFY2(std::abs(fit["pka"][0]["value"].toDouble() - 4.76) <= 0.03, told.out);
    QVERIFY2(
        std::abs(fit["concentration"].toDouble() - titration.analyteMolPerL) <= 0.001, told.out);
    QVERIFY(fit["rms_ph"].toDouble() > 0 && fit["rms_ph"].toDouble() < 0.012);
    QVERIFY(!fit.contains("assumed_sample"));

    const Finished text = runCurve({ "--report", "--titrant", "0.1", "--sample", "25", file });
    QVERIFY2(text.status == 0, text.err);
    const QRegularExpression line(QStringLiteral(
        "\n  fit: Veq 25\\.\\d\\d ± 0\\.\\d\\d mL, pKa 4\\.\\d\\d\\d? ± 0\\.\\d\\d\\d? \\(weak "
        "monoprotic acid, RMS 0\\.0\\d\\d pH\\)\n  fit concentration: 0\\.10\\d\\d mol/L\n"));
    QVERIFY2(QString::fromUtf8(text.out).contains(line), text.out);

    const Finished assumed = runCurve({ "--report", file });
    QVERIFY2(assumed.status == 0, assumed.err);
    QVERIFY2(assumed.out.contains("\n  fit assumes a sample of 30.00 mL (not given), as much as "
                                  "the titrant recorded: from half to twice that, the "
                                  "equivalence volumes move by up to "),
        assumed.out);
    QVERIFY2(assumed.out.contains("\n  fit titrant: 0.1"), assumed.out);
}

// --no-fit: the same results but the fit, which says why it is missing.
void TestReportMode::withoutTheFit()
{
    const QString file = path("acetic-no-fit.csv");
    writeFile(file, asCsv(recordAt(aceticAcid(), evenSteps(0, 30, 0.5), 0.01, 5)));
    const Finished fitted = runCurve({ "--report", "--json", file });
    const Finished bare = runCurve({ "--report", "--json", "--no-fit", file });
    QVERIFY2(fitted.status == 0 && bare.status == 0, fitted.err + bare.err);
    QJsonObject withFit = QJsonDocument::fromJson(fitted.out).object();
    QJsonObject without = QJsonDocument::fromJson(bare.out).object();
    QVERIFY2(withFit.contains("fit"), fitted.out);
    QCOMPARE(without["fit_note"].toString(), "not fitted (--no-fit)");
    withFit.remove("fit");
    without.remove("fit_note");
    QCOMPARE(without, withFit);

    const Finished text = runCurve({ "--report", "--no-fit", file });
    QVERIFY2(text.out.contains("\n  fit: not fitted (--no-fit)\n"), text.out);
}

// Files are fitted side by side in batches: each line still belongs to its file, in the order
// given, as when each file is reported alone; the batches' edges (every 64 files) included.
void TestReportMode::manyFilesInTheirOrder()
{
    const QList<Titration> titrations { aceticAcid(), ammonia(), strongAcid(), phosphoricAcid() };
    constexpr int kKinds = 6; // four titrations, a file that fails and one without a jump
    const auto contentOf = [&](int kind) -> std::optional<QByteArray> {
        if (kind < titrations.size())
            return asCsv(recordAt(titrations[kind], evenSteps(0, 35, 0.5), 0.01, unsigned(kind)));
        if (kind == kKinds - 1)
            return kJumpCsv;
        return std::nullopt; // missing
    };
    QList<QByteArray> alone;
    for (int kind = 0; kind < kKinds; ++kind) {
        const QString name = path(QStringLiteral("kind%1.csv").arg(kind));
        if (const std::optional<QByteArray> content = contentOf(kind))
            writeFile(name, *content);
        const Finished run = runCurve({ "--report", "--json", name });
        QVERIFY2(run.out.count('\n') == 1, run.out);
        alone.append(QJsonDocument::fromJson(run.out).toJson(QJsonDocument::Compact));
    }
    QStringList files;
    for (int i = 0; i < 140; ++i) {
        files.append(path(QStringLiteral("many%1.csv").arg(i, 3, 10, QLatin1Char('0'))));
        if (const std::optional<QByteArray> content = contentOf(i % kKinds))
            writeFile(files.constLast(), *content);
    }
    const Finished run = runCurve(QStringList { "--report", "--json" } + files);
    QCOMPARE(run.status, 1); // the missing files
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), files.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
        QCOMPARE(line["file"].toString(), files[i]);
        line["file"] = path(QStringLiteral("kind%1.csv").arg(i % kKinds));
        QCOMPARE(QJsonDocument(line).toJson(QJsonDocument::Compact), alone[i % kKinds]);
    }
}

void TestReportMode::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // the start of standard output

    QTest::newRow("a file that fails among good ones") << QStringList { "--report", "--json",
        "jump.csv", "missing.csv", "jump.csv" } << 1 << QByteArray("{\"file\": \"jump.csv\"");
    QTest::newRow("--report without a file") << QStringList { "--report" } << 2 << QByteArray();
    QTest::newRow("--summary without --report")
        << QStringList { "--summary", "jump.csv", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--no-fit without --report")
        << QStringList { "--no-fit", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--json without --report")
        << QStringList { "--json", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("unknown option")
        << QStringList { "--report", "--jsn", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("two files for the window")
        << QStringList { "jump.csv", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--titrant without --sample")
        << QStringList { "--report", "--titrant", "0.1", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--titrant that is not a number") << QStringList { "--report", "--titrant",
        "0.1 M", "--sample", "25", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--sample of zero")
        << QStringList { "--report", "--sample", "0", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--sample without its value")
        << QStringList { "--report", "jump.csv", "--sample" } << 2 << QByteArray();
    QTest::newRow("--sample for the window")
        << QStringList { "--sample", "25", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("options written with =")
        << QStringList { "--report", "--titrant=0,1", "--sample=10", "--ratio=1", "jump.csv" } << 0
        << QByteArray("jump.csv\n");
    QTest::newRow("--pdf without a file")
        << QStringList { "--pdf", "out.pdf" } << 2 << QByteArray();
    QTest::newRow("--pdf without its file's name")
        << QStringList { "jump.csv", "--pdf" } << 2 << QByteArray();
    QTest::newRow("--pdf of two files")
        << QStringList { "--pdf", "out.pdf", "jump.csv", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--pdf with --report")
        << QStringList { "--report", "--pdf=out.pdf", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--json with --pdf")
        << QStringList { "--json", "--pdf", "out.pdf", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--xlsx of two files")
        << QStringList { "--xlsx", "out.xlsx", "jump.csv", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--xlsx with --report")
        << QStringList { "--report", "--xlsx=out.xlsx", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--xlsx with --pdf") << QStringList { "--xlsx", "out.xlsx", "--pdf", "out.pdf",
        "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--xlsx without its file's name")
        << QStringList { "jump.csv", "--xlsx=" } << 2 << QByteArray();
    QTest::newRow("--name for the window")
        << QStringList { "--name", "Vinegar", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("--operator without its value")
        << QStringList { "--pdf", "out.pdf", "jump.csv", "--operator" } << 2 << QByteArray();
    QTest::newRow("help") << QStringList { "--help" } << 0 << QByteArray("Usage: titration-curve");
    QTest::newRow("version") << QStringList { "--version" } << 0
                             << QByteArray("titration-curve " TITRATION_VERSION "\n");
}

void TestReportMode::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const Finished run = runCurve(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.out.startsWith(out), run.out);
    if (status == 2)
        QVERIFY2(run.err.contains("Usage:"), run.err);
    if (status == 1) // every file is reported, the failed one with its error
        QCOMPARE(run.out.count('\n'), arguments.size() - 2);
}

void TestReportMode::runsOfADataLoggingSuite()
{
    const Titration diluted { "diluted acetic acid", 0.0802, 25, 0.1, { 4.76 }, false, 1 };
    const QList<Titration> titrations { aceticAcid(), strongAcid(), diluted };
    QList<QList<Point>> runs;
    for (qsizetype r = 0; r < titrations.size(); ++r)
        runs << recordTitration(titrations[r], unsigned(r));
    const QString file = path("suite.csv");
    writeFile(file, suiteExport(runs));

    const Finished json = runCurve({ "--report", "--json", file });
    QVERIFY2(json.status == 0, json.out + json.err);
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    QCOMPARE(lines.size(), titrations.size());
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QJsonObject result = QJsonDocument::fromJson(lines[r]).object();
        QCOMPARE(result["file"].toString(), file);
        QCOMPARE(result["run"].toString(), QStringLiteral("Run %1").arg(r + 1));
        const double volume = result["equivalence_points"][0]["volume"].toDouble();
        QVERIFY2(std::abs(volume - equivalenceVolumes(titrations[r])[0]) <= 0.05, lines[r]);
        QVERIFY2(result["equivalence_points"][0]["gran"]["r2"].toDouble() >= 0.99, lines[r]);
    }

    const Finished text = runCurve({ "--report", file });
    QCOMPARE(text.status, 0);
    const QString out = QString::fromUtf8(text.out);
    for (int r = 1; r <= 3; ++r)
        QVERIFY2(out.contains(QStringLiteral("%1: Run %2\n  points: ").arg(file).arg(r)), text.out);
    QVERIFY(
        out.indexOf("Run 1") < out.indexOf("Run 2") && out.indexOf("Run 2") < out.indexOf("Run 3"));
}

void TestReportMode::readingsLoggedBetweenAdditions()
{
    const QList<Point> points = recordTitration(aceticAcid(), 5);
    const int perAddition = 17;
    const QString file = path("logged.csv");
    writeFile(file, loggedBetweenAdditions(points, perAddition));
    // Each addition's last reading is its point; the others are counted, not listed.
    const int withoutVolume = int(points.size()) * (perAddition - 1);

    const Finished text = runCurve({ "--report", file });
    QVERIFY2(text.status == 0, text.out + text.err);
    QVERIFY2(
        text.out.contains("\n  " + QByteArray::number(withoutVolume) + " rows without a volume\n"),
        text.out);
    QVERIFY2(!text.out.contains("skipped"), text.out);

    const Finished json = runCurve({ "--report", "--json", file });
    const QJsonObject result = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(result["rows_without_volume"].toInt(), withoutVolume);
    QCOMPARE(result["points"].toInt(), points.size());
    const double volume = result["equivalence_points"][0]["volume"].toDouble();
    QVERIFY2(std::abs(volume - equivalenceVolumes(aceticAcid())[0]) <= 0.05, json.out);
}

void TestReportMode::potentiometric_data()
{
    QTest::addColumn<QByteArray>("header"); // of the volume and the potential, the separator
    QTest::addColumn<char>("separator");
    QTest::addColumn<Titration>("titration");

    QTest::newRow("Volume (mL),mV, acetic acid")
        << QByteArray("Volume (mL),mV") << ',' << aceticAcid();
    QTest::newRow("V;E (mV), strong acid") << QByteArray("V;E (mV)") << ';' << strongAcid();
    QTest::newRow("tab, U, ammonia with HCl") << QByteArray("Volume\tU") << '\t' << ammonia();
    QTest::newRow("Potential (mV), phosphoric acid")
        << QByteArray("Volume (mL),Potential (mV)") << ',' << phosphoricAcid();
}

// A titrator's export of volume and potential: the equivalence points in mV, the concentration
// from the first one, no half-equivalence, Gran's plot or fit.
void TestReportMode::potentiometric()
{
    QFETCH(QByteArray, header);
    QFETCH(char, separator);
    QFETCH(Titration, titration);
    QByteArray csv = header + '\n';
    for (const Point& p : recordPotentials(titration, 380, 0.6, 11))
        csv += QByteArray::number(p.volume, 'f', 1) + separator + QByteArray::number(p.ph, 'f', 1)
            + '\n';
    csv += "60" + QByteArray(1, separator) + "n/a\n"; // a reading the meter did not give
    const QString file = path("potentiometric.csv");
    writeFile(file, csv);
    const QStringList inputs { "--titrant", QString::number(titration.titrantMolPerL), "--sample",
        QString::number(titration.sampleMl) };

    const Finished json
        = runCurve(QStringList { "--report", "--json" } + inputs + QStringList { file });
    QVERIFY2(json.status == 0, json.out + json.err);
    const QJsonObject result = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(result["signal"].toString(), "mV");
    const QList<double> expected = equivalenceVolumes(titration);
    const QJsonArray marks = result["equivalence_points"].toArray();
    QCOMPARE(marks.size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k) {
        const QJsonObject mark = marks[k].toObject();
        QVERIFY2(std::abs(mark["volume"].toDouble() - expected[k]) <= 0.05, json.out);
        QVERIFY2(mark.contains("mv") && !mark.contains("ph") && !mark.contains("gran"), json.out);
    }
    QCOMPARE(result["half_equivalence"].toArray().size(), 0);
    QVERIFY2(std::abs(result["concentration"].toDouble() / titration.analyteMolPerL - 1) <= 0.005,
        json.out);
    QVERIFY2(
        !result.contains("fit") && result["fit_note"].toString().contains("pH readings"), json.out);
    QVERIFY2(result["gran_note"].toString().contains("potential"), json.out);

    const Finished text = runCurve(QStringList { "--report" } + inputs + QStringList { file });
    QVERIFY2(text.status == 0, text.out + text.err);
    QVERIFY2(text.out.contains(", potential (mV) "), text.out);
    const QRegularExpression line("\n  equivalence point 1: \\d+\\.\\d+ mL, -?\\d+\\.\\d mV\n");
    QVERIFY2(QString::fromUtf8(text.out).contains(line), text.out);
    QVERIFY2(!text.out.contains("half-equivalence 1") && !text.out.contains(", pH "), text.out);
    QVERIFY2(text.out.contains(": mV 'n/a' is not a number\n"), text.out);
}

// With a pH column beside the potential, the pH is the reading, as without it.
void TestReportMode::potentialBesideThePh()
{
    QByteArray csv = "Volume (mL),mV,pH\n";
    for (const Point& p : recordTitration(aceticAcid(), 3))
        csv += QByteArray::number(p.volume, 'f', 1) + ','
            + QByteArray::number(400 - kNernstMvPerPh * p.ph, 'f', 1) + ','
            + QByteArray::number(p.ph, 'f', 2) + '\n';
    const QString file = path("both.csv");
    writeFile(file, csv);
    const Finished json = runCurve({ "--report", "--json", file });
    QVERIFY2(json.status == 0, json.out + json.err);
    const QJsonObject result = QJsonDocument::fromJson(json.out).object();
    QVERIFY2(!result.contains("signal"), json.out);
    QVERIFY2(result["equivalence_points"][0].toObject().contains("ph"), json.out);
    QCOMPARE(result["half_equivalence"].toArray().size(), 1);
}

void TestReportMode::concentration_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("locale"); // empty: the session's
    QTest::addColumn<double>("expected"); // mol/L

    const Titration acetic = aceticAcid();
    const QString german = QStringLiteral("de_DE.UTF-8");
    QTest::newRow("titrant and sample") << QStringList { "--titrant", "0.1", "--sample", "25" }
                                        << QString() << acetic.analyteMolPerL;
    QTest::newRow("two titrant per analyte") << QStringList { "--titrant", "0.1", "--sample", "25",
        "--ratio", "2" } << QString() << acetic.analyteMolPerL / 2;
    QTest::newRow("half the sample, decimal comma") << QStringList { "--sample", "12,5",
        "--titrant", "0,1" } << QString() << 2 * acetic.analyteMolPerL;
    QTest::newRow("titrant with an exponent") << QStringList { "--titrant", "1e-1", "--sample",
        "2.5E1" } << QString() << acetic.analyteMolPerL;
    QTest::newRow("decimal commas in a decimal-comma locale") << QStringList { "--sample", "12,5",
        "--titrant", "0,1" } << german << 2 * acetic.analyteMolPerL;
    QTest::newRow("decimal points in a decimal-comma locale") << QStringList { "--sample", "12.5",
        "--titrant", "0.1" } << german << 2 * acetic.analyteMolPerL;
    QTest::newRow("an exponent with a decimal comma") << QStringList { "--titrant", "2,5e-2",
        "--sample", "25" } << german << acetic.analyteMolPerL / 4;
    QTest::newRow("an exponent with a decimal point") << QStringList { "--titrant", "2.5e-2",
        "--sample", "25" } << german << acetic.analyteMolPerL / 4;
}

void TestReportMode::concentration()
{
    QFETCH(QStringList, options);
    QFETCH(QString, locale);
    QFETCH(double, expected);
    const QString file = path("acetic.csv");
    writeFile(file, asCsv(recordTitration(aceticAcid(), 6)));

    const Finished json
        = runCurve(QStringList { "--report", "--json" } + options + QStringList { file }, locale);
    QVERIFY2(json.status == 0, json.err);
    const double found = QJsonDocument::fromJson(json.out).object()["concentration"].toDouble();
    QVERIFY2(std::abs(found - expected) <= expected * 0.005, json.out);

    const Finished text
        = runCurve(QStringList { "--report" } + options + QStringList { file }, locale);
    // Four significant figures: "0.1013", "0.05065".
    const QRegularExpression line("\n  concentration: (0\\.0*[1-9]\\d{3}) mol/L\n");
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(text.out));
    QVERIFY2(match.hasMatch(), text.out);
    QVERIFY2(std::abs(match.captured(1).toDouble() - expected) <= expected * 0.005, text.out);
}

void TestReportMode::volumesInLitres()
{
    // A spreadsheet's table in litres, typed to 0.1 mL: "0.0253".
    QByteArray csv = "Volume (L);pH\r\n";
    for (const Point& p : recordTitration(aceticAcid(), 7))
        csv += QByteArray::number(p.volume / 1000, 'f', 4) + ';' + QByteArray::number(p.ph, 'f', 2)
            + "\r\n";
    const QString file = path("litres.csv");
    writeFile(file, csv);
    const double equivalence = equivalenceVolumes(aceticAcid())[0] / 1000;

    const Finished json = runCurve({ "--report", "--json", file });
    QVERIFY2(json.status == 0, json.out + json.err);
    const QRegularExpression volume("\"equivalence_points\": \\[\\{\"volume\": (0\\.025\\d\\d),");
    const QRegularExpressionMatch match = volume.match(QString::fromUtf8(json.out));
    QVERIFY2(match.hasMatch(), json.out);
    QVERIFY2(std::abs(match.captured(1).toDouble() - equivalence) <= 0.00005, json.out);

    const Finished text = runCurve({ "--report", file });
    QVERIFY2(QRegularExpression("\n  equivalence point 1: 0\\.025\\d\\d ")
                 .match(QString::fromUtf8(text.out))
                 .hasMatch(),
        text.out);
}

void TestReportMode::summaryOfReplicates_data()
{
    QTest::addColumn<QStringList>("format");
    // What --summary adds, %1 the file without a jump, %2 the suite, %3 the file in litres.
    QTest::addColumn<QString>("summary");

    QTest::newRow("text") << QStringList {}
                          << "\nsummary of 4 runs\n"
                             "  first equivalence volume: count 3, mean 25.00 mL, SD 0.10 mL, RSD "
                             "0.40 %\n"
                             "  concentration: count 3, mean 0.1000 mol/L, SD 0.00040 mol/L, RSD "
                             "0.40 %\n"
                             "  %2: Run 1: 24.90 mL, 0.09960 mol/L\n"
                             "  %2: Run 2: 25.10 mL, 0.1004 mol/L\n"
                             "  %3: 25.00 mL, 0.1000 mol/L\n"
                             "  left out, without an equivalence point: %1\n"
                             "  1 file could not be analysed\n";
    QTest::newRow("json") << QStringList { "--json" }
                          << "{\"summary\": {\"runs\": 4, \"files_failed\": 1, "
                             "\"without_equivalence\": [{\"file\": \"%1\"}], \"outliers\": [], "
                             "\"equivalence_volume\": {\"unit\": \"mL\", \"count\": 3, "
                             "\"mean\": 25.00, \"sd\": 0.10, \"rsd_percent\": 0.40}, "
                             "\"concentration\": {\"unit\": \"mol/L\", \"count\": 3, "
                             "\"mean\": 0.1000, \"sd\": 0.00040, \"rsd_percent\": 0.40}}}\n";
}

// Two runs of a suite's file (24.9 and 25.1 mL), a file in litres (25.0 mL), a run without a
// jump and a file that is missing: the runs compared in millilitres after the lines of the
// files, which stay as they were, and the exit status with them.
void TestReportMode::summaryOfReplicates()
{
    QFETCH(QStringList, format);
    QFETCH(QString, summary);
    const QString suite = path("replicates.csv");
    writeFile(suite, suiteExport({ stepCurve(24.9), stepCurve(25.1) }));
    QByteArray litres = "Volume (L),pH\n";
    for (const Point& p : stepCurve(25.0))
        litres
            += QByteArray::number(p.volume / 1000, 'f', 4) + ',' + QByteArray::number(p.ph) + '\n';
    writeFile(path("replicate-litres.csv"), litres);
    QByteArray flat = "volume_mL,pH\n";
    for (int v = 0; v <= 10; ++v)
        flat += QByteArray::number(v) + ",7.00\n";
    writeFile(path("flat.csv"), flat);

    const QStringList arguments = QStringList { "--report" } + format
        + QStringList { "--titrant", "0.1", "--sample", "25", suite, path("replicate-litres.csv"),
              path("flat.csv"), path("missing.csv") };
    const Finished without = runCurve(arguments);
    const Finished with = runCurve(QStringList { "--summary" } + arguments);
    QCOMPARE(without.status, 1);
    QCOMPARE(with.status, without.status);
    QVERIFY2(with.out.startsWith(without.out), with.out);
    QCOMPARE(QString::fromUtf8(with.out.mid(without.out.size())),
        summary.arg(path("flat.csv"), path("replicates.csv"), path("replicate-litres.csv")));
}

void TestReportMode::outputThatCannotBeWritten()
{
    // Writes to /dev/full fail as on a full disk. Not every system has the device.
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full");
    for (const char* format : { "--report", "--json" }) {
        QProcess process;
        // The redirection is why runCurve() is not used here. Standard error is still captured for
        // the message.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        QStringList arguments { "--report" };
        // Compares the characters; == on the two const char* would compare addresses.
        if (std::string_view(format) == "--json")
            arguments << "--json";
        process.start(QStringLiteral(TITRATION_CURVE), arguments << path("jump.csv"));
        QVERIFY(process.waitForFinished(30000));
        // Checked before the exit code, which says nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(process.readAllStandardError().contains("cannot write the report"), format);
    }
}

void TestReportMode::nameThatIsNotUtf8()
{
    // "été.csv" saved in Latin-1: not valid UTF-8 in the C.UTF-8 locale the tests run in.
    const QByteArray name = QFile::encodeName(m_dir.path()) + "/\xe9t\xe9.csv";
    // Created with the system call because the name has to reach the system as these exact bytes,
    // which a QString decoded from UTF-8 could not hold.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, kJumpCsv.constData(), size_t(kJumpCsv.size())), kJumpCsv.size());
    ::close(fd);

    // The name goes to the program as the bytes the system has, through a shell.
    for (const QString& format : { QStringLiteral("--report"), QStringLiteral("--json") }) {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        // The shell receives the program as $0 and the format as $1. $1 is left unquoted so that
        // an empty one disappears instead of being passed as an empty argument. printf turns the
        // octal 351 into the byte E9, and exec makes the program's exit status that of the
        // process.
        process.start(QStringLiteral("/bin/sh"),
            { "-c", "exec \"$0\" --report $1 \"$(printf '\\351t\\351.csv')\"",
                QStringLiteral(TITRATION_CURVE), format == "--json" ? format : QString() });
        QVERIFY(process.waitForFinished(30000));
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == 0, out + process.readAllStandardError());
        if (format == "--json") {
            const QJsonObject result = QJsonDocument::fromJson(out).object();
            // JSON text has to be valid Unicode, so each undecodable byte becomes U+FFFD, while
            // the text report below shows the byte's value.
            QCOMPARE(result["file"].toString(), "\uFFFDt\uFFFD.csv");
            QCOMPARE(result["points"].toInt(), 7);
        } else {
            QVERIFY2(out.startsWith("\\xE9t\\xE9.csv\n  points: 7"), out);
        }
    }
}

void TestReportMode::controlCharactersInNames()
{
    const QString file = path("red\x1b[31m\x07.csv");
    writeFile(file, kJumpCsv);
    const Finished text = runCurve({ "--report", file, path("gone\x1b[2J.csv") });
    QCOMPARE(text.status, 1);
    QVERIFY2(!text.out.contains('\x1b') && !text.out.contains('\x07'), text.out);
    QVERIFY2(text.out.contains("red\\x1B[31m\\x07.csv\n  points: 7"), text.out);
    QVERIFY2(text.out.contains("gone\\x1B[2J.csv\n  error: "), text.out);

    const Finished json = runCurve({ "--report", "--json", file });
    QVERIFY2(!json.out.contains('\x1b'), json.out);
    QCOMPARE(QJsonDocument::fromJson(json.out).object()["file"].toString(), file);
}

// The window kept row 4 of typo.csv (a reading the operator doubted) left out, and rows of next.csv
// when it held another titration. Every mode leaves out the same and says which.
void TestReportMode::pointsLeftOut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // a part of standard output
    QTest::addColumn<QByteArray>("err"); // a part of standard error

    QTest::newRow("kept, in text")
        << QStringList { "--report", "typo.csv" } << 0
        << QByteArray("  left out: row 4 (22 mL, pH 2.05)\n  equivalence "
                      "point 1: 25.00 mL, pH 7.00\n")
        << QByteArray();
    const QByteArray keptRow4 = "\"left_out\": [{\"row\": 4, \"volume\": 22, \"ph\": 2.05, "
                                "\"why\": \"left out in the window\"}]";
    // Names with a folder in them are given relative to the files' folder, the report's own.
    for (const char* name : { "typo.csv", "./typo.csv", "sub/../typo.csv" }) {
        QTest::addRow("kept, in JSON, as %s", name)
            << QStringList { "--report", "--json", name } << 0 << keptRow4 << QByteArray();
    }
    QTest::newRow("--no-kept") << QStringList { "--report", "--json", "--no-kept", "typo.csv" } << 0
                               << QByteArray("\"left_out\": []") << QByteArray();
    QTest::newRow("--exclude besides the kept ones")
        << QStringList { "--report", "--json", "--exclude", "2,4", "typo.csv" } << 0
        << QByteArray("\"left_out\": [{\"row\": 2, \"volume\": 10, \"ph\": 2.00, \"why\": "
                      "\"left out with --exclude\"}, {\"row\": 4, \"volume\": 22, \"ph\": 2.05, "
                      "\"why\": \"left out with --exclude\"}]")
        << QByteArray();
    QTest::newRow("another titration at the kept path")
        << QStringList { "--report", "--json", "next.csv" } << 0 << QByteArray("\"left_out\": []")
        << QByteArray();
    const QByteArray markedRow4 = "\"left_out\": [{\"row\": 4, \"volume\": 22, \"ph\": 2.05, "
                                  "\"why\": \"marked excluded in the file\"}]";
    QTest::newRow("marked excluded in the file, in JSON")
        << QStringList { "--report", "--json", "marked.csv" } << 0 << markedRow4 << QByteArray();
    QTest::newRow("marked excluded in the file, in text")
        << QStringList { "--report", "marked.csv" } << 0
        << QByteArray("  left out: row 4 (22 mL, pH 2.05)\n") << QByteArray();
    QTest::newRow("marked excluded in the file, --no-kept") << QStringList { "--report", "--json",
        "--no-kept", "marked.csv" } << 0 << markedRow4 << QByteArray();
    QTest::newRow("what the window kept in place of the file's marks")
        << QStringList { "--report", "--json", "marked-kept.csv" } << 0
        << QByteArray("\"left_out\": [{\"row\": 2, \"volume\": 10, \"ph\": 2.00, \"why\": "
                      "\"left out in the window\"}]")
        << QByteArray();
    QTest::newRow("--exclude of a row the file lacks")
        << QStringList { "--report", "--exclude=40", "typo.csv" } << 1
        << QByteArray("error: --exclude 40: the file has 11 points") << QByteArray();
    QTest::newRow("--exclude without rows") << QStringList { "--report", "--exclude", "x",
        "typo.csv" } << 2 << QByteArray() << QByteArray("--exclude needs rows from 1");
    QTest::newRow("--exclude for the window")
        << QStringList { "--exclude", "4", "typo.csv" } << 2 << QByteArray()
        << QByteArray("--exclude and --no-kept need --report or --pdf");
}

void TestReportMode::pointsLeftOut()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const QByteArray typo = "volume_mL,pH\n0,2.00\n10,2.00\n20,2.00\n22,2.05\n24,2.00\n"
                            "24.9,2.00\n25.1,12.00\n26,12.00\n30,12.00\n40,12.00\n50,12.00\n";
    writeFile(path("typo.csv"), typo);
    writeFile(path("next.csv"), kJumpCsv);
    // The window's CSV export of typo.csv with row 4 left out.
    QByteArray marked;
    for (const QByteArray& line : typo.split('\n')) {
        if (!line.isEmpty())
            marked += line
                + (line.startsWith("volume")     ? ",excluded\n"
                        : line.startsWith("22,") ? ",yes\n"
                                                 : ",\n");
    }
    writeFile(path("marked.csv"), marked);
    writeFile(path("marked-kept.csv"), marked);
    {
        QSettings settings = keptSettings();
        FileInputs inputs;
        inputs.excludedRows = { 4 };
        saveKeptInputs(
            settings, path("typo.csv"), pointsOfRuns(parsePointsFile(typo).runs), inputs);
        // Opened in the window, row 4 taken back and row 2 left out.
        inputs.excludedRows = { 2 };
        saveKeptInputs(
            settings, path("marked-kept.csv"), pointsOfRuns(parsePointsFile(marked).runs), inputs);
        // Anna's points were at next.csv when row 2 was left out.
        saveKeptInputs(settings, path("next.csv"),
            { { { 0, 1 }, { 1, 1.2 }, { 2, 1.4 }, { 3, 5 }, { 4, 12 } } }, inputs);
    }
    QVERIFY(QDir(path(QString())).mkpath(QStringLiteral("sub")));
    for (QString& argument : arguments) {
        if (argument.endsWith(u".csv") && !argument.contains(u'/'))
            argument = path(argument);
    }
    const Finished run = runCurve(arguments, QString(), path(QString()));
    QCOMPARE(run.status, status);
    QVERIFY2(run.out.contains(out), run.out.constData());
    QVERIFY2(run.err.contains(err), run.err.constData());
}

// The class's acetic acid with row 16's volume typed 2.45 for 24.5: a doubtful point, which the
// window kept as taken in (Use) for class.csv; moved.csv is the same record with a point inserted
// before it since. --report and --pdf use it, and name it nowhere as left out.
void TestReportMode::doubtfulPointTakenIn_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("present"); // a part of standard output, or of the PDF's text
    QTest::addColumn<QByteArray>("absent");

    const QByteArray none = "\"left_out\": [], \"direction\": \"rising\", \"volume_unit\": \"mL\", "
                            "\"doubtful\": []";
    QTest::newRow("in text") << QStringList { "--report", "class.csv" }
                             << QByteArray("equivalence point 1: ") << QByteArray("left out");
    QTest::newRow("in JSON") << QStringList { "--report", "--json", "class.csv" } << none
                             << QByteArray("row\": 16");
    QTest::newRow("the point moved since")
        << QStringList { "--report", "--json", "moved.csv" } << none << QByteArray("row\": 17");
    QTest::newRow("--no-kept: left out as doubtful")
        << QStringList { "--report", "--json", "--no-kept", "class.csv" }
        << QByteArray("\"doubtful\": [{\"row\": 16, \"volume\": 2.45, \"ph\": 6.45, \"why\": "
                      "\"volume out of order\"}]")
        << QByteArray();
    QTest::newRow("--exclude of the row taken in")
        << QStringList { "--report", "--json", "--exclude", "16", "class.csv" }
        << QByteArray("\"left_out\": [{\"row\": 16, \"volume\": 2.45, \"ph\": 6.45, \"why\": "
                      "\"left out with --exclude\"}]")
        << QByteArray("\"why\": \"volume out of order\"");
    QTest::newRow("the lab report") << QStringList { "--pdf", "class.pdf", "class.csv" }
                                    << QByteArray("Equivalence") << QByteArray("out of order");
    QTest::newRow("the lab report, --no-kept")
        << QStringList { "--pdf", "class.pdf", "--no-kept", "class.csv" }
        << QByteArray("volume out of order") << QByteArray();
}

void TestReportMode::doubtfulPointTakenIn()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, present);
    QFETCH(QByteArray, absent);
    // The volumes as typed, the pH as the meter shows it.
    QList<QByteArray> rows;
    for (const double v : classVolumes())
        rows.append(QByteArray::number(v) + ','
            + QByteArray::number(phAfter(classAceticAcid(), v), 'f', 2));
    rows[15] = "2.45," + rows[15].split(',').at(1);
    const QByteArray csv = "Volume (mL),pH\n" + rows.join('\n') + '\n';
    writeFile(path("class.csv"), csv);
    rows.insert(3, "3," + QByteArray::number(phAfter(classAceticAcid(), 3), 'f', 2));
    writeFile(path("moved.csv"), "Volume (mL),pH\n" + rows.join('\n') + '\n');
    {
        QSettings settings = keptSettings();
        FileInputs inputs;
        inputs.includedRows = { { 0, { 16 } } };
        for (const QString& name : { QStringLiteral("class.csv"), QStringLiteral("moved.csv") })
            saveKeptInputs(settings, path(name), pointsOfRuns(parsePointsFile(csv).runs), inputs);
    }
    for (QString& argument : arguments) {
        if (argument.endsWith(u".csv") || argument.endsWith(u".pdf"))
            argument = path(argument);
    }
    Finished run = runCurve(arguments);
    QCOMPARE(run.status, 0);
    if (arguments.constFirst() == u"--pdf") {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), { path("class.pdf"), QStringLiteral("-") });
        QVERIFY(text.waitForFinished(30000));
        run.out = text.readAllStandardOutput();
    }
    QVERIFY2(run.out.contains(present), run.out.constData());
    QVERIFY2(absent.isEmpty() || !run.out.contains(absent), run.out.constData());
}

// Starts a QCoreApplication, so the tests themselves need no display either.
QTEST_GUILESS_MAIN(TestReportMode)
#include "tst_reportmode.moc"
