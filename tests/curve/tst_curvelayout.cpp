// SPDX-License-Identifier: MIT
#include "curvelayout.h"

#include <QTest>

class TestCurveLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("resultsWidth");
        QTest::addColumn<QSize>("plotMinimum");
        QTest::addColumn<bool>("compact");

        const QMargins framed(1, 30, 1, 1);
        // 0.9 of the area, centred, on the screens where the old fixed size was too small or
        // too large.
        QTest::newRow("1366 x 768, a panel of 32 below")
            << QRect(0, 0, 1366, 736) << framed << QRect(68, 37, 1229, 662) << 344
            << QSize(400, 260) << false;
        QTest::newRow("1366 x 768 at a display scale of 2")
            << QRect(0, 0, 683, 368) << framed << QRect(34, 18, 614, 331) << 240 << QSize(348, 150)
            << true;
        QTest::newRow("2732 x 1536 at a display scale of 2")
            << QRect(0, 0, 1366, 768) << framed << QRect(68, 38, 1229, 691) << 344
            << QSize(400, 260) << false;
        QTest::newRow("1280 x 1024 beside a screen on its left")
            << QRect(1920, 0, 1280, 1024) << framed << QRect(1984, 51, 1152, 921) << 322
            << QSize(400, 260) << false;
        // The comfortable size where a tenth of the area is left around it.
        QTest::newRow("1920 x 1080, a panel of 30 above")
            << QRect(0, 30, 1920, 1050) << framed << QRect(240, 105, 1440, 900) << 403
            << QSize(400, 260) << false;
        QTest::newRow("2560 x 1440")
            << QRect(0, 0, 2560, 1440) << framed << QRect(560, 270, 1440, 900) << 403
            << QSize(400, 260) << false;
        QTest::newRow("1600 x 1000: just large")
            << QRect(0, 0, 1600, 1000) << QMargins() << QRect(80, 50, 1440, 900) << 403
            << QSize(400, 260) << false;
        QTest::newRow("1599 x 1000: not quite")
            << QRect(0, 0, 1599, 1000) << QMargins() << QRect(80, 50, 1439, 900) << 403
            << QSize(400, 260) << false;
        // Smaller than any window: still on it, the panels squeezed.
        QTest::newRow("300 x 200") << QRect(0, 0, 300, 200) << framed << QRect(15, 10, 270, 180)
                                   << 240 << QSize(4, 74) << true;
        QTest::newRow("no area") << QRect() << framed << QRect(0, 0, 0, 0) << 240 << QSize(0, 0)
                                 << true;
    }
    void takesTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, margins);
        QFETCH(QRect, frame);
        QFETCH(int, resultsWidth);
        QFETCH(QSize, plotMinimum);
        QFETCH(bool, compact);
        const CurveLayout layout = curveLayout(available, margins);
        QCOMPARE(layout.frame, frame);
        QCOMPARE(layout.size, frame.size().shrunkBy(margins).expandedTo(QSize(0, 0)));
        QCOMPARE(layout.resultsWidth, resultsWidth);
        QCOMPARE(layout.plotMinimum, plotMinimum);
        QCOMPARE(layout.compact, compact);
        QCOMPARE(layout.tablesSideBySide, !compact);
        // Never larger than the area, never beside it.
        if (!available.isEmpty())
            QVERIFY(available.contains(layout.frame));
    }

    void runsTableRows_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1 << 4;
        QTest::newRow("four") << 4 << 7;
        QTest::newRow("six") << 6 << 9;
        QTest::newRow("ten: six, the rest by scrolling") << 10 << 9;
    }
    void runsTableRows()
    {
        QFETCH(int, runs);
        QFETCH(int, rows);
        QCOMPARE(::runsTableRows(runs), rows);
    }
};

QTEST_GUILESS_MAIN(TestCurveLayout)
#include "tst_curvelayout.moc"
