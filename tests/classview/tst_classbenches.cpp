// SPDX-License-Identifier: MIT
// Two loggers, each with a pseudo-terminal as its meter and its live curve shared with the class,
// on a real mosquitto; the teacher's grid in the same process. Every point recorded reaches the
// grid, through a restart of the broker, a bench that shares again and a teacher who comes late.
#include "../app/formfixture.h"
#include "benchtile.h"
#include "classwindow.h"
#include "curvewindow.h"
#include "mosquittobroker.h"
#include "nokeyring.h"

#include "classsharing.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/ioctl.h>

#include <memory>

namespace {

// A logger at a bench: its window, its meter and its live curve window.
struct Bench
{
    explicit Bench(QString benchName)
        : name(std::move(benchName))
    {
        logger.useMeter();
        logger.click("btn_connect");
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        logger.form->findChild<QAction*>(QStringLiteral("curveAction"))->trigger();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<CurveWindow*>(top); window && !before.contains(top))
                curve = window;
        }
        if (curve)
            curve->setMessagePresenter([this](const QString& text) { messages.append(text); });
    }

    bool share(const MosquittoBroker& broker) const
    {
        return curve->shareWithClass(
            { broker.address(), false, QString(), QStringLiteral("3B"), name, name },
            MosquittoBroker::passwordOf(name));
    }

    // The meter shows the reading, the logger has read it, and the volume is recorded with it.
    bool record(const QString& volume, const QByteArray& reading)
    {
        const auto shown = [&] {
            int waiting = 0;
            return ioctl(logger.meter.slaveFd(), FIONREAD, &waiting) == 0 && waiting == 0
                && logger.reading() == QString::fromLatin1(reading);
        };
        if (!logger.meter.write(reading + '\r') || !QTest::qWaitFor(shown))
            return false;
        logger.child<QLineEdit>("Edit1")->setText(volume);
        logger.click("Button1");
        ++recorded;
        return true;
    }

    QString name;
    FormFixture logger;
    CurveWindow* curve = nullptr;
    QStringList messages; // what the curve window told the operator
    int recorded = 0;
};

// The points of the bench's run as the teacher's grid holds them; -1 before any.
qsizetype pointsOf(const ClassWindow& teacher, const QString& bench)
{
    const BenchState state = teacher.state().benches().value(bench);
    return state.run ? state.run->table.points.size() : -1;
}

QString statusOf(const ClassWindow& teacher, const QString& bench)
{
    return teacher.state().benches().value(bench).status;
}

bool listen(ClassWindow& teacher, const MosquittoBroker& broker)
{
    return teacher.listen({ QStringLiteral("127.0.0.1"), broker.port(), false, QString() },
        { QStringLiteral("teacher"), MosquittoBroker::passwordOf(QStringLiteral("teacher")) });
}

constexpr int kWait = 15000; // ms: the broker's restart and the client's retry included

} // namespace

class ClassBenches : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        useOwnConfigWithoutKeyring(m_dir.path());
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QDir::setCurrent(m_dir.path())); // where the loggers save data.txt
    }

    void nothingLost()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        ClassWindow teacher(QStringLiteral("3B"));
        teacher.show();
        QVERIFY(listen(teacher, broker));

        Bench one(QStringLiteral("bench-01"));
        Bench two(QStringLiteral("bench-02"));
        QVERIFY(one.logger.meter.isValid() && two.logger.meter.isValid());
        QVERIFY(one.curve && two.curve);
        QVERIFY(one.share(broker));
        QVERIFY(two.share(broker));

        const QList<QByteArray> readings { "2.00", "2.10", "2.20", "2.30", "2.40", "2.50", "2.60" };
        for (int k = 0; k < 3; ++k) {
            QVERIFY(one.record(QString::number(k), readings[k]));
            QVERIFY(two.record(QString::number(k), readings[k]));
        }
        for (const Bench* bench : { &one, &two }) {
            QTRY_COMPARE_WITH_TIMEOUT(pointsOf(teacher, bench->name), 3, kWait);
            QTRY_COMPARE_WITH_TIMEOUT(
                statusOf(teacher, bench->name), QStringLiteral("online"), kWait);
            QVERIFY(teacher.tile(bench->name));
        }

        // The broker goes: the benches go on recording, and the first saves its table.
        broker.stop();
        QVERIFY(one.record(QStringLiteral("3"), readings[3]));
        QVERIFY(one.record(QStringLiteral("4"), readings[4]));
        QVERIFY(two.record(QStringLiteral("3"), readings[3]));
        one.logger.click("Button2");
        QFile saved(QStringLiteral("data.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("2.40"));

        // Back (its persistence kept the retained runs): every point recorded reaches the grid.
        QVERIFY(broker.start());
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(teacher, one.name), 5, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(teacher, two.name), 4, kWait);

        // The second bench stops sharing and shares again: offline, then its run whole.
        two.curve->stopSharing();
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(teacher, two.name), QStringLiteral("offline"), kWait);
        QVERIFY(two.record(QStringLiteral("4"), readings[4]));
        QVERIFY(two.share(broker));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(teacher, two.name), QStringLiteral("online"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(teacher, two.name), 5, kWait);

        // A teacher who comes now sees the class as it is.
        ClassWindow late(QStringLiteral("3B"));
        QVERIFY(listen(late, broker));
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(late, one.name), one.recorded, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(pointsOf(late, two.name), two.recorded, kWait);
        QCOMPARE(pointsOf(teacher, one.name), one.recorded);
        QCOMPARE(pointsOf(teacher, two.name), two.recorded);

        // No error; the only messages: the password could not be kept, no keyring running here.
        QVERIFY2(one.logger.errors.isEmpty() && two.logger.errors.isEmpty(),
            qPrintable((one.logger.errors + two.logger.errors).join(u'\n')));
        for (const QString& message : one.messages + two.messages)
            QVERIFY2(message.contains(u"password was not kept"), qPrintable(message));
    }
};

QTEST_MAIN(ClassBenches)
#include "tst_classbenches.moc"
