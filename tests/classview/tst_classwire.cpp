// SPDX-License-Identifier: MIT
// The class view's names, broker addresses, payloads and the class's state, without a broker.
#include "benchsummary.h"
#include "brokeraddress.h"
#include "classreport.h"
#include "classstate.h"
#include "classtopics.h"
#include "filerun.h"
#include "payloads.h"
#include "pointsfile.h"
#include "precision.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

SharedRun acidRun()
{
    const PointsFile file
        = parsePointsFile("volume,pH\n0,2.90\n5,4.20\n10,4.70\n12,5.00\n"
                          "12.4,6.00\n12.6,8.50\n12.8,10.80\n13,11.30\n15,11.90\n");
    ReportOptions options;
    options.concentration = ConcentrationInput { 0.1, 25, 1 };
    options.sampleMl = 25;
    const RunReport report
        = analyseRuns(file, options, { { 0, { { 2, QStringLiteral("left out") } } } }).constFirst();
    FileInputs inputs;
    inputs.sampleName = QStringLiteral("Vinegar \"B\"");
    inputs.titrantMolPerL = 0.1;
    inputs.sampleMl = 25;
    return { QStringLiteral("acid.csv"), report, inputs };
}

// A strong acid with row 4 typed 2.0 mL instead of 22: a point that breaks the curve's shape, left
// out as doubtful.
SharedRun jumpRun()
{
    const PointsFile file = parsePointsFile("volume_mL,pH\n0,2.00\n10,2.00\n20,2.00\n2.0,2.40\n"
                                            "24,2.00\n24.9,2.00\n25.1,12.00\n26,12.00\n30,12.00\n");
    const RunReport report = analyseRuns(file, {}, {}).constFirst();
    return { QStringLiteral("jump.csv"), report, {} };
}

} // namespace

class ClassWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("bench") << "bench-07" << true;
        QTest::newRow("class") << "3B_chem" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "bench-07/run" << false;
        QTest::newRow("plus") << "+" << false;
        QTest::newRow("hash") << "#" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("space") << "bench 7" << false;
        QTest::newRow("not ASCII") << "bänk" << false;
        QTest::newRow("NUL") << QString(QChar(0)) << false;
        QTest::newRow("64") << QString(64, u'a') << true;
        QTest::newRow("65") << QString(65, u'a') << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidName(name), valid);
    }

    void topics_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("bench");
        QTest::newRow("run") << "titration/3B/bench-07/run" << true << "bench-07";
        QTest::newRow("status") << "titration/3B/b1/status" << true << "b1";
        QTest::newRow("other root") << "other/3B/b1/run" << false << "";
        QTest::newRow("deeper") << "titration/3B/b1/run/x" << false << "";
        QTest::newRow("unknown kind") << "titration/3B/b1/notes" << false << "";
        QTest::newRow("empty bench") << "titration/3B//run" << false << "";
    }
    void topics()
    {
        QFETCH(QString, topic);
        QFETCH(bool, valid);
        QFETCH(QString, bench);
        const std::optional<TopicParts> parts = parseTopic(topic);
        QCOMPARE(parts.has_value(), valid);
        if (parts)
            QCOMPARE(parts->bench, bench);
        const BenchTopics own = benchTopics(QStringLiteral("3B"), QStringLiteral("bench-07"));
        QCOMPARE(own.run, QStringLiteral("titration/3B/bench-07/run"));
        QCOMPARE(classFilter(QStringLiteral("3B")), QStringLiteral("titration/3B/+/+"));
    }

    void brokerAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port"); // 0: refused
        QTest::newRow("host") << "teacher.local" << false << "teacher.local" << 1883;
        QTest::newRow("host with TLS") << "teacher.local" << true << "teacher.local" << 8883;
        QTest::newRow("port") << "10.0.0.5:1884" << false << "10.0.0.5" << 1884;
        QTest::newRow("IPv6") << "[::1]:1884" << false << "::1" << 1884;
        QTest::newRow("IPv6 without port") << "[::1]" << true << "::1" << 8883;
        QTest::newRow("empty") << "" << false << "" << 0;
        QTest::newRow("port 0") << "host:0" << false << "" << 0;
        QTest::newRow("port too large") << "host:65536" << false << "" << 0;
        QTest::newRow("port not a number") << "host:mqtt" << false << "" << 0;
        QTest::newRow("no host") << ":1883" << false << "" << 0;
    }
    void brokerAddresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, tls);
        QFETCH(QString, host);
        QFETCH(int, port);
        QString error;
        const std::optional<BrokerAddress> address = parseBrokerAddress(text, tls, &error);
        QCOMPARE(address.has_value(), port != 0);
        if (!address) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(address->host, host);
        QCOMPARE(address->port, port);
    }

    // What the teacher's program computes from the payload is what the bench computed.
    void runPayloadRoundTrip()
    {
        const SharedRun run = acidRun();
        const QByteArray payload = runPayload(
            { QStringLiteral("3B"), QStringLiteral("bench-07") }, run, 4, 1700000000000);
        const QJsonObject object = QJsonDocument::fromJson(payload).object();
        QCOMPARE(object.value(u"schema").toInt(), 1);
        QCOMPARE(object.value(u"bench").toString(), QStringLiteral("bench-07"));

        const ReceivedRun received = parseRunPayload(payload);
        QCOMPARE(received.sequence, 4);
        QCOMPARE(received.table.points.size(), 9);
        QCOMPARE(received.leftOut.keys(), QList<int>({ 2 }));
        QCOMPARE(received.inputs.sampleName, run.inputs.sampleName);
        const RunReport again = reportOfReceived(received);
        QCOMPARE(reportJson(run.source, again), reportJson(run.source, run.report));
        QVERIFY(again.concentration.has_value());
    }

    // A file whose block of method data names the sample and titrant is shared with them as its
    // inputs, so that the teacher's side computes the bench's concentration too.
    void fileWithMethodData()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        QFile file(dir.filePath(QStringLiteral("vinegar.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Sample volume (mL),25\nTitrant concentration (mol/L),0.1\nvolume,pH\n"
                   "0,2.90\n5,4.20\n10,4.70\n12,5.00\n12.4,6.00\n12.6,8.50\n12.8,10.80\n"
                   "13,11.30\n15,11.90\n");
        file.close();
        const SharedRun run = sharedRunOfFile(file.fileName());
        QCOMPARE(run.inputs.sampleMl, std::optional<double>(25));
        QCOMPARE(run.inputs.titrantMolPerL, std::optional<double>(0.1));
        QVERIFY(run.report.concentration);
        const RunReport received = reportOfReceived(parseRunPayload(runPayload(
            { QStringLiteral("3B"), QStringLiteral("bench-07") }, run, 1, 1700000000000)));
        QCOMPARE(received.concentration, run.report.concentration);
    }

    void runPayloadsRefused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("not JSON") << QByteArray("run");
        QTest::newRow("another schema") << QByteArray(R"({"schema": 2, "points": [[0, 7]]})");
        QTest::newRow("no points") << QByteArray(R"({"schema": 1, "points": []})");
        QTest::newRow("point not a pair") << QByteArray(R"({"schema": 1, "points": [[0]]})");
        QTest::newRow("text for a number") << QByteArray(R"({"schema": 1, "points": [["0", 7]]})");
    }
    void runPayloadsRefused()
    {
        QFETCH(QByteArray, payload);
        QVERIFY_THROWS_EXCEPTION(PointsFileError, parseRunPayload(payload));
    }

    // Only the class's own topics count; an older run retransmitted never hides a newer one; a
    // bench's last will makes it offline.
    void classState()
    {
        ClassState state(QStringLiteral("3B"));
        const SharedRun run = acidRun();
        const BenchIdentity bench { QStringLiteral("3B"), QStringLiteral("b1") };
        state.take(QStringLiteral("titration/3A/b1/run"), runPayload(bench, run, 1, 10), 10);
        QVERIFY(state.benches().isEmpty());
        state.take(QStringLiteral("titration/3B/b1/run"), runPayload(bench, run, 2, 20), 20);
        SharedRun shorter = run;
        shorter.report.table.points.removeLast();
        state.take(QStringLiteral("titration/3B/b1/run"), runPayload(bench, shorter, 1, 10), 30);
        QCOMPARE(state.benches().value(QStringLiteral("b1")).run->table.points.size(), 9);

        state.take(QStringLiteral("titration/3B/b1/status"), statusPayload(true, 15), 40);
        QCOMPARE(state.benches().value(QStringLiteral("b1")).status, QStringLiteral("online"));
        state.take(
            QStringLiteral("titration/3B/b1/status"), statusPayload(false, std::nullopt), 50);
        const BenchState seen = state.benches().value(QStringLiteral("b1"));
        QCOMPARE(seen.status, QStringLiteral("offline"));
        QCOMPARE(seen.statusSinceMs, 50);

        state.take(QStringLiteral("titration/3B/b2/run"), "{\"schema\": 1}", 60);
        QVERIFY(!state.benches().value(QStringLiteral("b2")).runError.isEmpty());
    }

    // What the teacher's grid and results table show of the benches.
    void benchSummaries()
    {
        ClassState state(QStringLiteral("3B"));
        const SharedRun run = acidRun();
        const BenchIdentity b1 { QStringLiteral("3B"), QStringLiteral("b1") };
        QCOMPARE(benchSummary({}).equivalence, QStringLiteral("no run shared yet"));
        state.take(QStringLiteral("titration/3B/b1/run"), runPayload(b1, run, 1, 10), 10);
        state.take(QStringLiteral("titration/3B/b1/status"), statusPayload(true, 15), 20);
        state.take(QStringLiteral("titration/3B/b1/reading"),
            readingPayload(b1, { 7.016, QStringLiteral("drifting"), 120 }, 30), 30);
        const BenchSummary summary = benchSummary(state.benches().value(QStringLiteral("b1")));
        QCOMPARE(summary.name, QStringLiteral("b1"));
        QCOMPARE(summary.ph, QStringLiteral("pH 7.02"));
        QCOMPARE(summary.stability, QStringLiteral("drifting"));
        QVERIFY(summary.online);
        QCOMPARE(summary.status, QStringLiteral("online"));
        QCOMPARE(summary.points.size(), 9);
        QCOMPARE(summary.doubtful, QStringLiteral("1 point left out"));
        const RunReport report = *state.benches().value(QStringLiteral("b1")).report;
        QCOMPARE(summary.equivalence,
            volumeWithUnit(report.analysis.equivalencePoints.constFirst().volume,
                report.table.volumeDecimals, report.table.volumeUnit));
        QCOMPARE(summary.concentration,
            formatConcentration(*report.concentration) + QStringLiteral(" mol/L"));

        state.take(
            QStringLiteral("titration/3B/b1/status"), statusPayload(false, std::nullopt), 40);
        QVERIFY(benchSummary(state.benches().value(QStringLiteral("b1")))
                    .status.startsWith(u"offline since "));
        const BenchIdentity b2 { QStringLiteral("3B"), QStringLiteral("b2") };
        state.take(QStringLiteral("titration/3B/b2/run"), runPayload(b2, run, 1, 10), 50);
        state.take(QStringLiteral("titration/3B/b3/status"), statusPayload(true, 15), 60);

        const QList<QStringList> rows = classResultRows(state);
        QCOMPARE(rows.size(), 6); // three benches, mean, SD, RSD
        QCOMPARE(rows.at(0).at(0), QStringLiteral("b1"));
        QCOMPARE(rows.at(0).at(1), summary.equivalence);
        QCOMPARE(rows.at(2), QStringList({ QStringLiteral("b3"), QString(), QString() }));
        QCOMPARE(rows.at(3).at(0), QStringLiteral("Mean"));
        QVERIFY(!rows.at(3).at(1).isEmpty());
        QCOMPARE(rows.at(4).at(1), QStringLiteral("0.00")); // two equal runs
    }

    // The class report's pages: a lab report per bench with a run, by name, titled with the
    // bench, its points left out (the bench's and the doubtful ones) marked; then the --summary
    // text and the benches without a report.
    void classReportPages()
    {
        ClassState state(QStringLiteral("3B"));
        const BenchIdentity b1 { QStringLiteral("3B"), QStringLiteral("b1") };
        const BenchIdentity b2 { QStringLiteral("3B"), QStringLiteral("b2") };
        const BenchIdentity b4 { QStringLiteral("3B"), QStringLiteral("b4") };
        state.take(QStringLiteral("titration/3B/b2/run"), runPayload(b2, jumpRun(), 1, 10), 10);
        state.take(QStringLiteral("titration/3B/b1/run"), runPayload(b1, acidRun(), 1, 10), 20);
        state.take(QStringLiteral("titration/3B/b3/status"), statusPayload(true, 15), 30);
        state.take(QStringLiteral("titration/3B/b4/run"), "{\"schema\": 1}", 40);
        QVERIFY(!state.benches().value(QStringLiteral("b4")).runError.isEmpty());

        const QDateTime made(QDate(2026, 3, 4), QTime(10, 30));
        const ClassReportPages pages = ::classReportPages(state, made);
        QCOMPARE(pages.title, QStringLiteral("Class 3B"));
        QCOMPARE(pages.benches.size(), 2);

        const BenchReportPages& first = pages.benches.at(0);
        QCOMPARE(first.bench, QStringLiteral("b1"));
        QCOMPARE(first.report.title, QStringLiteral("b1 — Vinegar \"B\""));
        QVERIFY(first.report.details.contains(QStringLiteral("File: acid.csv")));
        QVERIFY(first.report.details.contains(QStringLiteral("Report made: 2026-03-04 10:30")));
        QCOMPARE(first.source.excluded.keys(), QList<int>({ 2 }));
        QCOMPARE(first.report.table.size(), 9);
        QCOMPARE(first.report.table.at(1).at(3), QStringLiteral("excluded"));
        QCOMPARE(first.report.table.at(2).at(3), QString());
        const RunReport b1Report = *state.benches().value(QStringLiteral("b1")).report;
        QCOMPARE(first.source.analysis.equivalencePoints.constFirst().volume,
            b1Report.analysis.equivalencePoints.constFirst().volume);
        QVERIFY(first.source.inputs.titrantMolPerL == 0.1);

        const BenchReportPages& second = pages.benches.at(1);
        QCOMPARE(second.bench, QStringLiteral("b2"));
        QCOMPARE(second.report.title, QStringLiteral("b2 — jump.csv"));
        QCOMPARE(second.source.excluded.keys(), QList<int>({ 4 }));
        QVERIFY(!second.source.excluded.value(4).isEmpty());
        QCOMPARE(second.report.table.at(3).at(3), QStringLiteral("excluded"));

        QStringList summary
            = replicateSummaryText(classSummary(state)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(summary.first().startsWith(u"summary of 2 runs"));
        summary << QStringLiteral("benches without a report")
                << QStringLiteral("  b3: no run shared yet")
                << QStringLiteral("  b4: ") + state.benches().value(QStringLiteral("b4")).runError;
        QCOMPARE(pages.summaryTitle, QStringLiteral("Class 3B: summary"));
        QCOMPARE(pages.summary, summary);

        // An empty class: no pages of benches, a summary of no run.
        const ClassReportPages empty = ::classReportPages(ClassState(QStringLiteral("4C")), made);
        QVERIFY(empty.benches.isEmpty());
        QCOMPARE(empty.summary.first(), QStringLiteral("summary of 0 runs"));
    }
};

QTEST_GUILESS_MAIN(ClassWire)
#include "tst_classwire.moc"
