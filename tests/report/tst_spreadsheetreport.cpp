// SPDX-License-Identifier: MIT
#include "processrun.h"
#include "spreadsheetfiles.h"
#include "titrationcurves.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// titration-curve run as a process on spreadsheets: --report reads them as it reads their CSV,
// and --xlsx writes a workbook that openpyxl reads back as numbers.

namespace {

Rows titration()
{
    Rows rows { { QStringLiteral("Volume (mL)"), QStringLiteral("pH") } };
    for (const Point& p : recordTitration(aceticAcid(), 11))
        rows.append({ QString::number(p.volume, 'f', 2), QString::number(p.ph, 'f', 2) });
    return rows;
}

// What openpyxl reads from a workbook: per sheet, its rows of [value, Python type, format].
const char* const kReadBack = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({ws.title: [[[c.value, type(c.value).__name__, c.number_format] for c in row]
                             for row in ws.iter_rows()] for ws in book}))
)";

} // namespace

class TestSpreadsheetReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const Rows rows = titration();
        QFile csv(path("titration.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(csvOf(rows));
        csv.close();
        QVERIFY(writeSpreadsheet(
            QStringLiteral("xlsx"), path("titration.xlsx"), oneSheet(sheetRows(rows))));
        QVERIFY(writeSpreadsheet(
            QStringLiteral("ods"), path("titration.ods"), oneSheet(sheetRows(rows))));
    }

    // The results of a spreadsheet are those of its CSV, in every form of the report.
    void reportSameAsCsv_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        const QStringList concentration { "--titrant", "0.1", "--sample", "25" };
        for (const char* file : { "titration.xlsx", "titration.ods" }) {
            QTest::addRow("%s, text", file) << QString::fromLatin1(file) << concentration;
            QTest::addRow("%s, json", file)
                << QString::fromLatin1(file) << QStringList { "--json" } + concentration;
        }
    }
    void reportSameAsCsv()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        const Finished csv
            = curve(QStringList { "--report" } + options + QStringList { "titration.csv" });
        const Finished sheet = curve(QStringList { "--report" } + options + QStringList { file });
        QCOMPARE(sheet.status, 0);
        QCOMPARE(csv.status, 0);
        QVERIFY(csv.out.contains("equivalence"));
        QCOMPARE(QString::fromUtf8(sheet.out).replace(file, QStringLiteral("titration.csv")),
            QString::fromUtf8(csv.out));
    }

    // A table of potentials exports its readings under their own headings.
    void exportedPotentials()
    {
        QByteArray csv = "Volume (mL),mV\n";
        for (const Point& p : recordTitration(aceticAcid(), 11))
            csv += QByteArray::number(p.volume, 'f', 2) + ','
                + QByteArray::number(400 - kNernstMvPerPh * p.ph, 'f', 1) + '\n';
        QFile file(path("potentials.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
        file.close();
        const Finished exported = curve({ "--xlsx", "mv.xlsx", "potentials.csv" });
        QVERIFY2(exported.status == 0, exported.err.constData());
        const QJsonObject book = QJsonDocument::fromJson(
            runPython(QString::fromLatin1(kReadBack), { path("mv.xlsx") }))
                                     .object();
        QStringList headings;
        for (const QJsonValue& cell : book.value(QStringLiteral("Points")).toArray()[0].toArray())
            headings.append(cell.toArray()[0].toString());
        QCOMPARE(headings,
            QStringList({ QStringLiteral("Volume (mL)"), QStringLiteral("Potential (mV)"),
                QStringLiteral("dE/dV (mV/mL)"), QStringLiteral("Used") }));
        bool sawHeading = false;
        for (const QJsonValue& cell : book.value(QStringLiteral("Results")).toArray()) {
            for (const QJsonValue& value : cell.toArray())
                sawHeading |= value.toArray()[0].toString() == u"Potential at equivalence (mV)";
        }
        QVERIFY(sawHeading);
    }

    // The exported workbook holds numbers, with the recorded digits as their format, and the
    // results of --report; read back, it is the same titration.
    void exportedWorkbook()
    {
        const QStringList concentration { "--titrant", "0.1", "--sample", "25" };
        const Finished exported = curve(QStringList { "--xlsx", "out.xlsx", "--name", "Vinegar 3B" }
            + concentration + QStringList { "titration.csv" });
        QCOMPARE(exported.status, 0);
        QVERIFY2(exported.err.isEmpty(), exported.err.constData());

        const QJsonObject book = QJsonDocument::fromJson(
            runPython(QString::fromLatin1(kReadBack), { path("out.xlsx") }))
                                     .object();
        const QJsonArray points = book.value(QStringLiteral("Points")).toArray();
        const Rows rows = titration();
        QCOMPARE(points.size(), rows.size());
        for (qsizetype r = 1; r < points.size(); ++r) {
            const QJsonArray row = points[r].toArray();
            for (int c = 0; c < 2; ++c) {
                const QJsonArray cell = row[c].toArray();
                QVERIFY2(cell[1].toString() == u"float" || cell[1].toString() == u"int",
                    qPrintable(cell[1].toString()));
                QCOMPARE(cell[0].toDouble(), rows[r][c].toDouble());
                QCOMPARE(cell[2].toString(), QStringLiteral("0.00"));
            }
            QCOMPARE(row[3].toArray()[0].toString(), QStringLiteral("yes"));
        }

        const QJsonObject report
            = QJsonDocument::fromJson(curve(QStringList { "--report", "--json" } + concentration
                                          + QStringList { "titration.csv" })
                                          .out)
                  .object();
        const double equivalence = report.value(QStringLiteral("equivalence_points"))
                                       .toArray()[0]
                                       .toObject()
                                       .value(QStringLiteral("volume"))
                                       .toDouble();
        const double concentrationValue = report.value(QStringLiteral("concentration")).toDouble();
        QVERIFY(equivalence > 0);
        QVERIFY(concentrationValue > 0);
        bool sawEquivalence = false;
        bool sawConcentration = false;
        bool sawName = false;
        for (const QJsonValue& value : book.value(QStringLiteral("Results")).toArray()) {
            const QJsonArray row = value.toArray();
            const QString label = row[0].toArray()[0].toString();
            const QJsonArray cell = row.size() > 1 ? row[1].toArray() : QJsonArray();
            if (label == u"Derivative, point 1") {
                QCOMPARE(cell[1].toString(), QStringLiteral("float"));
                // the report rounds to the digits it shows
                QVERIFY(qAbs(cell[0].toDouble() - equivalence) <= 0.005);
                sawEquivalence = true;
            } else if (label == u"Analyte concentration") {
                QCOMPARE(cell[1].toString(), QStringLiteral("float"));
                QVERIFY(qAbs(cell[0].toDouble() / concentrationValue - 1) < 1e-3);
                sawConcentration = true;
            } else if (label == u"Sample") {
                sawName = cell[0].toString() == u"Vinegar 3B";
            }
        }
        QVERIFY(sawEquivalence);
        QVERIFY(sawConcentration);
        QVERIFY(sawName);

        // Read back by the program, the workbook is the titration of its CSV.
        QVERIFY(QFile::copy(path("out.xlsx"), path("titration-back.xlsx")));
        const Finished back = curve(QStringList { "--report", "--json" } + concentration
            + QStringList { "titration-back.xlsx" });
        QCOMPARE(back.status, 0);
        QCOMPARE(QString::fromUtf8(back.out).replace(
                     QStringLiteral("titration-back.xlsx"), QStringLiteral("titration.csv")),
            QString::fromUtf8(curve(QStringList { "--report", "--json" } + concentration
                + QStringList { "titration.csv" })
                                  .out));
    }

    // A workbook that cannot be written is reported, and leaves nothing half-written.
    void exportFails()
    {
        const Finished failed = curve({ "--xlsx", "missing-folder/out.xlsx", "titration.csv" });
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("cannot write"), failed.err.constData());
        QVERIFY(!QFile::exists(path("missing-folder/out.xlsx")));
        const Finished unreadable = curve({ "--xlsx", "out2.xlsx", "missing.csv" });
        QCOMPARE(unreadable.status, 1);
        QVERIFY(!QFile::exists(path("out2.xlsx")));

        // Never over the spreadsheet it was made from, named directly or through a link.
        QFile original(path("titration.xlsx"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        QVERIFY(QFile::link(path("titration.xlsx"), path("link.xlsx")));
        for (const char* out : { "titration.xlsx", "link.xlsx" }) {
            const Finished over = curve({ "--xlsx", out, "titration.xlsx" });
            QCOMPARE(over.status, 1);
            QVERIFY2(over.err.contains("own file"), over.err.constData());
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(original.readAll(), before);
            original.close();
        }
    }

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // titration-curve in the test's folder, without a display, its settings in the folder.
    Finished curve(const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        return runProcess(QStringLiteral(TITRATION_CURVE), arguments, environment, m_dir.path());
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSpreadsheetReport)
#include "tst_spreadsheetreport.moc"
