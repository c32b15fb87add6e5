// SPDX-License-Identifier: MIT
#include "windowplacement.h"

#include <QTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesBesideTheAnchor_data();
    void placesBesideTheAnchor();
};

void TestWindowPlacement::placesBesideTheAnchor_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    // The logger at its place, (993, 259), 368 × 610, beside a curve window of 880 × 560.
    const QRect logger(993, 259, 368, 610);
    const QSize curve(880, 560);

    QTest::newRow("right when it fits")
        << QRect(0, 0, 2560, 1440) << logger << curve << QPoint(1361, 259);
    QTest::newRow("right, touching the screen's edge")
        << QRect(0, 0, 2241, 1440) << logger << curve << QPoint(1361, 259);
    QTest::newRow("left when the right is too narrow")
        << QRect(0, 0, 1920, 1080) << logger << curve << QPoint(113, 259);
    QTest::newRow("left, touching the screen's edge")
        << QRect(0, 0, 1920, 1080) << QRect(880, 259, 368, 610) << curve << QPoint(0, 259);
    // Neither side has room: the side with more, at the screen's edge, covers the least.
    QTest::newRow("neither, more room on the right")
        << QRect(0, 0, 1024, 768) << QRect(300, 0, 368, 610) << curve << QPoint(144, 0);
    QTest::newRow("neither, more room on the left")
        << QRect(0, 0, 1024, 768) << QRect(500, 0, 368, 610) << curve << QPoint(0, 0);
    QTest::newRow("wider than the screen")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 368, 610) << curve << QPoint(0, 0);
    QTest::newRow("moved up to keep the bottom on the screen")
        << QRect(0, 0, 1920, 768) << logger << curve << QPoint(113, 208);
    QTest::newRow("taller than the screen")
        << QRect(0, 0, 1920, 500) << logger << curve << QPoint(113, 0);
    // A second screen right of a first, and a panel taking its top 32 pixels.
    QTest::newRow("screen not at the origin")
        << QRect(1920, 32, 1920, 1048) << QRect(2913, 0, 368, 610) << curve << QPoint(2033, 32);
    QTest::newRow("anchor partly off the screen")
        << QRect(0, 0, 1280, 1024) << logger << curve << QPoint(113, 259);
}

void TestWindowPlacement::placesBesideTheAnchor()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);

    const QPoint placed = besideWindow(anchor, size, screen);
    QCOMPARE(placed, expected);
    QVERIFY(screen.contains(QRect(placed, size)) || size.width() > screen.width()
        || size.height() > screen.height());
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
