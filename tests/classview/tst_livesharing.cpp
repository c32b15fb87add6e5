// SPDX-License-Identifier: MIT
// The live curve window shared with a class on a real mosquitto: the teacher's side (a listener
// in this process) receives the retained run and the readings, through an outage of the broker.
#include "classlistener.h"
#include "classsharing.h"
#include "classstate.h"
#include "curvewindow.h"
#include "mosquittobroker.h"
#include "nokeyring.h"
#include "sharedialog.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QList<Point> kAcid { { 0, 2.9 }, { 5, 4.2 }, { 10, 4.7 }, { 12, 5.0 }, { 12.4, 6 },
    { 12.6, 8.5 }, { 12.8, 10.8 }, { 13, 11.3 }, { 15, 11.9 } };

// The first n points of the titration, as the logger's table holds them after n recordings.
PointTable recorded(int n)
{
    PointTable table;
    table.points = kAcid.mid(0, n);
    table.volumeDecimals = 1;
    table.phDecimals = 1;
    return table;
}

QList<int> rowsOf(int n)
{
    QList<int> rows;
    for (int row = 1; row <= n; ++row)
        rows.append(row);
    return rows;
}

} // namespace

class LiveSharing : public QObject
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

    void sharedRunArrives()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());

        ReadingHistory history;
        CurveWindow window;
        QStringList messages;
        window.setMessagePresenter([&messages](const QString& text) { messages.append(text); });
        window.followReadings(&history);
        window.setConnected(true);
        window.showPoints(recorded(6), QStringLiteral("live"), rowsOf(6));
        auto* line = window.findChild<QLabel*>(QStringLiteral("sharing"));
        QVERIFY(line);
        QVERIFY(line->text().isEmpty());

        ClassState state(QStringLiteral("3B"));
        ClassListener teacher(state);
        QSignalSpy listening(&teacher, &ClassListener::listening);
        QVERIFY(teacher.start({ QStringLiteral("127.0.0.1"), broker.port(), false, QString() },
            { QStringLiteral("teacher"), MosquittoBroker::passwordOf(QStringLiteral("teacher")) }));
        QTRY_COMPARE_WITH_TIMEOUT(listening.size(), 1, 10000);
        // Only the teacher came: the window touched no network before it was shared.
        QCOMPARE(broker.log().count(u"New client connected"), 1);

        const QString bench = QStringLiteral("bench-01");
        QVERIFY(window.shareWithClass(
            { broker.address(), false, QString(), QStringLiteral("3B"), bench, bench },
            MosquittoBroker::passwordOf(bench)));
        QTRY_COMPARE_WITH_TIMEOUT(
            line->text(), QStringLiteral("Shared with 3B as bench-01 · connected"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(state.benches().value(bench).run, 10000);
        QCOMPARE(state.benches().value(bench).status, QStringLiteral("online"));
        QCOMPARE(state.benches().value(bench).run->table.points.size(), 6);

        // A point recorded, and a reading: the run comes again, whole, and the reading.
        history.add({ ReadingHistory::now(), 8.5 });
        window.showPoints(recorded(7), QStringLiteral("live"), rowsOf(7));
        window.readingsChanged();
        QTRY_COMPARE_WITH_TIMEOUT(state.benches().value(bench).run->table.points.size(), 7, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            state.benches().value(bench).reading.value(u"ph").toDouble(), 8.5, 10000);
        const BenchState shared = state.benches().value(bench);
        QCOMPARE(shared.run->source, QStringLiteral("live"));

        // The broker goes: the window goes on and says what waits; back, the run arrives.
        broker.stop();
        QTRY_VERIFY_WITH_TIMEOUT(line->text().contains(u"broker unreachable"), 10000);
        window.showPoints(recorded(9), QStringLiteral("live"), rowsOf(9));
        QTRY_COMPARE_WITH_TIMEOUT(line->text(),
            QStringLiteral("Shared with 3B as bench-01 · broker unreachable · 2 points waiting"),
            5000);
        QVERIFY(broker.start());
        QTRY_COMPARE_WITH_TIMEOUT(state.benches().value(bench).run->table.points.size(), 9, 15000);
        const std::optional<RunReport> report = state.benches().value(bench).report;
        QVERIFY(report && !report->analysis.equivalencePoints.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(
            line->text(), QStringLiteral("Shared with 3B as bench-01 · connected"), 10000);

        // Stopped: offline, and the line goes.
        window.stopSharing();
        QVERIFY(line->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(
            state.benches().value(bench).status, QStringLiteral("offline"), 10000);

        // The only message: the password could not be kept, no keyring running here.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(u"password was not kept"),
            qPrintable(messages.join(u'\n')));
        QVERIFY(!broker.log().contains(MosquittoBroker::passwordOf(bench)));
    }

    void refusedSettingsShown()
    {
        ReadingHistory history;
        CurveWindow window;
        QStringList messages;
        window.setMessagePresenter([&messages](const QString& text) { messages.append(text); });
        QVERIFY(!window.shareWithClass({ QStringLiteral("127.0.0.1:1"), false, QString(),
                                           QStringLiteral("3B"), QStringLiteral("b-1"), {} },
            {}));
        QVERIFY(messages.isEmpty()); // not live: nothing to share
        window.followReadings(&history);
        QVERIFY(!window.shareWithClass({ QStringLiteral("127.0.0.1:1"), false, QString(),
                                           QStringLiteral("3B"), QStringLiteral("+"), {} },
            {}));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(
            messages.constFirst().contains(u"the bench name"), qPrintable(messages.join(u'\n')));
        QVERIFY(!window.sharing().isSharing());
    }

    void dialogKeepsRefusedSettings()
    {
        ShareDialog dialog;
        dialog.setSettings({ QStringLiteral("teacher:1883"), false, QString(), QStringLiteral("3B"),
            QStringLiteral("bench/07"), QStringLiteral("bench-07") });
        dialog.setPassword(QStringLiteral("x"));
        dialog.open();
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QVERIFY2(dialog.problem().contains(u"the bench name"), qPrintable(dialog.problem()));
        dialog.setSettings({ QStringLiteral("teacher:1883"), false, QString(), QStringLiteral("3B"),
            QStringLiteral("bench-07"), QStringLiteral("bench-07") });
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.problem().isEmpty());
        QCOMPARE(dialog.settings().bench, QStringLiteral("bench-07"));
    }
};

QTEST_MAIN(LiveSharing)
#include "tst_livesharing.moc"
