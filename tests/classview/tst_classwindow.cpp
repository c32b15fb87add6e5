// SPDX-License-Identifier: MIT
// The teacher's grid on a real mosquitto: benches shared by titration-curve --publish processes
// appear with their results, and a click opens a bench's curve in full.
#include "benchtile.h"
#include "classwindow.h"
#include "curvewindow.h"
#include "mosquittobroker.h"
#include "nokeyring.h"

#include "classreport.h"
#include "classsharing.h"
#include "curvesession.h"
#include "pointexclusion.h"
#include "pointstable.h"
#include "replicates.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A strong acid, the jump between 24.9 and 25.1 mL; row 4 typed 2.0 mL instead of 22, a point
// that breaks the curve's shape and is left out by default.
const QByteArray kJump = "volume_mL,pH\n0,2.00\n10,2.00\n20,2.00\n2.0,2.40\n24,2.00\n"
                         "24.9,2.00\n25.1,12.00\n26,12.00\n30,12.00\n40,12.00\n50,12.00\n";

const QByteArray kAcid = "volume,pH\n0,2.9\n5,4.2\n10,4.7\n12,5.0\n12.4,6\n12.6,8.5\n12.8,10.8\n"
                         "13,11.3\n15,11.9\n";
// The same acid with 2 mL more at every point but the first: a bench whose equivalence is off.
const QByteArray kOffAcid = "volume,pH\n0,2.9\n7,4.2\n12,4.7\n14,5.0\n14.4,6\n14.6,8.5\n"
                            "14.8,10.8\n15,11.3\n17,11.9\n";

} // namespace

class ClassWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QProcessEnvironment environment(const QString& password) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TITRATION_MQTT_PASSWORD"), password);
        return env;
    }
    bool writeFile(const QString& name, const QByteArray& content) const
    {
        QFile file(m_dir.path() + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    // The text of the PDF's pages, as pdftotext reads them.
    static QStringList pdfPages(const QString& pdf)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, "-" });
        if (!process.waitForFinished(20000) || process.exitCode() != 0)
            return {};
        QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // titration-curve --publish as the bench, to its end.
    void publish(const MosquittoBroker& broker, const QString& bench,
        const QString& file = QStringLiteral("acid.csv")) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(MosquittoBroker::passwordOf(bench)));
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(TITRATION_CURVE),
            { QStringLiteral("--publish"), broker.address(), QStringLiteral("--class"),
                QStringLiteral("3B"), QStringLiteral("--bench"), bench, QStringLiteral("--user"),
                bench, file });
        QVERIFY(process.waitForFinished(20000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useOwnConfigWithoutKeyring(m_dir.path());
        QFile file(m_dir.path() + QStringLiteral("/acid.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kAcid);
        QFile jump(m_dir.path() + QStringLiteral("/jump.csv"));
        QVERIFY(jump.open(QIODevice::WriteOnly));
        jump.write(kJump);
    }

    void publishedBenchesInTheGrid()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        publish(broker, QStringLiteral("bench-01"));

        ClassWindow window(QStringLiteral("3B"));
        window.show();
        QVERIFY(window.listen({ QStringLiteral("127.0.0.1"), broker.port(), false, QString() },
            { QStringLiteral("teacher"), MosquittoBroker::passwordOf(QStringLiteral("teacher")) }));
        QTRY_VERIFY_WITH_TIMEOUT(window.tile(QStringLiteral("bench-01")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            window.tile(QStringLiteral("bench-01"))->text().contains(u"offline since"), 10000);
        const QString text = window.tile(QStringLiteral("bench-01"))->text();
        QVERIFY2(text.startsWith(u"bench-01\npH – · no reading\n"), qPrintable(text));
        QVERIFY2(text.contains(u" mL"), qPrintable(text));

        // A bench that shares later appears too, and the results table lists both.
        publish(broker, QStringLiteral("bench-02"));
        QTRY_VERIFY_WITH_TIMEOUT(window.tile(QStringLiteral("bench-02")), 10000);
        auto* results = window.findChild<QTableWidget*>(QStringLiteral("classResults"));
        QTRY_COMPARE_WITH_TIMEOUT(results->rowCount(), 5, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(results->item(1, 0), 5000);
        QCOMPARE(results->item(1, 0)->text(), QStringLiteral("bench-02"));
        QCOMPARE(results->item(0, 1)->text(), results->item(1, 1)->text());
        QCOMPARE(results->item(3, 1)->text(), QStringLiteral("0.00")); // SD of equal runs

        // The click: the bench's curve in full, with its points.
        QTest::mouseClick(window.tile(QStringLiteral("bench-01")), Qt::LeftButton);
        CurveWindow* full = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* curve = qobject_cast<CurveWindow*>(top); curve && curve->isVisible())
                full = curve;
        }
        QVERIFY(full);
        QVERIFY2(
            full->windowTitle().contains(u"bench-01 (class 3B)"), qPrintable(full->windowTitle()));
        full->close();
    }

    // The bench took in the point that breaks the shape (row 4) and left out row 6: the full
    // window shows exactly that, with the tile's results, and takes no edit.
    void fullWindowAsTheBenchLeftItOut()
    {
        const QString path = m_dir.path() + QStringLiteral("/jump.csv");
        {
            CurveWindow bench;
            QVERIFY(bench.openFile(path));
            bench.setConcentrationInput({ 0.1, 25, 1 });
            bench.session().setExcluded(4, false, 0);
            bench.session().setExcluded(6, true, 0);
            QCOMPARE(leftOutRows(bench.leftOutPoints()), QList<int> { 6 });
        } // the choices kept for the file, as --publish reads them

        MosquittoBroker broker;
        QVERIFY(broker.start());
        publish(broker, QStringLiteral("bench-03"), QStringLiteral("jump.csv"));
        ClassWindow window(QStringLiteral("3B"));
        QVERIFY(window.listen({ QStringLiteral("127.0.0.1"), broker.port(), false, QString() },
            { QStringLiteral("teacher"), MosquittoBroker::passwordOf(QStringLiteral("teacher")) }));
        QTRY_VERIFY_WITH_TIMEOUT(
            window.state().benches().value(QStringLiteral("bench-03")).report, 10000);
        const RunReport tile = *window.state().benches().value(QStringLiteral("bench-03")).report;
        QCOMPARE(tile.analysis.equivalencePoints.size(), 1);
        QCOMPARE(leftOutRows(tile.leftOut), QList<int> { 6 });
        QVERIFY(tile.doubtful.isEmpty()); // row 4 taken in, as the bench chose

        std::unique_ptr<CurveWindow> full(window.openBench(QStringLiteral("bench-03")));
        QVERIFY(full);
        full->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(full->isReadOnly());
        QCOMPARE(leftOutRows(full->leftOutPoints()), QList<int> { 6 });
        const auto equivalence
            = [&full] { return full->session().analyses().at(0).equivalencePoints.at(0).volume; };
        QCOMPARE(equivalence(), tile.analysis.equivalencePoints.at(0).volume);
        QCOMPARE(full->sampleInputs().titrantMolPerL, std::optional<double>(0.1));

        // What a user would do to points and inputs changes nothing.
        auto* table = full->findChild<PointsTable*>();
        QVERIFY(table);
        Q_EMIT table->exclusionRequested(6, false);
        Q_EMIT table->exclusionRequested(7, true);
        QCOMPARE(leftOutRows(full->leftOutPoints()), QList<int> { 6 });
        QCOMPARE(equivalence(), tile.analysis.equivalencePoints.at(0).volume);
        for (const char* name :
            { "sampleName", "operatorName", "titrantConcentration", "sampleVolume", "ratio" }) {
            auto* field = full->findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY2(field && field->isReadOnly(), name);
        }
        QVERIFY(full->findChild<QPlainTextEdit*>(QStringLiteral("notes"))->isReadOnly());
        for (auto* button : full->findChildren<QPushButton*>()) {
            QVERIFY2(!button->objectName().startsWith(u"doubtfulButton") || button->isHidden(),
                qPrintable(button->objectName()));
        }
        QVERIFY(!full->openFile(path));
        QVERIFY(!full->acceptDrops());
        // Nothing is published from it.
        QVERIFY(!full->shareWithClass({ broker.address(), false, QString(), QStringLiteral("3B"),
                                          QStringLiteral("bench-03"), QStringLiteral("bench-03") },
            MosquittoBroker::passwordOf(QStringLiteral("bench-03"))));
        QVERIFY(!full->sharing().isSharing());
    }

    // File › Class view… of the curve window: names checked before anything connects, then the
    // grid logged in as the teacher; the password kept nowhere in the clear.
    void classViewFromTheCurveWindow()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        CurveWindow curve;
        QStringList messages;
        curve.setMessagePresenter([&messages](const QString& text) { messages << text; });
        const QString password = MosquittoBroker::passwordOf(QStringLiteral("teacher"));
        ShareSettings typed { broker.address(), false, QString(), QStringLiteral("3B/#"), QString(),
            QStringLiteral("teacher") };
        QVERIFY(!curve.openClassView(typed, password));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(
            messages.constFirst().contains(u"the class name"), qPrintable(messages.join(u'\n')));
        QTest::qWait(300);
        QVERIFY2(!broker.log().contains(u"u'teacher'"), qPrintable(broker.log()));

        typed.className = QStringLiteral("3B");
        publish(broker, QStringLiteral("bench-01"));
        std::unique_ptr<ClassWindow> grid(curve.openClassView(typed, password));
        QVERIFY(grid);
        grid->setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_VERIFY_WITH_TIMEOUT(broker.log().contains(u"u'teacher'"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->tile(QStringLiteral("bench-01")), 10000);
        // No keyring here: the user is told the password was not kept, and no file holds it.
        QTRY_VERIFY_WITH_TIMEOUT(
            curve.findChild<QLabel*>(QStringLiteral("status"))->text().contains(u"not kept"),
            20000);
        QDirIterator files(
            m_dir.path() + QStringLiteral("/config"), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(password.toUtf8()), qPrintable(file.fileName()));
        }
    }

    // File › Export class report…: one PDF with each bench's lab report from a new page, by bench
    // name, then the class's summary with the mean and the bench that Grubbs' test rejects; a
    // file that cannot be written is said in the status bar.
    void exportClassReport()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: bash scripts/install-deps.sh test");
        QVERIFY(writeFile(QStringLiteral("class-acid.csv"), kAcid));
        QVERIFY(writeFile(QStringLiteral("class-off.csv"), kOffAcid));
        for (const char* name : { "class-acid.csv", "class-off.csv" }) {
            CurveWindow bench; // the concentration's inputs kept for the file, as --publish reads
            QVERIFY(bench.openFile(m_dir.path() + u'/' + QString::fromLatin1(name)));
            bench.setConcentrationInput({ 0.1, 25, 1 });
        }
        MosquittoBroker broker;
        QVERIFY(broker.start());
        // Published out of order: the report is by bench name.
        publish(broker, QStringLiteral("bench-03"), QStringLiteral("class-acid.csv"));
        publish(broker, QStringLiteral("bench-01"), QStringLiteral("class-acid.csv"));
        publish(broker, QStringLiteral("bench-04"), QStringLiteral("class-off.csv"));
        publish(broker, QStringLiteral("bench-02"), QStringLiteral("class-acid.csv"));

        ClassWindow window(QStringLiteral("3B"));
        window.show();
        QVERIFY(window.findChild<QAction*>(QStringLiteral("exportClassReport")));
        QVERIFY(window.listen({ QStringLiteral("127.0.0.1"), broker.port(), false, QString() },
            { QStringLiteral("teacher"), MosquittoBroker::passwordOf(QStringLiteral("teacher")) }));
        const QStringList benches { QStringLiteral("bench-01"), QStringLiteral("bench-02"),
            QStringLiteral("bench-03"), QStringLiteral("bench-04") };
        for (const QString& bench : benches)
            QTRY_VERIFY_WITH_TIMEOUT(window.state().benches().value(bench).report, 10000);

        const ReplicateSummary summary = classSummary(window.state());
        QVERIFY(summary.outlier);
        QCOMPARE(summary.outlier->file, QStringLiteral("bench-04"));
        const QString mean = equivalenceStatisticsText(summary).mean;
        const QString concentration = concentrationStatisticsText(summary).mean;
        QVERIFY(!mean.isEmpty() && !concentration.isEmpty());

        const QString pdf = m_dir.path() + QStringLiteral("/class.pdf");
        QVERIFY2(window.exportReport(pdf), qPrintable(window.statusText()));
        const QStringList pages = pdfPages(pdf);
        QVERIFY2(pages.size() >= 5, qPrintable(pages.join(u"\n----\n")));
        // Each bench's report starts a page, in bench-name order.
        qsizetype page = -1;
        for (const QString& bench : benches) {
            const QString title = bench + QStringLiteral(" — class-");
            const auto found = std::find_if(pages.cbegin() + page + 1, pages.cend(),
                [&title](const QString& text) { return text.trimmed().startsWith(title); });
            QVERIFY2(found != pages.cend(), qPrintable(bench + u'\n' + pages.join(u"\n----\n")));
            page = found - pages.cbegin();
        }
        const QString last = pages.last();
        QVERIFY2(last.trimmed().startsWith(u"Class 3B: summary"), qPrintable(last));
        QVERIFY2(last.contains(QStringLiteral("mean %1 mL").arg(mean)), qPrintable(last));
        QVERIFY2(
            last.contains(QStringLiteral("mean %1 mol/L").arg(concentration)), qPrintable(last));
        const qsizetype outlier = last.indexOf(u"outlier (Grubbs");
        QVERIFY2(outlier >= 0, qPrintable(last));
        QVERIFY2(last.indexOf(u"bench-04", outlier) > outlier, qPrintable(last));

        // A folder that is not there: the reason in the status bar, no file.
        const QString missing = m_dir.path() + QStringLiteral("/no-such-folder/class.pdf");
        QVERIFY(!window.exportReport(missing));
        QVERIFY2(
            window.statusText().startsWith(QStringLiteral("Could not export to %1: ").arg(missing)),
            qPrintable(window.statusText()));
        QVERIFY(!QFile::exists(missing));
    }

    // A class without a run shared: nothing written, and the status bar says why.
    void exportClassReportWithoutRuns()
    {
        ClassWindow window(QStringLiteral("3B"));
        const QString pdf = m_dir.path() + QStringLiteral("/empty-class.pdf");
        QVERIFY(!window.exportReport(pdf));
        QVERIFY2(window.statusText().contains(u"no bench has shared a run"),
            qPrintable(window.statusText()));
        QVERIFY(!QFile::exists(pdf));
    }

    // titration-curve --class without --report opens the grid and logs in as the teacher.
    void commandLineOpensTheGrid()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        QProcess process;
        QProcessEnvironment env
            = environment(MosquittoBroker::passwordOf(QStringLiteral("teacher")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TITRATION_CURVE),
            { QStringLiteral("--class"), QStringLiteral("3B"), QStringLiteral("--broker"),
                broker.address(), QStringLiteral("--user"), QStringLiteral("teacher") });
        QVERIFY(process.waitForStarted());
        // Running, not refused as a usage error.
        QVERIFY(!process.waitForFinished(1500));
        QTRY_VERIFY_WITH_TIMEOUT(broker.log().contains(u"u'teacher'"), 5000);
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
    }
};

QTEST_MAIN(ClassWindowTest)
#include "tst_classwindow.moc"
