// SPDX-License-Identifier: MIT
#include "readingloop.h"

#include <QTest>

// Which failed reads of the reading loop reach the operator; no window, no application object.
class TestReadFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownOncePerRun_data();
    void shownOncePerRun();
};

void TestReadFailures::shownOncePerRun_data()
{
    // Each event is a failed read with its message, "read" for a read that succeeded, or "open"
    // for the line opened again.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("shown");

    const QString gone = QStringLiteral("ReadFile function failed (Error: 1117)");
    const QString closed = QStringLiteral("Port Not Open");

    QTest::newRow("first failure") << QStringList { gone } << QStringList { gone };
    QTest::newRow("same failure every tick")
        << QStringList { gone, gone, gone, gone } << QStringList { gone };
    QTest::newRow("a read in between")
        << QStringList { gone, gone, "read", gone, gone } << QStringList { gone, gone };
    QTest::newRow("line opened again")
        << QStringList { gone, "open", gone, gone } << QStringList { gone, gone };
    QTest::newRow("another message")
        << QStringList { gone, closed, closed, gone } << QStringList { gone, closed, gone };
    QTest::newRow("reads only") << QStringList { "read", "open", "read" } << QStringList {};
    QTest::newRow("empty message") << QStringList { "", "" } << QStringList { "" };
}

void TestReadFailures::shownOncePerRun()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, shown);

    ReadFailureReports reports;
    QStringList got;
    for (const QString& event : events) {
        if (event == "read" || event == "open")
            reports.clear();
        else if (reports.shouldShow(event))
            got << event;
    }
    QCOMPARE(got, shown);
}

QTEST_GUILESS_MAIN(TestReadFailures)
#include "tst_readfailures.moc"
