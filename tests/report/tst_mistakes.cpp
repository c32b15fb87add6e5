// SPDX-License-Identifier: MIT
// One mistake in a class's acetic acid titration (25 mL of 0.1000 mol/L with 0.1 mol/L NaOH,
// 28 points): a volume typed 2.45 for 24.5, or a reading of pH 9.45 where the curve is near 4.9.
// The mistaken row is left out and named, and every mode gives the results of the curve without
// it: 25.00 mL, pH 4.76 at half-equivalence, 0.1000 mol/L.
#include "processrun.h"
#include "titrationcurves.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// titration-curve in a session without any display.
Finished runCurve(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    return runProcess(QStringLiteral(TITRATION_CURVE), arguments, environment);
}

// The class's record as a CSV, the volumes as typed and the pH as the meter showed it.
QByteArray classRecord(const QStringList& typedVolumes, const QList<double>& ph)
{
    QByteArray csv = "Volume (mL),pH\n";
    for (qsizetype i = 0; i < typedVolumes.size(); ++i)
        csv += typedVolumes.at(i).toLatin1() + ',' + QByteArray::number(ph.at(i), 'f', 2) + '\n';
    return csv;
}

} // namespace

class TestMistakes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leftOutAndNamedInEveryMode_data();
    void leftOutAndNamedInEveryMode();

private:
    QTemporaryDir m_dir;
};

void TestMistakes::leftOutAndNamedInEveryMode_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("named");

    const Titration titration = classAceticAcid();
    const QList<double> volumes = classVolumes();
    QStringList typed;
    QList<double> ph;
    for (double v : volumes) {
        typed << QString::number(v);
        ph << phAfter(titration, v);
    }

    QStringList mistyped = typed;
    mistyped[15] = QStringLiteral("2.45"); // row 16, 24.5 mL
    QTest::newRow("volume mistyped")
        << classRecord(mistyped, ph) << 16 << "row 16 (2.45 mL, pH 6.45): volume out of order";
    QList<double> wild = ph;
    wild[8] = 9.45; // row 9, 14 mL
    QTest::newRow("wild reading") << classRecord(typed, wild) << 9
                                  << "row 9 (14 mL, pH 9.45): reading off the curve";
}

void TestMistakes::leftOutAndNamedInEveryMode()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, row);
    QFETCH(QString, named);

    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    const QString path = m_dir.filePath(QStringLiteral("class.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(csv), csv.size());
    }
    const QStringList inputs { QStringLiteral("--titrant"), QStringLiteral("0.1"),
        QStringLiteral("--sample"), QStringLiteral("25") };

    const Finished text = runCurve(QStringList { "--report" } + inputs + QStringList { path });
    QCOMPARE(text.status, 0);
    const QString report = QString::fromUtf8(text.out);
    QVERIFY2(report.contains(QStringLiteral("left out: ") + named), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("equivalence point 1: 25.00 mL")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("equivalence point 2")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("half-equivalence 1: 12.50 mL, pH 4.76")),
        qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("concentration: 0.1000")), qPrintable(report));

    const Finished json
        = runCurve(QStringList { "--report", "--json" } + inputs + QStringList { path });
    QCOMPARE(json.status, 0);
    const QJsonObject result = QJsonDocument::fromJson(json.out.trimmed()).object();
    const QJsonArray doubtful = result.value(QStringLiteral("doubtful")).toArray();
    QCOMPARE(doubtful.size(), 1);
    QCOMPARE(doubtful.at(0).toObject().value(QStringLiteral("row")).toInt(), row);
    const QJsonArray equivalences = result.value(QStringLiteral("equivalence_points")).toArray();
    QCOMPARE(equivalences.size(), 1);
    QCOMPARE(equivalences.at(0).toObject().value(QStringLiteral("volume")).toDouble(), 25.0);
    QCOMPARE(result.value(QStringLiteral("half_equivalence"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("ph"))
                 .toDouble(),
        4.76);
    QVERIFY(qAbs(result.value(QStringLiteral("concentration")).toDouble() - 0.1) < 0.0005);

    // The lab report: the same results, the row named with its reason.
    const QString pdf = m_dir.filePath(QStringLiteral("class.pdf"));
    QCOMPARE(runCurve(QStringList { "--pdf", pdf } + inputs + QStringList { path }).status, 0);
    const Finished pdfText = runProcess(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QCOMPARE(pdfText.status, 0);
    // The PDF's text may hold ligatures ("ﬀ" for "ff"): compared in compatibility form.
    const QString page
        = QString::fromUtf8(pdfText.out).normalized(QString::NormalizationForm_KC).simplified();
    const QString why = named.section(QStringLiteral(": "), -1);
    QVERIFY2(page.contains(why), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("25.00 mL")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("4.76")), qPrintable(page));
}

QTEST_GUILESS_MAIN(TestMistakes)
#include "tst_mistakes.moc"
