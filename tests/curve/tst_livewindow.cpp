// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "livereadout.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// qcustomplot.h is written with Qt's keywords, which this project turns off (QT_NO_KEYWORDS).
#define signals Q_SIGNALS
// Both macros hold for this one include and are removed after it, so that the plain words are not
// replaced in the code that follows.
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef foreach
#undef signals

namespace {

using Readings = QList<QPointF>; // (seconds before now, pH)

// Turns the offsets in seconds into absolute times in milliseconds: −2.5 becomes now − 2500. The
// time is taken once for all readings, which keeps their spacing exact. Readings are listed oldest
// first.
ReadingHistory historyOf(const Readings& readings)
{
    ReadingHistory history;
    const qint64 now = ReadingHistory::now();
    for (const QPointF& r : readings)
        history.add({ now + qRound64(r.x() * 1000), r.y() });
    return history;
}

// What the logger notes when a point is recorded after these readings.
RecordingNote noteAfter(const Readings& readings, bool open = true)
{
    // The clock is read again here, after the history was built, so readings are a few
    // milliseconds older than listed. The readings are chosen so that this does not change the
    // expected texts.
    return RecordingNote::at(historyOf(readings), { open }, ReadingHistory::now(), {});
}

// Alternates by 0.01 without a trend, which counts as stable.
const Readings kSteady { { -2.5, 7.00 }, { -2, 7.01 }, { -1.5, 7.00 }, { -1, 7.01 } };
// Climbs by 0.10 from the first reading to the last, the figure that the drifting texts give.
const Readings kRising { { -2.5, 7.00 }, { -2, 7.03 }, { -1.5, 7.06 }, { -1, 7.10 } };
const Readings kSilent { { -9, 7.00 }, { -8.4, 7.00 } };

// A strong acid as the meter shows it (table rows 1 to 11, row 6 not a point), then a point
// recorded 8 s after the meter went silent and one recorded while not connected, each of which
// would spoil the curve.
struct LiveTable
{
    PointTable table;
    // Runs parallel to the points: rows[i] is the table row of points[i]. They drift apart after
    // the skipped row 6, so the point at 25.1 mL has index 5 but row 7.
    QList<int> rows;
    // Keyed by table row, not by index into the points.
    QHash<int, RecordingNote> notes;
};

LiveTable strongAcidWithDoubtfulPoints()
{
    LiveTable live;
    // The jump lies between (24.9, 2) and (25.1, 12), so its middle is 25.00 mL at pH 7.00. The
    // last two points were recorded after the one at 50 mL but have smaller volumes and a pH of 2
    // and 0 among points at 12; using them would add false jumps.
    live.table.points = { { 0, 2 }, { 10, 2 }, { 20, 2 }, { 24, 2 }, { 24.9, 2 }, { 25.1, 12 },
        { 26, 12 }, { 30, 12 }, { 40, 12 }, { 50, 12 }, { 35, 2 }, { 45, 0 } };
    live.table.skipped = { { 6, QStringLiteral("volume 'n/a' is not a number") } };
    live.rows = { 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13 };
    // Each row first gets a steady note; the inserts below then replace those of rows 5, 12 and
    // 13, since a hash keeps one value per key.
    for (const int row : std::as_const(live.rows))
        live.notes.insert(row, noteAfter(kSteady));
    live.notes.insert(5, noteAfter(kRising));
    live.notes.insert(12, noteAfter(kSilent));
    live.notes.insert(13, noteAfter(kSteady, false));
    return live;
}

// A CurveWindow following a history of its own, with helpers that read what it shows through
// object names and graph names. The tests change the history or the points and then look at the
// labels, buttons and graphs.
struct Window
{
    Window() { window.followReadings(&history); }

    // Collects labels only, so the texts of the buttons in the same group do not appear in the
    // comparison. The name has to be that of an existing group box.
    QStringList lines(const char* group) const
    {
        QStringList out;
        const auto* box = window.findChild<QGroupBox*>(QString::fromLatin1(group));
        for (const QLabel* label : box->findChildren<QLabel*>())
            out << label->text();
        return out;
    }
    // The button's name carries the table row, so the numbers passed here are those shown in the
    // list.
    QPushButton* doubtfulButton(int row) const
    {
        return window.findChild<QPushButton*>(QStringLiteral("doubtfulButton%1").arg(row));
    }
    // Looked up by name because a graph's index depends on what else is drawn. Gives null when no
    // graph has the name.
    QCPGraph* graph(const QString& name) const
    {
        auto* plot = window.findChild<QCustomPlot*>(QStringLiteral("plot"));
        for (int i = 0; i < plot->graphCount(); ++i) {
            if (plot->graph(i)->name() == name)
                return plot->graph(i);
        }
        return nullptr;
    }
    // The graph keeps its data sorted by volume, so expected lists are in that order and not in
    // the order recorded. The graph must exist, even if it is empty.
    QList<QPointF> drawn(const QString& name) const
    {
        QList<QPointF> points;
        for (const QCPGraphData& d : *graph(name)->data())
            points.append({ d.key, d.value });
        return points;
    }
    QLabel* label(const char* name) const
    {
        return window.findChild<QLabel*>(QString::fromLatin1(name));
    }
    void show(const LiveTable& live)
    {
        window.showPoints(live.table, QStringLiteral("live"), live.rows, live.notes);
    }

    // Declared before the window, which holds a pointer to it, so that it is destroyed after the
    // window.
    ReadingHistory history;
    CurveWindow window;
};

// The result of the curve without the two spoiling points; seeing it shows that they were left out
// of the calculation too.
const QStringList kStrongAcidResult { QStringLiteral("25.00 mL, pH 7.00") };

} // namespace

// Checks the window while a titration is being recorded: doubtful points and the choice to use
// them, the large pH readout, and the advice on the next step. Each test builds its own Window,
// gives it readings or points and reads back the widgets. The readout and advice tests take their
// cases from the functions ending in _data.
class TestLiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void doubtfulPointsAreListedAndLeftOut();
    void takingPointsInAndUndoing();
    void readout_data();
    void readout();
    void stepAdvice_data();
    void stepAdvice();

private:
    QTemporaryDir m_config;
};

void TestLiveWindow::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before a window exists, so that settings looked up through this variable come from the
    // temporary directory and not from the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestLiveWindow::doubtfulPointsAreListedAndLeftOut()
{
    Window w;
    w.show(strongAcidWithDoubtfulPoints());

    // Listed by their table rows, those left out first; the drifting one stays in.
    QCOMPARE(w.lines("doubtfulPoints"),
        QStringList({ QStringLiteral("row 12: recorded 8 s after the last reading"),
            QStringLiteral("row 13: recorded while not connected"),
            QStringLiteral("row 5: recorded while drifting (+0.10 pH in 5 s)") }));
    // A button names what a click would do, so it says the opposite of the point's present state:
    // a point in use offers "Leave out".
    QCOMPARE(w.doubtfulButton(5)->text(), QStringLiteral("Leave out"));
    QCOMPARE(w.doubtfulButton(12)->text(), QStringLiteral("Use"));
    QCOMPARE(w.doubtfulButton(13)->text(), QStringLiteral("Use"));
    QCOMPARE(w.lines("equivalencePoints"), kStrongAcidResult);
    QCOMPARE(w.lines("skippedRows"),
        QStringList { QStringLiteral("row 6: volume 'n/a' is not a number") });

    // Drawn hollow apart from the curve, the drifting one ringed on it.
    QCOMPARE(w.drawn(QStringLiteral("Left out")), QList<QPointF>({ { 35, 2 }, { 45, 0 } }));
    QCOMPARE(w.drawn(QStringLiteral("Recorded while drifting")), QList<QPointF>({ { 24.9, 2 } }));
    // Twelve points less the two left out; the drifting one still counts.
    QCOMPARE(w.drawn(QStringLiteral("pH")).size(), 10);
    // The plot spans every recorded point, those left out too.
    const QCPRange volumes
        = w.window.findChild<QCustomPlot*>(QStringLiteral("plot"))->xAxis->range();
    QVERIFY(volumes.lower < 0 && volumes.upper > 50);
    // Shown before the picture is taken, so that the plot has its final size when it is drawn.
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    auto* plot = w.window.findChild<QCustomPlot*>(QStringLiteral("plot"));
    plot->replot();
    const QImage image = plot->toPixmap().toImage();
    // Only pixels of exactly this colour count, so edges blended with the background by smoothing
    // are passed over. That is why a low threshold of 10 is enough below.
    const QRgb red = qRgb(192, 0, 0);
    int hollow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            hollow += image.pixel(x, y) == red;
    }
    QVERIFY2(hollow > 10, qPrintable(QString::number(hollow)));

    // A file shown afterwards has no doubtful points.
    w.window.showPoints({ { { 0, 2 }, { 1, 2 } }, {} }, QStringLiteral("other"));
    // Shown without rows and notes, the points have nothing to be doubted for, so the group
    // disappears and nothing remains from the earlier table.
    QVERIFY(w.window.findChild<QGroupBox*>(QStringLiteral("doubtfulPoints"))->isHidden());
    QVERIFY(w.drawn(QStringLiteral("Left out")).isEmpty());
}

void TestLiveWindow::takingPointsInAndUndoing()
{
    Window w;
    const LiveTable live = strongAcidWithDoubtfulPoints();
    w.show(live);
    QAction* undo = w.window.findChild<QAction*>(QStringLiteral("undoAction"));
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    QVERIFY(!undo->isEnabled());

    // One click takes the point recorded while not connected in: the curve goes through it.
    w.doubtfulButton(13)->click();
    // The comparison is repeated until it holds or times out, which gives the event loop time to
    // update the window after the click. The checks after it can then be made at once.
    QTRY_COMPARE(w.drawn(QStringLiteral("Left out")), QList<QPointF>({ { 35, 2 } }));
    QCOMPARE(w.doubtfulButton(13)->text(), QStringLiteral("Leave out"));
    QVERIFY(w.drawn(QStringLiteral("pH")).contains(QPointF(45, 0)));
    QVERIFY(undo->isEnabled());

    // A further recording keeps the choice.
    LiveTable more = live;
    more.table.points.append({ 55, 12 });
    more.rows.append(14);
    more.notes.insert(14, noteAfter(kSteady));
    // The longer table comes with the same note for row 13, which would leave that point out by
    // default; the user's choice has to outlast it.
    w.show(more);
    QCOMPARE(w.drawn(QStringLiteral("Left out")), QList<QPointF>({ { 35, 2 } }));

    // The drifting point left out, then both changes undone.
    w.doubtfulButton(5)->click();
    QTRY_COMPARE(w.drawn(QStringLiteral("Left out")), QList<QPointF>({ { 24.9, 2 }, { 35, 2 } }));
    // Undoing goes backwards: first row 5 returns to the curve, then row 13 leaves it. The second
    // step was made before the further recording, so showing more points must not empty the undo
    // list.
    undo->trigger();
    QCOMPARE(w.drawn(QStringLiteral("Left out")), QList<QPointF>({ { 35, 2 } }));
    undo->trigger();
    QCOMPARE(w.drawn(QStringLiteral("Left out")), QList<QPointF>({ { 35, 2 }, { 45, 0 } }));
    QVERIFY(!w.drawn(QStringLiteral("pH")).contains(QPointF(45, 0)));
    QCOMPARE(w.lines("equivalencePoints"), kStrongAcidResult);
    QVERIFY(!undo->isEnabled());
}

void TestLiveWindow::readout_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QColor>("indicatorBackground"); // invalid: the window's own
    QTest::addColumn<bool>("current"); // the figures in full contrast

    const QColor warning(255, 236, 179);
    QTest::newRow("stable") << kSteady << true << QStringLiteral("pH 7.01")
                            << QStringLiteral("Stable") << QColor(212, 237, 218) << true;
    QTest::newRow("drifting") << kRising << true << QStringLiteral("pH 7.10")
                              << QStringLiteral("Drifting (+0.10 pH in 5 s)") << warning << true;
    // The last value stays on display, but no longer as a current one.
    QTest::newRow("silent meter") << kSilent << true << QStringLiteral("pH 7.00")
                                  << QStringLiteral("No reading for 8 s") << warning << false;
    // The steady readings are still in the history; being disconnected takes precedence, and no
    // value is shown.
    QTest::newRow("not connected") << kSteady << false << QStringLiteral("pH –")
                                   << QStringLiteral("Not connected") << QColor() << false;
}

void TestLiveWindow::readout()
{
    QFETCH(Readings, readings);
    QFETCH(bool, open);
    QFETCH(QString, value);
    QFETCH(QString, indicator);
    QFETCH(QColor, indicatorBackground);
    QFETCH(bool, current);

    Window w;
    // Assigned in place: the window keeps the address given in the constructor and so sees the new
    // readings.
    w.history = historyOf(readings);
    w.window.setConnected(open);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    const QLabel* readout = w.label("readout");
    const QLabel* stability = w.label("stability");
    QCOMPARE(readout->text(), value);
    QCOMPARE(stability->text(), indicator);
    // Large enough to read across the bench, the indicator beside it.
    QVERIFY(QFontInfo(readout->font()).pixelSize() >= 48);
    QVERIFY(readout->isVisible() && stability->isVisible());
    // Both labels are mapped to the window's coordinates, since positions relative to different
    // parents could not be compared.
    const QRect figures(readout->mapTo(&w.window, QPoint()), readout->size());
    const QRect beside(stability->mapTo(&w.window, QPoint()), stability->size());
    // Beside means starting to the right of the figures and overlapping them in height; being
    // level is not required.
    QVERIFY(beside.left() >= figures.right() && beside.top() < figures.bottom()
        && beside.bottom() > figures.top());
    // In whole pixels this means that the figures begin no lower than the plot's top edge.
    QVERIFY(figures.top()
        < w.window.findChild<QWidget*>(QStringLiteral("plot"))->mapTo(&w.window, QPoint()).y() + 1);
    // The window keeps the size it is placed with.
    QCOMPARE(w.window.size(), QSize(880, 560));

    // Black on white while current, grey once it is not.
    QCOMPARE(readout->palette().color(QPalette::Window), QColor(Qt::white));
    // Compares two truth values, so one line serves all rows: black exactly when current.
    // Otherwise any colour but black passes.
    QCOMPARE(readout->palette().color(QPalette::WindowText) == QColor(Qt::black), current);
    if (indicatorBackground.isValid()) {
        // A label paints its background colour only with this switched on, so the colour alone
        // would prove nothing.
        QVERIFY(stability->autoFillBackground());
        QCOMPARE(stability->palette().color(QPalette::Window), indicatorBackground);
    } else {
        QVERIFY(!stability->autoFillBackground());
    }
}

void TestLiveWindow::stepAdvice_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QString>("equivalence");

    const QString noJump = QStringLiteral(
        "No jump in the curve stands clearly above the meter's noise: no equivalence point.");
    // The slope grows from 0.1 to 0.2 and then 0.4 pH per mL, a rise without a finished jump.
    const QList<Point> steepening { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 }, { 3, 4.3 }, { 4, 4.5 },
        { 5, 4.9 } };
    // The last steps have slopes of 14 and 30 pH per mL, so the steepest one is at the very end
    // and nothing yet shows where the jump stops.
    const QList<Point> jump { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 }, { 3, 4.3 }, { 4, 4.5 },
        { 4.1, 4.6 }, { 4.2, 6.0 }, { 4.3, 9 } };
    const QString pastJump = QStringLiteral("Record 2 more points past the jump");

    QTest::newRow("steepening") << steepening << true
                                << QStringLiteral("The curve is steepening: add 0.1 mL at a time")
                                << noJump;
    // While recording, the request for more points also replaces the equivalence result; the same
    // points from a file give the plain message that there is no jump.
    QTest::newRow("after a jump") << jump << true << pastJump << pastJump;
    QTest::newRow("a file") << jump << false << QString() << noJump;
}

void TestLiveWindow::stepAdvice()
{
    QFETCH(QList<Point>, points);
    QFETCH(bool, live);
    QFETCH(QString, advice);
    QFETCH(QString, equivalence);

    Window w;
    // Undoes what the constructor set up, so the window treats the points as those of a file and
    // gives no advice.
    if (!live)
        w.window.followReadings(nullptr);
    w.window.showPoints({ points, {} }, QStringLiteral("live"));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QLabel* line = w.label("stepAdvice");
    QCOMPARE(line->text(), advice);
    // An empty advice hides its label. This can be told only in a window already shown, where
    // isVisible() reflects the label's own state.
    QCOMPARE(line->isVisible(), !advice.isEmpty());
    QCOMPARE(w.lines("equivalencePoints"), QStringList { equivalence });
}

QTEST_MAIN(TestLiveWindow)
#include "tst_livewindow.moc"
