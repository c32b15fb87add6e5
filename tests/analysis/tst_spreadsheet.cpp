// SPDX-License-Identifier: MIT
#include "pointsfile.h"
#include "spreadsheetfiles.h"
#include "titrationcurves.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

Rows titrationRows(const QStringList& header)
{
    Rows rows { header };
    for (const Point& p : recordTitration(aceticAcid(), 7))
        rows.append({ QString::number(p.volume, 'f', 2), QString::number(p.ph, 'f', 2) });
    return rows;
}

void comparePoints(const PointsFile& actual, const PointsFile& expected)
{
    QCOMPARE(actual.runs.size(), expected.runs.size());
    for (qsizetype r = 0; r < actual.runs.size(); ++r) {
        const PointTable& a = actual.runs[r].table;
        const PointTable& e = expected.runs[r].table;
        QCOMPARE(actual.runs[r].name, expected.runs[r].name);
        QCOMPARE(a.points, e.points);
        QCOMPARE(a.decimals, e.decimals);
        QCOMPARE(a.volumeDecimals, e.volumeDecimals);
        QCOMPARE(a.phDecimals, e.phDecimals);
        QCOMPARE(a.volumeUnit.text, e.volumeUnit.text);
        QCOMPARE(a.skipped, e.skipped);
        QCOMPARE(a.rowsWithoutVolume, e.rowsWithoutVolume);
    }
}

PointsFile readBook(const QString& kind, const QJsonObject& book)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.") + kind);
    if (!writeSpreadsheet(kind, path, book))
        return {};
    return readPointsFile(path);
}

} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A sheet gives the points, digits, unit, runs and skipped rows of the same table as CSV.
    void sameAsCsv_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Rows>("rows");
        Rows units { { QStringLiteral("Volume"), QStringLiteral("pH") },
            { QStringLiteral("L"), QString() } };
        for (const Point& p : recordTitration(strongAcid(), 3))
            units.append({ QString::number(p.volume / 1000, 'f', 5), QString::number(p.ph) });
        Rows sideBySide { { QStringLiteral("Run 1: Volume (mL)"), QStringLiteral("Run 1: pH"),
            QStringLiteral("Run 2: Volume (mL)"), QStringLiteral("Run 2: pH") } };
        const QList<Point> first = recordTitration(aceticAcid(), 1);
        const QList<Point> second = recordTitration(aceticAcid(), 2);
        for (qsizetype i = 0; i < first.size(); ++i) {
            sideBySide.append(
                { QString::number(first[i].volume, 'f', 1), QString::number(first[i].ph, 'f', 2),
                    i < 20 ? QString::number(second[i].volume, 'f', 1) : QString(),
                    i < 20 ? QString::number(second[i].ph, 'f', 2) : QString() });
        }
        Rows skipped = titrationRows({ QStringLiteral("Time (s)"), QStringLiteral("Volume (mL)"),
            QStringLiteral("pH"), QStringLiteral("Temperature (°C)") });
        for (qsizetype i = 1; i < skipped.size(); ++i)
            skipped[i] = QStringList { QString::number(i * 10) } + skipped[i]
                + QStringList { QStringLiteral("21.5") };
        skipped[5][2] = QStringLiteral("n/a");
        Rows noHeader = titrationRows({});
        noHeader.removeFirst();

        for (const char* kind : { "xlsx", "ods" }) {
            const auto row = [&](const char* name, const Rows& rows) {
                QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind) << rows;
            };
            row("one run", titrationRows({ QStringLiteral("Volume (mL)"), QStringLiteral("pH") }));
            row("units line in litres", units);
            row("runs side by side", sideBySide);
            row("other columns and a skipped row", skipped);
            row("no header", noHeader);
        }
    }
    void sameAsCsv()
    {
        QFETCH(QString, kind);
        QFETCH(Rows, rows);
        const PointsFile expected = parsePointsFile(csvOf(rows));
        const PointsFile actual = readBook(kind, oneSheet(sheetRows(rows)));
        QCOMPARE(actual.format, PointsFileFormat::Spreadsheet);
        comparePoints(actual, expected);
    }

    // Cells as their numbers: a formula's cached value; a date is no number.
    void cellValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
        QTest::newRow("ods") << QStringLiteral("ods");
    }
    void cellValues()
    {
        QFETCH(QString, kind);
        const QJsonObject formula { { QStringLiteral("formula"), QStringLiteral("B2+0.5") },
            { QStringLiteral("cached"), 4.75 } };
        const QJsonObject date { { QStringLiteral("date"),
            QStringLiteral("2024-03-05T10:00:00") } };
        const QJsonArray rows {
            QJsonArray { QStringLiteral("Volume (mL)"), QStringLiteral("pH") },
            QJsonArray { 0, 4.25 },
            QJsonArray { 1, formula },
            QJsonArray { date, 5.5 },
            QJsonArray { 3, 6 },
        };
        const PointsFile file = readBook(kind, oneSheet(rows));
        QCOMPARE(file.runs.size(), 1);
        const PointTable& table = file.runs[0].table;
        QCOMPARE(table.points, (QList<Point> { { 0, 4.25 }, { 1, 4.75 }, { 3, 6 } }));
        QCOMPARE(table.skipped.size(), 1);
        QCOMPARE(table.skipped[0].row, 4); // the sheet's own row number
        QVERIFY2(table.skipped[0].reason.contains(QStringLiteral("2024-03-05")),
            qPrintable(table.skipped[0].reason));
        QVERIFY2(table.skipped[0].reason.contains(QStringLiteral("not a number")),
            qPrintable(table.skipped[0].reason));
    }

    // One run per sheet that holds a titration; a sheet of notes is passed over.
    void sheets()
    {
        const auto sheet = [](const QString& name, const QJsonArray& rows) {
            return QJsonObject { { QStringLiteral("name"), name },
                { QStringLiteral("rows"), rows } };
        };
        const QJsonArray notes { QJsonArray { QStringLiteral("Titration of vinegar") },
            QJsonArray { QStringLiteral("Group 3B") } };
        const Rows data = titrationRows({ QStringLiteral("Volume (mL)"), QStringLiteral("pH") });
        for (const char* kind : { "xlsx", "ods" }) {
            const PointsFile single = readBook(QString::fromLatin1(kind),
                QJsonObject { { QStringLiteral("sheets"),
                    QJsonArray { sheet(QStringLiteral("Notes"), notes),
                        sheet(QStringLiteral("Data"), sheetRows(data)) } } });
            comparePoints(single, parsePointsFile(csvOf(data)));

            Rows shorter = data.mid(0, 15);
            const PointsFile two = readBook(QString::fromLatin1(kind),
                QJsonObject { { QStringLiteral("sheets"),
                    QJsonArray { sheet(QStringLiteral("Anna"), sheetRows(data)),
                        sheet(QStringLiteral("Notes"), notes),
                        sheet(QStringLiteral("Ben"), sheetRows(shorter)) } } });
            QCOMPARE(two.runs.size(), 2);
            QCOMPARE(two.runs[0].name, QStringLiteral("Anna"));
            QCOMPARE(two.runs[1].name, QStringLiteral("Ben"));
            QCOMPARE(two.runs[1].table.points.size(), 14);
        }
    }

    // Files that cannot be read as a titration are refused with the reason and the fix.
    void refused_data()
    {
        QTest::addColumn<QString>("program"); // writes the file named by sys.argv[1]
        QTest::addColumn<QString>("message");
        const QString compound = QStringLiteral(
            "import sys; open(sys.argv[1], 'wb').write(b'\\xd0\\xcf\\x11\\xe0\\xa1\\xb1\\x1a\\xe1'"
            " + b'\\0' * 600 + %1 + b'\\0' * 600)");
        QTest::newRow("legacy .xls") << compound.arg(QStringLiteral("b'Workbook'"))
                                     << QStringLiteral("legacy Excel workbook (.xls), which this "
                                                       "program does not read: save it as .xlsx "
                                                       "or CSV");
        QTest::newRow("password-protected .xlsx")
            << compound.arg(QStringLiteral("'EncryptedPackage'.encode('utf-16-le')"))
            << QStringLiteral("protected by a password");
        const QString writer = QStringLiteral(TITRATION_SPREADSHEET_WRITER);
        const QString xlsx = QStringLiteral(
            "import io, subprocess, sys, zipfile\n"
            "book = subprocess.run([sys.executable, '%1', 'xlsx', '/dev/stdout'], check=True,"
            " capture_output=True, input=b'{\"sheets\": [{\"name\": \"S\", \"rows\": "
            "[[\"Volume\", \"pH\"], [1, 2], [2, 3]]}]}').stdout\n")
                                 .arg(writer);
        QTest::newRow("zip bomb") << xlsx
                + QStringLiteral(
                    "source = zipfile.ZipFile(io.BytesIO(book))\n"
                    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
                    "    for item in source.infolist():\n"
                    "        data = source.read(item.filename)\n"
                    "        if item.filename == 'xl/worksheets/sheet1.xml':\n"
                    "            data = data.replace(b'<sheetData>', b'<sheetData>' + b' ' * (80 "
                    "<< 20))\n"
                    "        out.writestr(item.filename, data)\n")
                                  << QStringLiteral("unpacks to more than 64 MiB");
        QTest::newRow("encrypted zip entry") << xlsx
                + QStringLiteral("data = bytearray(book)\n"
                                 "i = data.find(b'PK\\x01\\x02')\n"
                                 "while i >= 0:\n"
                                 "    data[i + 8] |= 1\n"
                                 "    i = data.find(b'PK\\x01\\x02', i + 4)\n"
                                 "i = data.find(b'PK\\x03\\x04')\n"
                                 "while i >= 0:\n"
                                 "    data[i + 6] |= 1\n"
                                 "    i = data.find(b'PK\\x03\\x04', i + 4)\n"
                                 "open(sys.argv[1], 'wb').write(data)\n")
                                             << QStringLiteral("protected by a password");
        QTest::newRow("damaged") << xlsx
                + QStringLiteral("open(sys.argv[1], 'wb').write(book[:len(book) // 2])\n")
                                 << QStringLiteral("damaged");
        QTest::newRow("zip of something else")
            << QStringLiteral("import sys, zipfile\n"
                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                              "    z.writestr('readme.txt', 'volume,pH')\n")
            << QStringLiteral("zip archive, not a spreadsheet");
        QTest::newRow("no sheet of points")
            << QStringLiteral("import subprocess, sys\n"
                              "subprocess.run([sys.executable, '%1', 'xlsx', sys.argv[1]], "
                              "check=True, input=b'{\"sheets\": [{\"name\": \"Notes\", \"rows\":"
                              " [[\"Titration of vinegar\"], [\"to be done\"]]}]}')\n")
                   .arg(writer)
            << QStringLiteral("The spreadsheet holds no points: sheet 'Notes'");
        QTest::newRow("ods rows repeated beyond a sheet")
            << QStringLiteral("import subprocess, sys\n"
                              "subprocess.run([sys.executable, '%1', 'ods', sys.argv[1]], "
                              "check=True, input=b'{\"sheets\": [{\"name\": \"S\", \"rows\":"
                              " [[\"Volume\", \"pH\"], {\"cells\": [1, 2], \"repeat\": "
                              "100000000}]}]}')\n")
                   .arg(writer)
            << QStringLiteral("more than 1048576 rows");
    }
    void refused()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        runPython(program, { path });
        QVERIFY(QFile::exists(path));
        try {
            readPointsFile(path);
            QFAIL("read");
        } catch (const PointsFileError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
