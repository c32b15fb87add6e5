// SPDX-License-Identifier: MIT
// titration-curve --publish and --class --report as processes against a real mosquitto.
#include "mosquittobroker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QByteArray kAcid = "volume,pH\n0,2.9\n5,4.2\n10,4.7\n12,5.0\n12.4,6\n12.6,8.5\n12.8,10.8\n"
                         "13,11.3\n15,11.9\n";

struct Result
{
    int status = -1;
    QByteArray out;
    QString err;
};

} // namespace

class ClassBroker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QProcessEnvironment environment(const QString& password) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("TITRATION_MQTT_PASSWORD"), password);
        return env;
    }
    // titration-curve --publish --follow FILE as the bench (its own user), left running.
    void follow(QProcess& process, const MosquittoBroker& broker, const QString& bench,
        const QString& file) const
    {
        process.setProcessEnvironment(environment(MosquittoBroker::passwordOf(bench)));
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(TITRATION_CURVE),
            { QStringLiteral("--publish"), broker.address(), QStringLiteral("--class"),
                QStringLiteral("3B"), QStringLiteral("--bench"), bench, QStringLiteral("--user"),
                bench, QStringLiteral("--follow"), file });
        QVERIFY(process.waitForStarted());
    }
    Result run(const QStringList& arguments, const QString& password) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(password));
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(TITRATION_CURVE), arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError()) };
    }
    Result publish(const MosquittoBroker& broker, const QString& bench, const QString& user,
        const QString& password, const QString& file = QStringLiteral("acid.csv")) const
    {
        return run({ QStringLiteral("--publish"), broker.address(), QStringLiteral("--class"),
                       QStringLiteral("3B"), QStringLiteral("--bench"), bench,
                       QStringLiteral("--user"), user, file },
            password);
    }
    // The teacher's view of the class: each bench's JSON line by name. tls: the options that
    // reach a TLS listener.
    QMap<QString, QJsonObject> teacher(
        const MosquittoBroker& broker, const QStringList& tls = {}) const
    {
        const Result result = run(
            QStringList { QStringLiteral("--class"), QStringLiteral("3B"),
                QStringLiteral("--broker"), broker.address(), QStringLiteral("--user"),
                QStringLiteral("teacher"), QStringLiteral("--report"), QStringLiteral("--json") }
                + tls,
            MosquittoBroker::passwordOf(QStringLiteral("teacher")));
        QMap<QString, QJsonObject> benches;
        for (const QByteArray& line : result.out.split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.contains(u"bench"))
                benches.insert(object.value(u"bench").toString(), object);
        }
        return benches;
    }
    // Waits up to 15 s for the teacher to see the bench with `points` points.
    bool teacherSees(const MosquittoBroker& broker, const QString& bench, int points) const
    {
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (teacher(broker).value(bench).value(u"points").toInt() == points)
                return true;
            QThread::msleep(200);
        }
        return false;
    }
    void writeFile(const QString& name, const QByteArray& content) const
    {
        QFile file(m_dir.path() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static void stopFollowing(QProcess& process)
    {
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(QStringLiteral("acid.csv"), kAcid);
        const QString tls = m_dir.filePath(QStringLiteral("tls"));
        QVERIFY(QDir().mkpath(tls));
        QVERIFY(makeCertificateAuthority(tls, QStringLiteral("school-ca")));
        QVERIFY(makeCertificateAuthority(tls, QStringLiteral("other-ca")));
    }

    // The teacher gets the run whole: the same results as --report gives for the file.
    void runArrivesWhole()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const QString bench = QStringLiteral("bench-01");
        const Result published = publish(broker, bench, bench, MosquittoBroker::passwordOf(bench));
        QVERIFY2(published.status == 0, qPrintable(published.err));

        const QJsonObject seen = teacher(broker).value(bench);
        QCOMPARE(seen.value(u"status").toString(), QStringLiteral("offline"));
        const Result report = run(
            { QStringLiteral("--report"), QStringLiteral("--json"), QStringLiteral("acid.csv") },
            QString());
        QCOMPARE(report.status, 0);
        QJsonObject expected = QJsonDocument::fromJson(report.out).object();
        QJsonObject got = seen;
        for (const char16_t* key : { u"bench", u"status", u"since" })
            got.remove(QString::fromUtf16(key));
        QCOMPARE(got, expected);
        QCOMPARE(got.value(u"points").toInt(), 9);
    }

    // Each refusal stops the publisher with exit 1 and says why; the broker keeps what the
    // rightful bench published.
    void refusals_data()
    {
        QTest::addColumn<QString>("bench");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("another bench's topic")
            << "bench-02"
            << "bench-01" << true << true << "the broker refused titration/3B/bench-02/";
        QTest::newRow("wrong password") << "bench-02"
                                        << "bench-02" << false << true
                                        << "refused the connection: not authorised (wrong user "
                                           "name or password?)";
        QTest::newRow("no user") << "bench-02"
                                 << "" << false << true << "refused the connection";
        QTest::newRow("unreachable")
            << "bench-02"
            << "bench-02" << true << false << "unreachable: Connection refused";
    }
    void refusals()
    {
        QFETCH(QString, bench);
        QFETCH(QString, user);
        QFETCH(bool, rightPassword);
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        MosquittoBroker broker;
        QVERIFY(broker.start());
        const QString owner = QStringLiteral("bench-02");
        writeFile(QStringLiteral("short.csv"), "volume,pH\n0,3\n1,3.1\n2,3.2\n");
        QCOMPARE(publish(broker, owner, owner, MosquittoBroker::passwordOf(owner),
                     QStringLiteral("short.csv"))
                     .status,
            0);
        MosquittoBroker elsewhere; // a port where nothing listens
        QStringList arguments { QStringLiteral("--publish"),
            reachable ? broker.address() : elsewhere.address(), QStringLiteral("--class"),
            QStringLiteral("3B"), QStringLiteral("--bench"), bench };
        if (!user.isEmpty())
            arguments << QStringLiteral("--user") << user;
        const Result result = run(arguments << QStringLiteral("acid.csv"),
            rightPassword ? MosquittoBroker::passwordOf(user) : QStringLiteral("wrong"));
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(teacher(broker).value(owner).value(u"points").toInt(), 3);
    }

    // A TLS listener with a certificate made here: the bench verifies the broker's certificate
    // against the authority given and the host name it connects to, and says which failed.
    void tls_data()
    {
        QTest::addColumn<QString>("altName");
        QTest::addColumn<QString>("authority");
        QTest::addColumn<QString>("message");
        QTest::newRow("signed by the authority given, for the address") << "IP:127.0.0.1"
                                                                        << "school-ca" << QString();
        QTest::newRow("signed by another authority")
            << "IP:127.0.0.1"
            << "other-ca"
            << "TLS: the broker's certificate is not signed by the certificate authority of";
        QTest::newRow("for another host name")
            << "DNS:broker.invalid"
            << "school-ca"
            << "TLS: the broker's certificate is not for the host name 127.0.0.1";
    }
    void tls()
    {
        QFETCH(QString, altName);
        QFETCH(QString, authority);
        QFETCH(QString, message);
        const QString folder = m_dir.filePath(QStringLiteral("tls"));
        QVERIFY(makeBrokerCertificate(
            folder, QStringLiteral("broker"), altName, QStringLiteral("school-ca")));
        MosquittoBroker broker;
        broker.useTls(
            folder + QStringLiteral("/broker.pem"), folder + QStringLiteral("/broker.key"));
        QVERIFY(broker.start());
        const QStringList tls { QStringLiteral("--tls"), QStringLiteral("--cafile"),
            folder + u'/' + authority + QStringLiteral(".pem") };
        const QString bench = QStringLiteral("bench-01");
        const Result result
            = run(QStringList { QStringLiteral("--publish"), broker.address(),
                      QStringLiteral("--class"), QStringLiteral("3B"), QStringLiteral("--bench"),
                      bench, QStringLiteral("--user"), bench }
                    + tls + QStringList { QStringLiteral("acid.csv") },
                MosquittoBroker::passwordOf(bench));
        if (message.isEmpty()) {
            QVERIFY2(result.status == 0, qPrintable(result.err));
            QCOMPARE(teacher(broker, tls).value(bench).value(u"points").toInt(), 9);
        } else {
            QCOMPARE(result.status, 1);
            QVERIFY2(result.err.contains(message), qPrintable(result.err));
        }
        // Without TLS the listener takes nothing.
        QVERIFY(teacher(broker).isEmpty());
    }

    // Names that could address another topic are refused before anything is sent.
    void namesRefused_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("bench");
        QTest::newRow("slash") << "3B"
                               << "bench-01/../bench-02";
        QTest::newRow("plus") << "3B"
                              << "+";
        QTest::newRow("hash") << "#"
                              << "bench-01";
        QTest::newRow("empty") << "3B"
                               << "";
    }
    void namesRefused()
    {
        QFETCH(QString, className);
        QFETCH(QString, bench);
        const Result result = run(
            { QStringLiteral("--publish"), QStringLiteral("127.0.0.1:1"), QStringLiteral("--class"),
                className, QStringLiteral("--bench"), bench, QStringLiteral("acid.csv") },
            QString());
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(QStringLiteral("name")), qPrintable(result.err));
        QVERIFY(!result.err.contains(QStringLiteral("unreachable")));
    }

    // After a restart of the broker (persistence on) the teacher has every bench; a following
    // bench reconnects, says it is online and goes on publishing.
    void restartAndReconnect()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        for (const char* name : { "bench-01", "bench-02" }) {
            const QString bench = QString::fromLatin1(name);
            QCOMPARE(publish(broker, bench, bench, MosquittoBroker::passwordOf(bench)).status, 0);
        }
        writeFile(QStringLiteral("growing.csv"), "volume,pH\n0,2.9\n5,4.2\n");
        QProcess follower;
        const QString bench = QStringLiteral("bench-03");
        follow(follower, broker, bench, QStringLiteral("growing.csv"));
        QVERIFY(teacherSees(broker, bench, 2));

        broker.stop();
        QVERIFY(broker.start());
        QVERIFY(teacherSees(broker, bench, 2));
        const QMap<QString, QJsonObject> benches = teacher(broker);
        QCOMPARE(benches.keys(), QStringList({ "bench-01", "bench-02", "bench-03" }));
        QCOMPARE(benches.value(QStringLiteral("bench-01")).value(u"points").toInt(), 9);

        writeFile(QStringLiteral("growing.csv"), "volume,pH\n0,2.9\n5,4.2\n10,4.7\n");
        QVERIFY(teacherSees(broker, bench, 3));
        QTRY_COMPARE_WITH_TIMEOUT(teacher(broker).value(bench).value(u"status").toString(),
            QStringLiteral("online"), 10000);
        stopFollowing(follower);
        QCOMPARE(
            teacher(broker).value(bench).value(u"status").toString(), QStringLiteral("offline"));
    }

    // A bench that starts while the broker is down keeps recording; once the broker is up its
    // newest run arrives.
    void offlineBenchPublishesOnceBack()
    {
        MosquittoBroker broker;
        writeFile(QStringLiteral("offline.csv"), "volume,pH\n0,2.9\n");
        QProcess follower;
        const QString bench = QStringLiteral("bench-01");
        follow(follower, broker, bench, QStringLiteral("offline.csv"));
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (said += follower.readAllStandardError()).contains("broker unreachable"),
            said.constData(), 10000);
        writeFile(QStringLiteral("offline.csv"), "volume,pH\n0,2.9\n5,4.2\n10,4.7\n12,5.0\n");
        QTest::qWait(500);
        QVERIFY(broker.start());
        QVERIFY(teacherSees(broker, bench, 4));
        stopFollowing(follower);
    }
};

QTEST_GUILESS_MAIN(ClassBroker)
#include "tst_classbroker.moc"
