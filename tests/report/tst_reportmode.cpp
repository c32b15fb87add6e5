// SPDX-License-Identifier: MIT
#include "gridmodel.h"
#include "savegridtofile.h"
#include "titrationcurves.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// titration-curve with the arguments, in a session without any display.
Run runCurve(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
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
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The points as the operator types the volumes and the meter shows the pH, saved by the
// logger's own writer.
void saveAsLogger(const QList<Point>& points, const QString& path)
{
    GridModel grid(33, 12);
    qint32 nextRow = 1;
    for (const Point& p : points)
        recordPoint(
            grid, nextRow, QByteArray::number(p.volume, 'f', 1), QByteArray::number(p.ph, 'f', 2));
    SaveGridToFile(grid, path);
}

QByteArray asCsv(const QList<Point>& points)
{
    QByteArray csv = "Volume (mL),pH\r\n";
    for (const Point& p : points)
        csv += QByteArray::number(p.volume, 'f', 1) + ',' + QByteArray::number(p.ph, 'f', 2)
            + "\r\n";
    return csv;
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
    void exitStatus_data();
    void exitStatus();

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void TestReportMode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(path("jump.csv"), kJumpCsv);
    writeFile(path("odd \"name\"\t.csv"), kJumpCsv);
    writeFile(path("empty.txt"), {});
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

    const Run run = runCurve(QStringList { "--report", "--json" } + files);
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
    const Run run = runCurve({ "--report", path("jump.csv"), path("empty.txt") });
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromUtf8(run.out),
        path("jump.csv")
            + "\n"
              "  points: 7, rising (acid titrated with base)\n"
              "  skipped row 4: pH '7.0 °C' is not a number\n"
              "  equivalence point 1: 3.00 mL, pH 7.00\n"
              "  half-equivalence 1: 1.50 mL, pH 3.15\n"
              "\n"
            + path("empty.txt") + "\n  error: The file is empty\n");
}

void TestReportMode::jsonLine()
{
    const QString odd = path("odd \"name\"\t.csv");
    const Run run = runCurve({ "--report", "--json", odd });
    QCOMPARE(run.status, 0);
    QByteArray escaped = odd.toUtf8();
    escaped.replace('"', "\\\"").replace('\t', "\\t");
    QCOMPARE(run.out,
        "{\"file\": \"" + escaped
            + "\", \"points\": 7, \"skipped_rows\": [4], \"direction\": \"rising\", "
              "\"equivalence_points\": [{\"volume\": 3.0, \"ph\": 7.0}], "
              "\"half_equivalence\": [{\"volume\": 1.5, \"ph\": 3.15}]}\n");
}

void TestReportMode::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // the start of standard output

    QTest::newRow("a file that fails among good ones") << QStringList { "--report", "--json",
        "jump.csv", "missing.csv", "jump.csv" } << 1 << QByteArray("{\"file\": \"jump.csv\"");
    QTest::newRow("--report without a file") << QStringList { "--report" } << 2 << QByteArray();
    QTest::newRow("--json without --report")
        << QStringList { "--json", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("unknown option")
        << QStringList { "--report", "--jsn", "jump.csv" } << 2 << QByteArray();
    QTest::newRow("two files for the window")
        << QStringList { "jump.csv", "jump.csv" } << 2 << QByteArray();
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
    const Run run = runCurve(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.out.startsWith(out), run.out);
    if (status == 2)
        QVERIFY2(run.err.contains("Usage:"), run.err);
    if (status == 1) // every file is reported, the failed one with its error
        QCOMPARE(run.out.count('\n'), arguments.size() - 2);
}

QTEST_GUILESS_MAIN(TestReportMode)
#include "tst_reportmode.moc"
