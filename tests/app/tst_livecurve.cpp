// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "formfixture.h"
#include "stabilitystrip.h"
#include "stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolTip>

#include <sys/ioctl.h>

#include <utility>

namespace {

const QString kLiveTitle = QStringLiteral("Titration curve — live");

// A strong acid as the meter shows it: pH 2 up to 25 mL, 12 after, so the jump's middle is
// 25.00 mL at pH 7.00 and the half-equivalence point 12.50 mL at pH 2.00.
const QList<std::pair<QString, QByteArray>> kStrongAcid = { { "0", "2.00" }, { "10", "2.00" },
    { "20", "2.00" }, { "24", "2.00" }, { "24.9", "2.00" }, { "25.1", "12.0" }, { "26", "12.0" },
    { "30", "12.0" }, { "40", "12.0" }, { "50", "12.0" } };

// The curve windows that exist, closed ones not yet deleted included.
QList<CurveWindow*> curveWindows()
{
    QList<CurveWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* curve = qobject_cast<CurveWindow*>(widget))
            found << curve;
    }
    return found;
}

QString status(const CurveWindow* curve)
{
    return curve->findChild<QLabel*>(QStringLiteral("status"))->text();
}

// The lines a results group lists.
QStringList lines(const CurveWindow* curve, const char* group)
{
    QStringList out;
    const auto* box = curve->findChild<QGroupBox*>(QString::fromLatin1(group));
    for (const QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        out << label->text();
    return out;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a popup menu offered: each action's text and shortcut; closes the menu.
QStringList takePopup()
{
    QStringList offered;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return offered;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            offered << action->text() + u'|' + action->shortcut().toString();
    }
    menu->close();
    return offered;
}

// Answers the next modal file dialog with `path`, as the operator typing it would.
void answerFileDialog(const QString& path)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, tries] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept"); // as its Save button does
            poll->deleteLater();
        } else if (++*tries > 500) { // no dialog came: nothing to answer
            poll->deleteLater();
        }
    });
    poll->start(10);
}

} // namespace

class TestLiveCurve : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void ctrlGOpensOneLiveWindow();
    void contextMenu_data();
    void contextMenu();
    void gridTooltipTellsHowToOpenIt();
    void recordingsShowAtOnce();
    void tableAndDataFileAsWithoutTheCurve();
    void stabilityFollowsTheMeter();
    void recordingsMarkTheStrip();
    void doubtfulRecordingsAreLeftOut();
    void exportPointsAsCsv_data();
    void exportPointsAsCsv();
    void meterValuesBesideTheReading();
    void closingTheCurveLeavesTheLoggerWorking();
    void closingTheLoggerClosesTheCurve();

private:
    static void showForm(FormFixture& f);
    static CurveWindow* openCurve(FormFixture& f);
    // The meter sends the reading and the logger has read and shown it, so that a recording
    // pairs the volume with a current reading. The logger reads five characters a tick, so each
    // reading of four characters goes out as one five-character line ending in CR: no line end
    // is left over to join the next reading and cut it short.
    static bool meterShows(FormFixture& f, const QByteArray& reading);
    // The reading on show, then the volume typed and recorded.
    static bool record(FormFixture& f, const QString& volume, const QByteArray& reading);
    // Runs a titration of the strong acid plus a row typed "n/a", with or without the curve
    // window open, and saves; returns the cells of columns 1 and 2 and data.txt.
    QPair<QList<QByteArray>, QByteArray> titrate(bool withCurve);

    QTemporaryDir m_dir;
    QString m_previousDir;
};

void TestLiveCurve::initTestCase()
{
    // As in the program, where closing the logger ends it: here the test decides.
    QApplication::setQuitOnLastWindowClosed(false);
    // The curve window keeps its inputs in the user's settings: a home of the test's own.
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
}

void TestLiveCurve::init()
{
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work")));
    QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("work"))));
}

void TestLiveCurve::cleanup()
{
    QDir::setCurrent(m_previousDir);
    QDir(m_dir.filePath(QStringLiteral("work"))).removeRecursively();
    QTRY_VERIFY(curveWindows().isEmpty()); // the logger took its curve window with it
}

void TestLiveCurve::showForm(FormFixture& f)
{
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
}

CurveWindow* TestLiveCurve::openCurve(FormFixture& f)
{
    f.form->findChild<QAction*>(QStringLiteral("curveAction"))->trigger();
    const QList<CurveWindow*> curves = curveWindows();
    return curves.size() == 1 ? curves.constFirst() : nullptr;
}

bool TestLiveCurve::meterShows(FormFixture& f, const QByteArray& reading)
{
    const auto shown = [&] {
        int waiting = 0;
        return ioctl(f.meter.slaveFd(), FIONREAD, &waiting) == 0 && waiting == 0
            && f.reading() == QString::fromLatin1(reading);
    };
    return f.meter.write(reading + '\r') && QTest::qWaitFor(shown);
}

bool TestLiveCurve::record(FormFixture& f, const QString& volume, const QByteArray& reading)
{
    if (!meterShows(f, reading))
        return false;
    f.child<QLineEdit>("Edit1")->setText(volume);
    f.click("Button1");
    return true;
}

void TestLiveCurve::ctrlGOpensOneLiveWindow()
{
    FormFixture f;
    showForm(f);
    // From the volume box too: the shortcut belongs to the whole window.
    f.child<QLineEdit>("Edit1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(curveWindows().size(), 1);
    CurveWindow* curve = curveWindows().constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(curve));
    QCOMPARE(curve->windowTitle(), kLiveTitle);
    QVERIFY(curve->isLive());
    QVERIFY(!curve->isAncestorOf(f.form.get()) && curve->parentWidget() == nullptr);
    QCOMPARE(status(curve), QStringLiteral("0 points from live"));

    // The logger back in front, then Ctrl+G again: the same window comes forward.
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keyClick(f.form.get(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(curveWindows(), QList<CurveWindow*> { curve });
    QTRY_COMPARE(QApplication::activeWindow(), curve);

    // The logger's own window is as it was.
    QCOMPARE(f.form->size(), QSize(368, 610));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Vornak pH titration datalogger"));
    QVERIFY(f.errors.isEmpty());
}

void TestLiveCurve::contextMenu_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QPoint>("pos"); // in the target's coordinates
    QTest::addColumn<bool>("loggerMenu");

    QTest::newRow("client area") << QByteArray() << QPoint(20, 200) << true;
    QTest::newRow("table") << QByteArray("StringGrid1") << QPoint(100, 100) << true;
    QTest::newRow("reading") << QByteArray("lbl_temp") << QPoint(5, 5) << true;
    QTest::newRow("caption") << QByteArray("Label2") << QPoint(5, 5) << true;
    QTest::newRow("button") << QByteArray("Button2") << QPoint(5, 5) << true;
    QTest::newRow("status bar") << QByteArray("StatusBar1Panel0") << QPoint(5, 5) << true;
    // The volume box keeps its own editing menu.
    QTest::newRow("volume box") << QByteArray("Edit1") << QPoint(5, 5) << false;
}

void TestLiveCurve::contextMenu()
{
    QFETCH(QByteArray, target);
    QFETCH(QPoint, pos);
    QFETCH(bool, loggerMenu);

    FormFixture f;
    showForm(f);
    QWidget* widget = f.form->centralWidget();
    if (target == "StringGrid1")
        widget = f.child<TStringGrid>("StringGrid1")->viewport(); // where a right-click lands
    else if (!target.isEmpty())
        widget = f.child<QWidget>(target.constData());

    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    const QStringList offered = takePopup();
    if (loggerMenu) {
        QCOMPARE(offered,
            QStringList({ QStringLiteral("Titration curve|Ctrl+G"),
                QStringLiteral("Export points as CSV…|"), QStringLiteral("Meter|") }));
    } else {
        QVERIFY(!offered.isEmpty());
        QVERIFY(!offered.contains(QStringLiteral("Titration curve|Ctrl+G")));
    }
    QVERIFY(curveWindows().isEmpty()); // opening the menu opens nothing yet
}

void TestLiveCurve::gridTooltipTellsHowToOpenIt()
{
    FormFixture f;
    showForm(f);
    QWidget* viewport = f.child<TStringGrid>("StringGrid1")->viewport();
    const QPoint pos(100, 100);
    QHelpEvent event(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Right-click for the titration curve (Ctrl+G)"));
    QToolTip::hideText();
}

void TestLiveCurve::recordingsShowAtOnce()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    CurveWindow* curve = openCurve(f);
    QVERIFY(curve);

    QVERIFY(record(f, QStringLiteral("0"), "2.00"));
    QVERIFY(record(f, QStringLiteral("10"), "2.00"));
    QCOMPARE(status(curve), QStringLiteral("2 points from live"));
    // Not a number: the table keeps it as typed, the curve lists it.
    QVERIFY(record(f, QStringLiteral("n/a"), "2.00"));
    QCOMPARE(status(curve), QStringLiteral("2 points from live"));
    const QStringList skipped = lines(curve, "skippedRows");
    QCOMPARE(skipped.size(), 1);
    QVERIFY2(skipped.constFirst().startsWith(QStringLiteral("row 3: volume")),
        qPrintable(skipped.constFirst()));
    QVERIFY(skipped.constFirst().contains(QStringLiteral("n/a")));
    QCOMPARE(f.child<TStringGrid>("StringGrid1")->cells().cell(1, 3), QByteArray("n/a"));

    for (const auto& [volume, reading] : kStrongAcid.mid(2))
        QVERIFY(record(f, volume, reading));
    QCOMPARE(status(curve), QStringLiteral("10 points from live"));
    QCOMPARE(
        lines(curve, "equivalencePoints"), QStringList { QStringLiteral("25.00 mL, pH 7.00") });
    QCOMPARE(
        lines(curve, "halfEquivalencePoints"), QStringList { QStringLiteral("12.50 mL, pH 2.00") });
    QCOMPARE(lines(curve, "skippedRows").size(), 1);
    QCOMPARE(curve->windowTitle(), kLiveTitle);
    QVERIFY(f.errors.isEmpty());
}

QPair<QList<QByteArray>, QByteArray> TestLiveCurve::titrate(bool withCurve)
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    if (withCurve && !openCurve(f))
        return {};
    QList<std::pair<QString, QByteArray>> steps = kStrongAcid;
    steps.insert(3, { QStringLiteral("n/a"), "2.00" });
    steps.append({ QStringLiteral(" 5,5 \u00b5l"), "12.1" });
    for (const auto& [volume, reading] : steps) {
        if (!record(f, volume, reading))
            return {};
    }
    f.click("Button2");
    if (!f.errors.isEmpty())
        return {};

    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    QList<QByteArray> cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        cells << grid.cell(1, row) << grid.cell(2, row);
    return { cells, fileBytes(QStringLiteral("data.txt")) };
}

void TestLiveCurve::tableAndDataFileAsWithoutTheCurve()
{
    const auto without = titrate(false);
    QVERIFY(!without.second.isEmpty());
    QVERIFY(QFile::remove(QStringLiteral("data.txt")));
    const auto with = titrate(true);
    QCOMPARE(with.first, without.first);
    QCOMPARE(with.second, without.second);
    QCOMPARE(with.first.at(2 * 4), QByteArray("n/a"));
    QCOMPARE(with.first.at(2 * 12), QByteArray(" 5,5 \xb5l"));
}

void TestLiveCurve::stabilityFollowsTheMeter()
{
    FormFixture f;
    f.useMeter();
    CurveWindow* curve = openCurve(f);
    QVERIFY(curve);
    const auto* stability = curve->findChild<QLabel*>(QStringLiteral("stability"));
    QVERIFY(stability);

    f.click("btn_connect");
    for (const char* reading : { "7.00", "7.01", "7.00", "7.01" })
        QVERIFY(meterShows(f, reading));
    QTRY_COMPARE(stability->text(), QStringLiteral("Stable"));

    for (const char* reading : { "7.10", "7.20", "7.30" })
        QVERIFY(meterShows(f, reading));
    QTRY_VERIFY2(
        stability->text().startsWith(QStringLiteral("Drifting")), qPrintable(stability->text()));

    // Disconnected, nothing is claimed.
    f.click("btn_connect");
    QTRY_VERIFY(!stability->text().startsWith(QStringLiteral("Drifting")));
    QVERIFY(stability->text() != QStringLiteral("Stable"));
    QVERIFY(f.errors.isEmpty());
}

// Each press of the record button puts a mark on the strip of recent readings, those made before
// the curve was opened too: the logger keeps them.
void TestLiveCurve::recordingsMarkTheStrip()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    QVERIFY(record(f, QStringLiteral("0"), "2.00"));
    CurveWindow* curve = openCurve(f);
    QVERIFY(curve);
    const auto* strip = curve->findChild<StabilityStrip*>(QStringLiteral("stabilityStrip"));
    QVERIFY(strip);
    QVERIFY(meterShows(f, "2.01"));
    QTRY_COMPARE(strip->picture().recordings.size(), 1);

    QVERIFY(record(f, QStringLiteral("10"), "2.02"));
    QVERIFY(record(f, QStringLiteral("20"), "2.03"));
    QTRY_COMPARE(strip->picture().recordings.size(), 3);
    // Marked when they were made, a moment ago, and not marked for readings alone.
    for (const double secs : strip->picture().recordings)
        QVERIFY2(secs <= 0 && secs > -10, QByteArray::number(secs));
    QVERIFY(meterShows(f, "2.04"));
    QCOMPARE(strip->picture().recordings.size(), 3);
    QVERIFY(f.errors.isEmpty());
}

// The meter goes silent, then the line is closed: the indicator says so, and the points recorded
// then are listed and left out of the analysis, while the table keeps what the logger showed.
void TestLiveCurve::doubtfulRecordingsAreLeftOut()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    CurveWindow* curve = openCurve(f);
    QVERIFY(curve);
    for (const auto& [volume, reading] : kStrongAcid.mid(0, 8))
        QVERIFY(record(f, volume, reading));
    const auto* readout = curve->findChild<QLabel*>(QStringLiteral("readout"));
    const auto* stability = curve->findChild<QLabel*>(QStringLiteral("stability"));
    QTRY_COMPARE(readout->text(), QStringLiteral("pH 12.00"));
    QVERIFY(QFontInfo(readout->font()).pixelSize() >= 48);

    // No reading for more than 3 s; the logger still shows the last one.
    QTRY_COMPARE_WITH_TIMEOUT(stability->text(), QStringLiteral("No reading for 3 s"), 5000);
    QCOMPARE(f.reading(), QStringLiteral("12.0"));
    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("50"));
    f.click("Button1");

    f.click("btn_connect");
    QCOMPARE(stability->text(), QStringLiteral("Not connected"));
    QCOMPARE(readout->text(), QStringLiteral("pH –"));
    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("60"));
    f.click("Button1");

    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    QCOMPARE(grid.cell(2, 9), QByteArray("12.0"));
    QCOMPARE(grid.cell(2, 10), QByteArray("0"));
    QCOMPARE(status(curve), QStringLiteral("10 points from live"));
    const auto checkListed = [](const CurveWindow* window) {
        // After them, the points recorded while the reading still rose from 2 to 12.
        QStringList listed = lines(window, "doubtfulPoints");
        while (!listed.isEmpty() && listed.constLast().contains(QStringLiteral("while drifting")))
            listed.removeLast();
        QCOMPARE(listed.size(), 2);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^row 9: recorded [34] s after the last reading$"))
                .match(listed.at(0))
                .hasMatch(),
            qPrintable(listed.at(0)));
        QCOMPARE(listed.at(1), QStringLiteral("row 10: recorded while not connected"));
        for (const int row : { 9, 10 }) {
            const auto* use
                = window->findChild<QPushButton*>(QStringLiteral("doubtfulButton%1").arg(row));
            QCOMPARE(use->text(), QStringLiteral("Use"));
        }
        QCOMPARE(lines(window, "equivalencePoints"),
            QStringList { QStringLiteral("25.00 mL, pH 7.00") });
    };
    checkListed(curve);

    // The logger keeps the notes: the curve opened again lists the same points.
    QPointer<CurveWindow> closed = curve;
    QVERIFY(curve->close());
    QTRY_VERIFY(closed.isNull());
    curve = openCurve(f);
    QVERIFY(curve);
    checkListed(curve);
    QVERIFY(f.errors.isEmpty());
}

void TestLiveCurve::exportPointsAsCsv_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error"); // the start of the message shown, empty for none

    QTest::newRow("written") << QStringLiteral("points.csv") << QString();
    QTest::newRow("suffix added") << QStringLiteral("points") << QString();
    QTest::newRow("missing folder") << QStringLiteral("missing/points.csv")
                                    << QStringLiteral("Could not export the points to ");
}

void TestLiveCurve::exportPointsAsCsv()
{
    QFETCH(QString, name);
    QFETCH(QString, error);

    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    showForm(f);
    QVERIFY(record(f, QStringLiteral("0"), "7.01"));
    QVERIFY(record(f, QStringLiteral("?"), "7.01"));
    QVERIFY(record(f, QStringLiteral("5,5"), "7.02"));

    QWidget* client = f.form->centralWidget();
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(20, 200), client->mapToGlobal(QPoint(20, 200)));
    QApplication::sendEvent(client, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* exportCsv = menu->actions().value(1);
    QVERIFY(exportCsv && exportCsv->isEnabled());
    menu->close();
    const QString path = QDir::current().filePath(name);
    answerFileDialog(path);
    exportCsv->trigger(); // returns once the dialog is answered

    const QString written = path.endsWith(QStringLiteral(".csv")) ? path : path + ".csv";
    if (error.isEmpty()) {
        QCOMPARE(f.errors, QStringList());
        QCOMPARE(fileBytes(written), QByteArray("volume_mL,pH\n0,7.01\n5.5,7.02\n"));
    } else {
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.constFirst().startsWith(error), qPrintable(f.errors.constFirst()));
        QVERIFY(f.errors.constFirst().endsWith(u'.'));
        QVERIFY(!QFile::exists(written));
    }
    // The table keeps what was typed.
    QCOMPARE(f.child<TStringGrid>("StringGrid1")->cells().cell(1, 2), QByteArray("?"));
}

// A meter that sends temperature and potential with the pH: both shown beside the reading while it
// is current, and every line of the session exported from the readings strip's menu.
void TestLiveCurve::meterValuesBesideTheReading()
{
    FormFixture f;
    f.useMeter();
    CurveWindow* curve = openCurve(f);
    QVERIFY(curve);
    const auto* side = curve->findChild<QLabel*>(QStringLiteral("sideValues"));
    QVERIFY(side);
    QVERIFY(side->isHidden());

    f.click("btn_connect");
    QTest::qWait(250); // quiet ticks: the next line starts where the tick sees it start
    QVERIFY(f.meter.write("p07.02pH: m-12.3mV:T025.0C@ 2024-04-18 18:48:48\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("7.02"));
    QTRY_COMPARE(side->text(), QStringLiteral("25.0 °C  ·  \u221212.3 mV"));
    QCOMPARE(
        curve->findChild<QLabel*>(QStringLiteral("readout"))->text(), QStringLiteral("pH 7.02"));
    QVERIFY(f.meter.write("p07.05pH: m-14.0mV:T025.1C@ 2024-04-18 18:48:49\r\n"));
    QTRY_COMPARE(side->text(), QStringLiteral("25.1 °C  ·  \u221214.0 mV"));

    QAction* exportReadings = curve->findChild<QAction*>(QStringLiteral("exportReadingsAction"));
    QVERIFY(exportReadings && exportReadings->isEnabled());
    QVERIFY(curve->findChild<StabilityStrip*>()->actions().contains(exportReadings));
    const QString path = QDir::current().filePath(QStringLiteral("readings.csv"));
    answerFileDialog(path);
    exportReadings->trigger();
    const QList<QByteArray> rows = fileBytes(path).split('\n');
    QCOMPARE(rows.size(), 4); // the header, two readings, and the last line end
    QCOMPARE(rows.at(0), QByteArray("time,ph,temperature_c,mv,line\r"));
    QVERIFY2(rows.at(2).endsWith(
                 ",7.05,25.1,-14.0,\"p07.05pH: m-14.0mV:T025.1C@ 2024-04-18 18:48:49\"\r"),
        rows.at(2).constData());

    // Disconnected, the values are no longer the meter's.
    f.click("btn_connect");
    QTRY_VERIFY(side->isHidden());
    QVERIFY(f.errors.isEmpty());
}

void TestLiveCurve::closingTheCurveLeavesTheLoggerWorking()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    showForm(f);
    QPointer<CurveWindow> curve = openCurve(f);
    QVERIFY(curve);
    QVERIFY(curve->close());
    QTRY_VERIFY(curve.isNull());

    // Readings, recordings and the connection go on as before.
    QVERIFY(f.form->isVisible());
    QVERIFY(f.timer()->isActive());
    QVERIFY(record(f, QStringLiteral("1"), "6.50"));
    QVERIFY(record(f, QStringLiteral("2"), "6.60"));
    QCOMPARE(NextRow, 3);
    f.click("btn_connect");
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));

    // Opened again, it shows the table as it is now.
    curve = openCurve(f);
    QVERIFY(curve);
    QCOMPARE(status(curve), QStringLiteral("2 points from live"));
    QVERIFY(f.errors.isEmpty());
}

void TestLiveCurve::closingTheLoggerClosesTheCurve()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    showForm(f);
    QPointer<CurveWindow> curve = openCurve(f);
    QVERIFY(curve);
    QVERIFY(QTest::qWaitForWindowExposed(curve));

    QVERIFY(f.form->close());
    QVERIFY(!f.port()->isConnected());
    QTRY_VERIFY(curve.isNull());
    QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(TestLiveCurve)
#include "tst_livecurve.moc"
