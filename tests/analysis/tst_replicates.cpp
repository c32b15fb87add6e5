// SPDX-License-Identifier: MIT
#include "replicates.h"
#include "statistics.h"
#include "stepcurve.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <limits>

// Checks how replicate titration runs are compared: the statistics of a few values, the conversion
// of a first equivalence volume to millilitres, and the summary of several runs as text and as
// JSON. Table rows carry a missing number as NaN, which maybe() turns into an empty optional
// before close() compares it. Runs come either from run(), which fills in the numbers directly, or
// from replicateRun() on an analysed curve. summary() holds the JSON against the same rounded
// numbers as the text, and summaryJson() fixes its exact bytes.
Q_DECLARE_METATYPE(ReplicateRun)

namespace {

using Values = QList<double>;
using Maybe = std::optional<double>;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN(); // a column's "none"

// NaN does not equal itself, so the marker has to be found with isnan() and not by comparing with
// kNone.
Maybe maybe(double value)
{
    return std::isnan(value) ? std::nullopt : Maybe(value);
}

// Two missing values agree, and a missing value never matches a number, not even zero. Otherwise
// the allowed difference grows with the expected value: 2.5e-8 for 25.
bool close(Maybe actual, Maybe expected)
{
    if (!actual || !expected)
        return actual.has_value() == expected.has_value();
    return std::abs(*actual - *expected) <= 1e-9 * std::max(1.0, std::abs(*expected))
        || std::abs(*actual - *expected) <= 1e-12 * std::abs(*expected);
}

// Seventeen significant digits tell any two different doubles apart, so a failure message does not
// show two equal-looking numbers.
QString shown(Maybe value)
{
    return value ? QString::number(*value, 'g', 17) : QStringLiteral("none");
}

// Skips the curve and its analysis. An empty volumeMl stands for a run without an equivalence
// point, and the run name stays empty, so a case that needs one sets it afterwards.
ReplicateRun run(const char* file, Maybe volumeMl, Maybe concentration = {}, int decimals = 2)
{
    return { QString::fromUtf8(file), {}, volumeMl, decimals, concentration };
}

// Text that does not parse only gives a warning and an empty object. The caller then fails at its
// first comparison, since each row has at least one run and the empty object reads as 0.
QJsonObject summaryObject(const ReplicateSummary& summary)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(replicateSummaryJson(summary), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << replicateSummaryJson(summary) << error.errorString();
    return document.object().value(QStringLiteral("summary")).toObject();
}

} // namespace

class TestReplicates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statistics_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("sd");
        QTest::addColumn<double>("rsd");

        // Without values even the mean is missing; it must not turn into 0 or the result of 0 / 0.
        QTest::newRow("none") << Values {} << kNone << kNone << kNone;
        // The divisor n − 1 is 0 here, so the spread is missing. The next row has a real spread of
        // 0.0, which must stay distinct from that.
        QTest::newRow("one: no spread") << Values { 25.0 } << 25.0 << kNone << kNone;
        QTest::newRow("the same twice") << Values { 25.1, 25.1 } << 25.1 << 0.0 << 0.0;
        // Divided by n − 1: the population's would be 0.0816.
        QTest::newRow("triplicate") << Values { 24.9, 25.0, 25.1 } << 25.0 << 0.1 << 0.4;
        // The mean is 40 / 8 = 5 and the squared deviations are 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 =
        // 32, divided by 7 and not by 8.
        QTest::newRow("textbook set") << Values { 2, 4, 4, 4, 5, 5, 7, 9 } << 5.0
                                      << std::sqrt(32.0 / 7) << 100 * std::sqrt(32.0 / 7) / 5;
        // The sum of squares less n times the mean's square loses every digit here.
        QTest::newRow("close beside a large offset")
            << Values { 1e9 + 1, 1e9 + 2, 1e9 + 3 } << 1e9 + 2 << 1.0 << 1e-7;
        // Each deviation is 1e-200, whose square is zero in a double. The relative spread must
        // still come out as 100 · √2 / 2, about 70.7 %.
        QTest::newRow("squares below the smallest double") << Values { 1e-200,
            3e-200 } << 2e-200 << std::sqrt(2.0) * 1e-200 << 100 * std::sqrt(2.0) / 2;
        // The plain sum, 3e308, is infinite in a double, but the mean of the three is not.
        QTest::newRow("sum above the largest double")
            << Values { 1e308, 1e308, 1e308 } << 1e308 << 0.0 << 0.0;
        // The standard deviation would be 1.5e308 · √2, about 2.1e308, which a double cannot hold.
        // It is reported as missing and not as infinity, while the mean stays 0.
        QTest::newRow("spread above the largest double")
            << Values { 1.5e308, -1.5e308 } << 0.0 << kNone << kNone;
        // The absolute spread exists, √2, but relating it to a mean of 0 would divide by zero.
        QTest::newRow("mean of zero: no relative spread")
            << Values { -1, 1 } << 0.0 << std::sqrt(2.0) << kNone;
        // The spread is related to the size of the mean, so the percentage is positive: 0.141 / 25
        // is about 0.57 %.
        QTest::newRow("negative mean: spread of its size")
            << Values { -24.9, -25.1 } << -25.0 << std::sqrt(0.02) << 100 * std::sqrt(0.02) / 25;
    }

    void statistics()
    {
        QFETCH(Values, values);
        QFETCH(double, mean);
        QFETCH(double, sd);
        QFETCH(double, rsd);
        const Statistics s = statisticsOf(values);
        // The count is known even in the rows where the mean or the spread is missing.
        QCOMPARE(s.count, values.size());
        QVERIFY2(close(s.mean, maybe(mean)), qPrintable(shown(s.mean)));
        QVERIFY2(close(s.standardDeviation, maybe(sd)), qPrintable(shown(s.standardDeviation)));
        QVERIFY2(close(s.relativePercent, maybe(rsd)), qPrintable(shown(s.relativePercent)));
    }

    // The first equivalence volume in millilitres, and the decimals typed as millilitres.
    void runInMillilitres_data()
    {
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<double>("millilitres");
        QTest::addColumn<double>("equivalence");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expectedMl");
        QTest::addColumn<int>("expectedDecimals");
        QTest::newRow("mL") << "mL" << 1.0 << 25.0 << 2 << 25.0 << 2;
        QTest::newRow("cm³") << "cm³" << 1.0 << 25.0 << 1 << 25.0 << 1;
        // A litre is 1000 mL, so three decimals go: 0.00001 L is 0.01 mL, and 5 becomes 2.
        QTest::newRow("L to 0.01 mL") << "L" << 1000.0 << 0.025 << 5 << 25.0 << 2;
        // 1 − 3 would be negative, and the result stops at 0. A negative number would read as
        // unknown, as in the last row.
        QTest::newRow("L to 0.1 L") << "L" << 1000.0 << 0.025 << 1 << 25.0 << 0;
        // The other direction: whole microlitres are steps of 0.001 mL, so 0 decimals become 3.
        QTest::newRow("µL") << "µL" << 0.001 << 25000.0 << 0 << 25.0 << 3;
        // The -1 for unknown is passed on as it is and is not shifted by the unit.
        QTest::newRow("decimals unknown") << "mL" << 1.0 << 25.0 << -1 << 25.0 << -1;
    }

    void runInMillilitres()
    {
        QFETCH(QString, unitText);
        QFETCH(double, millilitres);
        QFETCH(double, equivalence);
        QFETCH(int, decimals);
        QFETCH(double, expectedMl);
        QFETCH(int, expectedDecimals);
        // The curve is made in the row's own unit, so replicateRun() has to do the conversion: for
        // litres the step lies at 0.025 and must come back as 25.0.
        const Analysis analysis = analyse(stepCurve(equivalence, 1 / millilitres));
        // Settles that the curve has exactly one equivalence point before its volume is compared.
        QCOMPARE(analysis.equivalencePoints.size(), 1);
        const ReplicateRun r = replicateRun(QStringLiteral("a.csv"), QStringLiteral("Run 2"),
            analysis, VolumeUnit { unitText, millilitres }, decimals, 0.1);
        QVERIFY2(close(r.equivalenceMl, expectedMl), qPrintable(shown(r.equivalenceMl)));
        QCOMPARE(r.volumeDecimalsMl, expectedDecimals);
        // The concentration is carried along unchanged; the volume unit does not touch it.
        QCOMPARE(r.concentration, Maybe(0.1));
        QCOMPARE(replicateName(r), QStringLiteral("a.csv: Run 2"));
    }

    void runWithoutEquivalence()
    {
        // Eleven points at pH 7 have no jump, so the equivalence volume must be missing and not 0.
        QList<Point> flat;
        for (int v = 0; v <= 10; ++v)
            flat.append({ double(v), 7 });
        const ReplicateRun r = replicateRun(
            QStringLiteral("flat.csv"), {}, analyse(flat), VolumeUnit {}, 1, std::nullopt);
        QVERIFY(!r.equivalenceMl);
        // With an empty run name the file name stands alone, without the colon.
        QCOMPARE(replicateName(r), QStringLiteral("flat.csv"));
    }

    // What is compared, what is left out and how the summary says it, in text and JSON.
    // Published critical values (ASTM E178, two-sided, α = 0.05).
    void grubbsCriticalValues_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("critical");
        QTest::newRow("3") << 3 << 1.155;
        QTest::newRow("4") << 4 << 1.481;
        QTest::newRow("5") << 5 << 1.715;
        QTest::newRow("10") << 10 << 2.290;
        QTest::newRow("20") << 20 << 2.709;
        QTest::newRow("30") << 30 << 2.908;
    }
    void grubbsCriticalValues()
    {
        QFETCH(int, n);
        QFETCH(double, critical);
        QCOMPARE(*grubbsCritical(n), critical);
    }

    void grubbsTest()
    {
        QVERIFY(!grubbsCritical(2));
        QVERIFY(!grubbsCritical(31));
        // The class: three runs near 25 mL and one with a mistyped volume's false jump.
        const std::optional<GrubbsOutlier> dan = grubbsOutlier({ 25.00, 25.02, 24.98, 2.032 });
        QVERIFY(dan);
        QCOMPARE(dan->index, 3);
        QVERIFY(dan->g > 1.481 && dan->g <= 1.5);
        // Three spread evenly: none.
        QVERIFY(!grubbsOutlier({ 24.9, 25.0, 25.1 }));
        QVERIFY(!grubbsOutlier({ 24.9, 25.0, 25.1, 25.3 }));

        const ReplicateSummary s = summariseReplicates(
            { run("anna/data.txt", 25.00, 0.1), run("ben/data.txt", 25.02, 0.1001),
                run("cleo/data.txt", 24.98, 0.0999), run("dan/data.txt", 2.032, 0.008128) },
            true);
        QVERIFY(s.outlier);
        QCOMPARE(s.outlier->file, QStringLiteral("dan/data.txt"));
        QCOMPARE(s.equivalenceMl.count, 3);
        QCOMPARE(*s.equivalenceMl.mean, 25.0);
        const QString text = replicateSummaryText(s);
        QVERIFY2(text.contains(
                     QStringLiteral("  outlier (Grubbs, G = 1.50, n = 4): dan/data.txt 2.032 mL")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("count 3, mean 25.00 mL")), qPrintable(text));
        const QByteArray json = replicateSummaryJson(s);
        QVERIFY2(
            json.contains(
                "\"outliers\": [{\"file\": \"dan/data.txt\", \"volume\": 2.032, \"g\": 1.50}]"),
            json);
    }

    void summary_data()
    {
        QTest::addColumn<QList<ReplicateRun>>("runs");
        QTest::addColumn<bool>("withConcentration");
        QTest::addColumn<QString>("text");

        QTest::newRow("triplicate with concentration")
            << QList<ReplicateRun> { run("a.csv", 24.9, 0.0996), run("b.csv", 25.0, 0.1),
                   run("c.csv", 25.1, 0.1004) }
            << true
            << "summary of 3 runs\n"
               "  first equivalence volume: count 3, mean 25.00 mL, SD 0.10 mL, RSD 0.40 %\n"
               "  concentration: count 3, mean 0.1000 mol/L, SD 0.00040 mol/L, RSD 0.40 %\n"
               "  a.csv: 24.90 mL, 0.09960 mol/L\n"
               "  b.csv: 25.00 mL, 0.1000 mol/L\n"
               "  c.csv: 25.10 mL, 0.1004 mol/L\n";
        // Compared in millilitres, at the finest decimals typed (0.00001 L is 0.01 mL).
        QTest::newRow("litres beside millilitres")
            << QList<ReplicateRun> { replicateRun(QStringLiteral("litres.csv"), {},
                                         analyse(stepCurve(0.02502, 0.001)),
                                         VolumeUnit { "L", 1000 }, 5, {}),
                   replicateRun(QStringLiteral("ml.csv"), {}, analyse(stepCurve(25.1)),
                       VolumeUnit {}, 1, {}) }
            << false
            << "summary of 2 runs\n"
               "  first equivalence volume: count 2, mean 25.06 mL, SD 0.057 mL, RSD 0.23 %\n"
               "  litres.csv: 25.02 mL\n"
               "  ml.csv: 25.10 mL\n";
        QTest::newRow("one without an equivalence point")
            << QList<ReplicateRun> { run("a.csv", 24.9, 0.0996), run("flat.csv", {}, {}),
                   run("c.csv", 25.1, 0.1004) }
            << true
            << "summary of 3 runs\n"
               "  first equivalence volume: count 2, mean 25.00 mL, SD 0.14 mL, RSD 0.57 %\n"
               "  concentration: count 2, mean 0.1000 mol/L, SD 0.00057 mol/L, RSD 0.57 %\n"
               "  a.csv: 24.90 mL, 0.09960 mol/L\n"
               "  c.csv: 25.10 mL, 0.1004 mol/L\n"
               "  left out, without an equivalence point: flat.csv\n";
        QTest::newRow("a single run")
            << QList<ReplicateRun> { run("a.csv", 25.0) } << false
            << "summary of 1 run\n"
               "  first equivalence volume: count 1, mean 25.00 mL, no standard deviation from "
               "a single run\n"
               "  a.csv: 25.00 mL\n";
        QTest::newRow("none with an equivalence point")
            << QList<ReplicateRun> { run("flat.csv", {}), run("rising.csv", {}) } << true
            << "summary of 2 runs\n"
               "  first equivalence volume: count 0\n"
               "  concentration: count 0\n"
               "  left out, without an equivalence point: flat.csv, rising.csv\n";
        ReplicateRun named = run("suite.csv", {});
        named.run = QStringLiteral("Run 2");
        ReplicateRun control = run("tab\there.csv", {});
        QTest::newRow("runs named, names escaped")
            << QList<ReplicateRun> { run("suite.csv", 9.5, {}, 1), named, control } << false
            << "summary of 3 runs\n"
               "  first equivalence volume: count 1, mean 9.500 mL, no standard deviation from "
               "a single run\n"
               "  suite.csv: 9.500 mL\n"
               "  left out, without an equivalence point: suite.csv: Run 2, tab\\there.csv\n";
    }

    void summary()
    {
        QFETCH(QList<ReplicateRun>, runs);
        QFETCH(bool, withConcentration);
        QFETCH(QString, text);
        const ReplicateSummary s = summariseReplicates(runs, withConcentration);
        QCOMPARE(replicateSummaryText(s), text);

        // The JSON line holds the same numbers, a key only where there is a number.
        const QJsonObject json = summaryObject(s);
        QCOMPARE(json.value(QStringLiteral("runs")).toInteger(), runs.size());
        QCOMPARE(json.value(QStringLiteral("without_equivalence")).toArray().size(),
            s.withoutEquivalence.size());
        const QJsonObject volume = json.value(QStringLiteral("equivalence_volume")).toObject();
        QCOMPARE(volume.value(QStringLiteral("unit")).toString(), QStringLiteral("mL"));
        QCOMPARE(volume.value(QStringLiteral("count")).toInteger(), s.equivalenceMl.count);
        // These are the rounded texts. The JSON must hold the same digits, so both parse to the
        // same double and can be compared exactly.
        const StatisticsText numbers = equivalenceStatisticsText(s);
        for (const auto& [key, value] :
            { std::pair { "mean", numbers.mean }, std::pair { "sd", numbers.standardDeviation },
                std::pair { "rsd_percent", numbers.relativePercent } }) {
            const QString name = QString::fromLatin1(key);
            // An empty text means no key at all, not a null or a 0: a single run has "mean" but
            // neither "sd" nor "rsd_percent".
            QCOMPARE(volume.contains(name), !value.isEmpty());
            if (!value.isEmpty())
                QCOMPARE(volume.value(name).toDouble(), value.toDouble());
        }
        // The object is there whenever concentrations were asked for, even if no run had one.
        QCOMPARE(json.contains(QStringLiteral("concentration")), withConcentration);
    }

    void summaryJson()
    {
        ReplicateRun suite = run("suite.csv", {});
        suite.run = QStringLiteral("Run 2");
        ReplicateSummary s = summariseReplicates(
            { run("a.csv", 24.9, 0.0996), run("c.csv", 25.1, 0.1004), suite }, true);
        s.filesFailed = 2;
        QCOMPARE(replicateSummaryJson(s),
            QByteArray("{\"summary\": {\"runs\": 3, \"files_failed\": 2, \"without_equivalence\": "
                       "[{\"file\": \"suite.csv\", \"run\": \"Run 2\"}], \"outliers\": [], "
                       "\"equivalence_volume\": "
                       "{\"unit\": \"mL\", \"count\": 2, \"mean\": 25.00, \"sd\": 0.14, "
                       "\"rsd_percent\": 0.57}, \"concentration\": {\"unit\": \"mol/L\", "
                       "\"count\": 2, \"mean\": 0.1000, \"sd\": 0.00057, \"rsd_percent\": "
                       "0.57}}}"));
        QVERIFY(
            replicateSummaryText(s).endsWith(QStringLiteral("  2 files could not be analysed\n")));
    }
};

QTEST_GUILESS_MAIN(TestReplicates)
#include "tst_replicates.moc"
