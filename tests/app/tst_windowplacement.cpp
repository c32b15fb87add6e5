// SPDX-License-Identifier: MIT
#include "windowplacement.h"

#include <QTest>

namespace {

// The logger's frame at its designed place without a window manager's frame, and with one that
// adds a title bar of 30 pixels and borders of 1.
const QRect kLogger(993, 259, 368, 610);
const QRect kFramedLogger(993, 259, 370, 641);

// The curve window as it opens, and the least it takes.
const QSize kCurve(880, 560);
const QSize kCurveMinimum(737, 460);

// What the curve window must leave in view of a logger whose client area starts at `client`:
// the reading, and the controls from btn_Setup's row down to the buttons.
QList<QRect> loggerReadingAndControls(QPoint client)
{
    return { QRect(client + QPoint(243, 16), QSize(79, 30)),
        QRect(client + QPoint(64, 424), QSize(233, 145)) };
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheWindowOnItsScreen_data();
    void keepsTheWindowOnItsScreen();
    void placesBesideTheAnchor_data();
    void placesBesideTheAnchor();
    void leavesTheLoggersReadingAndControlsInView_data();
    void leavesTheLoggersReadingAndControlsInView();
};

void TestWindowPlacement::keepsTheWindowOnItsScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("areas"); // the primary screen's first
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("1920 x 1080: where designed")
        << kLogger << QList<QRect> { { 0, 0, 1920, 1080 } } << QPoint(993, 259);
    QTest::newRow("1920 x 1080, framed, panel below: where designed")
        << kFramedLogger << QList<QRect> { { 0, 0, 1920, 1040 } } << QPoint(993, 259);
    QTest::newRow("1366 x 768: up to the bottom edge")
        << kLogger << QList<QRect> { { 0, 0, 1366, 768 } } << QPoint(993, 158);
    QTest::newRow("1366 x 768, framed, panel below: up above the panel")
        << kFramedLogger << QList<QRect> { { 0, 0, 1366, 736 } } << QPoint(993, 95);
    QTest::newRow("1366 x 768, panel on the left: the window is not moved sideways")
        << kLogger << QList<QRect> { { 64, 0, 1302, 768 } } << QPoint(993, 158);
    QTest::newRow("1280 x 1024: left to the right edge")
        << kLogger << QList<QRect> { { 0, 0, 1280, 1024 } } << QPoint(912, 259);
    QTest::newRow("1024 x 768: left and up")
        << kLogger << QList<QRect> { { 0, 0, 1024, 768 } } << QPoint(656, 158);
    QTest::newRow("1024 x 768, framed, panel above")
        << kFramedLogger << QList<QRect> { { 0, 24, 1024, 744 } } << QPoint(654, 127);
    // At a scale of 2 the window system gives the screen's size in the window's pixels.
    QTest::newRow("2732 x 1536 at scale 2")
        << kLogger << QList<QRect> { { 0, 0, 1366, 768 } } << QPoint(993, 158);
    QTest::newRow("1920 x 1080 at scale 2: too low for the window, its top-left stays")
        << kLogger << QList<QRect> { { 0, 0, 960, 540 } } << QPoint(592, 0);
    QTest::newRow("smaller than the window both ways, panel above: the top-left corner")
        << kFramedLogger << QList<QRect> { { 0, 24, 320, 500 } } << QPoint(0, 24);
    QTest::newRow("a second monitor to the left: on the laptop's screen")
        << kLogger << QList<QRect> { { 0, 0, 1366, 768 }, { -1920, 0, 1920, 1080 } }
        << QPoint(993, 158);
    QTest::newRow("a larger monitor to the left holds the place: where designed")
        << kLogger << QList<QRect> { { 1920, 0, 1366, 768 }, { 0, 0, 1920, 1080 } }
        << QPoint(993, 259);
    QTest::newRow("across two screens: onto the one holding the most of it")
        << kLogger << QList<QRect> { { 0, 0, 1024, 768 }, { 1024, 0, 1280, 1024 } }
        << QPoint(1024, 259);
    QTest::newRow("on no screen: onto the primary one")
        << kLogger << QList<QRect> { { 0, 0, 800, 600 }, { -800, 0, 800, 600 } } << QPoint(432, 0);
    QTest::newRow("no screen known: where designed")
        << kLogger << QList<QRect> {} << QPoint(993, 259);
}

void TestWindowPlacement::keepsTheWindowOnItsScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, areas);
    QFETCH(QPoint, expected);

    const QPoint placed = onScreen(frame, areas);
    QCOMPARE(placed, expected);
    // Placed again, it stays: the operator's later moves are never undone.
    QCOMPARE(onScreen(QRect(placed, frame.size()), areas), placed);
}

void TestWindowPlacement::placesBesideTheAnchor_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    // A window that cannot be made smaller, beside the logger, all of which is kept clear.
    const QRect logger = kLogger;
    const QSize curve = kCurve;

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

    const QRect placed = besideWindow(anchor, { anchor }, size, size, screen);
    QCOMPARE(placed, QRect(expected, size));
    QVERIFY(screen.contains(placed) || size.width() > screen.width()
        || size.height() > screen.height());
}

// The logger as onScreen() places it; the curve window as large as it can be up to the size it
// opens at, never covering the logger's reading or its controls where the screen has room for
// its minimum beside them.
void TestWindowPlacement::leavesTheLoggersReadingAndControlsInView_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("logger");
    QTest::addColumn<QPoint>("client"); // the logger's client area's top-left on the screen
    QTest::addColumn<QSize>("frame"); // what the window manager adds to the curve window
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("clear"); // whether the screen has room to leave them all in view

    const QSize none(0, 0);
    const QSize framed(2, 31);
    QTest::newRow("1920 x 1080: full size on the left")
        << QRect(0, 0, 1920, 1080) << kLogger << QPoint(993, 259) << none
        << QRect(113, 259, 880, 560) << true;
    QTest::newRow("1366 x 768: full size on the left, moved up")
        << QRect(0, 0, 1366, 768) << QRect(993, 158, 368, 610) << QPoint(993, 158) << none
        << QRect(113, 158, 880, 560) << true;
    QTest::newRow("1280 x 1024: full size on the left")
        << QRect(0, 0, 1280, 1024) << QRect(912, 259, 368, 610) << QPoint(912, 259) << none
        << QRect(32, 259, 880, 560) << true;
    QTest::newRow("1600 x 900, logger in the middle: narrowed on the left")
        << QRect(0, 0, 1600, 900) << QRect(800, 100, 368, 610) << QPoint(800, 100) << none
        << QRect(0, 100, 800, 560) << true;
    QTest::newRow("1024 x 768: over the table, above the controls, left of the reading")
        << QRect(0, 0, 1024, 768) << QRect(656, 158, 368, 610) << QPoint(656, 158) << none
        << QRect(0, 22, 880, 560) << true;
    QTest::newRow("1024 x 768, framed: as tall as the room above the controls")
        << QRect(0, 0, 1024, 768) << QRect(654, 127, 370, 641) << QPoint(655, 157) << framed
        << QRect(0, 0, 882, 581) << true;
    QTest::newRow("1024 x 768, panel above, framed: shorter still")
        << QRect(0, 32, 1024, 736) << QRect(654, 127, 370, 641) << QPoint(655, 157) << framed
        << QRect(0, 32, 882, 549) << true;
    // Moved by the operator to the screen's left edge, the logger leaves no room clear of its
    // controls: the minimum at the edge with more room covers the least.
    QTest::newRow("1024 x 768, logger at the left edge: its minimum at the right edge")
        << QRect(0, 0, 1024, 768) << QRect(0, 158, 368, 610) << QPoint(0, 158) << none
        << QRect(287, 158, 737, 560) << false;
}

void TestWindowPlacement::leavesTheLoggersReadingAndControlsInView()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, logger);
    QFETCH(QPoint, client);
    QFETCH(QSize, frame);
    QFETCH(QRect, expected);
    QFETCH(bool, clear);

    const QList<QRect> keepClear = loggerReadingAndControls(client);
    const QSize minimum = kCurveMinimum + frame;
    const QRect placed = besideWindow(logger, keepClear, kCurve + frame, minimum, screen);
    QCOMPARE(placed, expected);
    QVERIFY(screen.contains(placed));
    QVERIFY(placed.width() >= minimum.width() && placed.height() >= minimum.height());
    for (const QRect& r : keepClear)
        QCOMPARE(!placed.intersects(r), clear);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
