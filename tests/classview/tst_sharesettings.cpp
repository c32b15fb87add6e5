// SPDX-License-Identifier: MIT
// What File › Share with class… accepts, what it remembers, and the password without a keyring.
#include "classsharing.h"
#include "nokeyring.h"
#include "passwordstore.h"
#include "sharesettings.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("bench-07-Secret!");

ShareSettings typical()
{
    return { QStringLiteral("teacher.school.lan"), false, QString(), QStringLiteral("3B"),
        QStringLiteral("bench-07"), QStringLiteral("bench-07") };
}

// Whether any file under the folder holds the text.
bool anyFileHolds(const QString& folder, const QString& text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

} // namespace

class ShareSettingsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useOwnConfigWithoutKeyring(m_dir.path());
    }

    void checks_data()
    {
        QTest::addColumn<ShareSettings>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem"); // empty: accepted
        QTest::addColumn<int>("port");

        const ShareSettings ok = typical();
        QTest::newRow("typical") << ok << kPassword << QString() << 1883;
        ShareSettings s = ok;
        s.broker = QStringLiteral("10.0.0.5:1884");
        QTest::newRow("port") << s << kPassword << QString() << 1884;
        s = ok;
        s.tls = true;
        QTest::newRow("tls default port") << s << kPassword << QString() << 8883;
        s = ok;
        s.user.clear();
        QTest::newRow("anonymous") << s << QString() << QString() << 1883;
        QTest::newRow("password without user")
            << s << kPassword << QStringLiteral("a password needs a user name") << 0;
        s = ok;
        s.broker.clear();
        QTest::newRow("no broker") << s << kPassword << QStringLiteral("has no host name") << 0;
        s.broker = QStringLiteral("host:0");
        QTest::newRow("port 0") << s << kPassword << QStringLiteral("from 1 to 65535") << 0;
        s.broker = QStringLiteral("host:mqtt");
        QTest::newRow("port not a number")
            << s << kPassword << QStringLiteral("from 1 to 65535") << 0;
        for (const QString& name :
            { QStringLiteral("3B/#"), QStringLiteral("+"), QStringLiteral("3 B"), QString(),
                QStringLiteral("klasse-ä"), QString(65, u'x') }) {
            s = ok;
            s.className = name;
            QTest::addRow("class '%s'", qPrintable(name.left(8)))
                << s << kPassword << QStringLiteral("the class name") << 0;
            s = ok;
            s.bench = name;
            QTest::addRow("bench '%s'", qPrintable(name.left(8)))
                << s << kPassword << QStringLiteral("the bench name") << 0;
        }
        s = ok;
        s.tls = true;
        s.caFile = QStringLiteral("/nonexistent/school-ca.pem");
        QTest::newRow("missing certificate")
            << s << kPassword << QStringLiteral("cannot be read") << 0;
        s.tls = false;
        QTest::newRow("certificate without tls ignored") << s << kPassword << QString() << 1883;
    }
    void checks()
    {
        QFETCH(ShareSettings, typed);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QFETCH(int, port);
        QString error = QStringLiteral("stale");
        const std::optional<BenchPublisher::Settings> settings
            = checkShareSettings(typed, password, &error);
        if (problem.isEmpty()) {
            QVERIFY2(settings, qPrintable(error));
            QVERIFY(error.isEmpty());
            QCOMPARE(settings->address.port, port);
            QCOMPARE(settings->bench.className, typed.className);
            QCOMPARE(settings->bench.bench, typed.bench);
            QCOMPARE(settings->login.password, password);
        } else {
            QVERIFY(!settings);
            QVERIFY2(error.contains(problem), qPrintable(error));
        }
    }

    // The class view checks the same fields but the bench, which it has not.
    void classViewChecks_data() { checks_data(); }
    void classViewChecks()
    {
        QFETCH(ShareSettings, typed);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QFETCH(int, port);
        QString error = QStringLiteral("stale");
        const std::optional<ClassViewLogin> checked
            = checkClassViewSettings(typed, password, &error);
        if (problem.isEmpty() || problem == u"the bench name") {
            QVERIFY2(checked, qPrintable(error));
            QVERIFY(error.isEmpty());
            if (port != 0)
                QCOMPARE(checked->address.port, port);
            QCOMPARE(checked->className, typed.className);
            QCOMPARE(checked->login.user, typed.user);
            QCOMPARE(checked->login.password, password);
        } else {
            QVERIFY(!checked);
            QVERIFY2(error.contains(problem), qPrintable(error));
        }
    }

    void refusedNamesConnectNothing()
    {
        ClassSharing sharing;
        ShareSettings typed = typical();
        typed.bench = QStringLiteral("bench-07/../bench-08");
        QVERIFY(!sharing.start(typed, kPassword));
        QVERIFY(sharing.error().contains(u"the bench name"));
        QCOMPARE(sharing.publisher().client().state(), MqttClient::State::Idle);
        QVERIFY(!sharing.isSharing());
        QVERIFY(sharing.statusText().isEmpty());
    }

    void benchNameOfHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("bench");
        QTest::newRow("plain") << "bench-07"
                               << "bench-07";
        QTest::newRow("domain") << "bench-07.school.lan"
                                << "bench-07";
        QTest::newRow("odd characters") << "lab pc#3"
                                        << "lab-pc-3";
        QTest::newRow("long") << QString(80, u'b') << QString(64, u'b');
    }
    void benchNameOfHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, bench);
        QCOMPARE(::benchNameOfHost(host), bench);
        QVERIFY(isValidName(::benchNameOfHost(host)));
    }

    void rememberedWithoutPassword()
    {
        const QString path = m_dir.path() + QStringLiteral("/remembered.ini");
        ShareSettings typed = typical();
        typed.tls = true;
        typed.caFile = QStringLiteral("/etc/school-ca.pem");
        {
            QSettings store(path, QSettings::IniFormat);
            saveShareSettings(store, typed);
        }
        const QSettings store(path, QSettings::IniFormat);
        QCOMPARE(loadShareSettings(store), typed);
        QVERIFY(!anyFileHolds(m_dir.path(), kPassword));

        const QSettings empty(m_dir.path() + QStringLiteral("/empty.ini"), QSettings::IniFormat);
        QCOMPARE(loadShareSettings(empty).bench, defaultBenchName());

        // The class view's fields beside the share's, without a bench, neither changing the other.
        ShareSettings teacher = typical();
        teacher.className = QStringLiteral("4C");
        teacher.user = QStringLiteral("teacher");
        {
            QSettings both(path, QSettings::IniFormat);
            saveClassViewSettings(both, teacher);
        }
        const QSettings both(path, QSettings::IniFormat);
        QCOMPARE(loadShareSettings(both), typed);
        teacher.bench.clear();
        QCOMPARE(loadClassViewSettings(both), teacher);
        QVERIFY(!anyFileHolds(m_dir.path(), kPassword));
    }

    // Without a keyring the password is not kept anywhere, and the user is told why.
    void noKeyring()
    {
        const QString key = passwordKeyOf(typical());
        QCOMPARE(key, QStringLiteral("bench-07@teacher.school.lan:1883"));
        QString writeError;
        bool written = false;
        PasswordStore::write(key, kPassword, this, [&](const QString& error) {
            writeError = error;
            written = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(written, 20000);
        QVERIFY2(writeError.contains(u"keyring"), qPrintable(writeError));

        std::optional<QString> read;
        PasswordStore::read(key, this, [&](const QString& password) { read = password; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), 20000);
        QVERIFY(read->isEmpty());

        // Sharing goes on without it (to a port nothing listens on), and says it was not kept.
        ClassSharing sharing;
        QSignalSpy messages(&sharing, &ClassSharing::message);
        ShareSettings typed = typical();
        typed.broker = QStringLiteral("127.0.0.1:1");
        QVERIFY(sharing.start(typed, kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        const QString text = messages.constFirst().constFirst().toString();
        QVERIFY2(
            text.contains(u"password was not kept") && text.contains(u"keyring"), qPrintable(text));
        QVERIFY(!text.contains(kPassword));
        sharing.stop();
        QVERIFY(!anyFileHolds(m_dir.path(), kPassword));
    }
};

QTEST_GUILESS_MAIN(ShareSettingsTest)
#include "tst_sharesettings.moc"
