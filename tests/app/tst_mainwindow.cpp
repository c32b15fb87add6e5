// SPDX-License-Identifier: MIT
#include "comsetupfrm.h"
#include "formfixture.h"
#include "stringgrid.h"
#include "tmemo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>

namespace {

// A real line whose open ends with a failure that leaves it open, and whose close can be made to
// fail: the two failures a pseudo-terminal cannot produce.
class FailingComPort : public TComPort
{
public:
    // Makes open() throw only after the base class has opened the line, so isConnected() is
    // already true when the caller gets the exception. An error from the base open itself goes out
    // first.
    bool failOpenAfterOpening = false;
    bool failClose = false;

    void open() override
    {
        TComPort::open();
        if (failOpenAfterOpening)
            throw EComPort(QStringLiteral("GetCommModemStatus function failed"), 5);
    }
    void close() override
    {
        // The throw comes before the base close, so the line stays open and a later attempt with
        // the flag cleared can still close it. Closing a line that is not open never fails this
        // way.
        if (failClose && isConnected())
            throw EComPort(QStringLiteral("PurgeComm function failed"), 6);
        TComPort::close();
    }
};

// One past the last pixel column, unlike QRect::right(), which is one less: x 300 and width 22
// give 322. It lets a test check that a label keeps its right edge while its text changes length.
int rightEdge(const QWidget* w)
{
    return w->geometry().x() + w->geometry().width();
}

// Presses btn_Setup and runs `operate` on the settings dialog once it is shown; returns whether
// it was. `operate` only notes what it needs and closes the dialog: a check that failed inside
// the dialog's event loop would leave the dialog open until the test's timeout. Any other modal
// window is closed.
bool pressSetup(FormFixture& f, const std::function<void(TComSetupFrm&)>& operate)
{
    QObject scope; // the timer goes with it if no dialog ever runs an event loop
    bool reached = false;
    // Set before the click, because the click does not return until the dialog is closed: the
    // timer fires inside the dialog's own event loop. The lambda writes to this function's locals,
    // which is why it must not outlive `scope`.
    QTimer::singleShot(0, &scope, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<TComSetupFrm*>(modal);
        if (!dialog) {
            // Without this an unexpected modal window would keep the click below from returning.
            // `reached` stays false, so the caller's check fails instead of the test hanging.
            if (modal)
                modal->close();
            return;
        }
        reached = true;
        operate(*dialog);
    });
    f.click("btn_Setup");
    return reached;
}

// The window shown and active, as the operator has it, so that keys go where the focus is.
bool showActive(FormFixture& f)
{
    // The window has to be shown before it can become active. The wait ends with false if
    // activation does not come in time, so callers check the result before they send keys.
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    return QTest::qWaitForWindowActive(f.form.get());
}

// Object names, as the fixture looks the buttons up. Both Return/Enter tests go through this list,
// so a button added here is covered by both, but the expected effects in the first one must then
// be extended too.
const char* const kButtons[] = { "btn_connect", "btn_Setup", "Button1", "Button2" };

} // namespace

// Each test builds its own FormFixture, so no form or port is carried from one to the next. init()
// and cleanup() run around every test and every data row, which gives each of them an empty
// current directory.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tests close their windows while later ones still have to run; with Qt's default, closing the
    // last window would ask the application to quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void freshStart();
    void returnOrEnterPressesTheFocusedButton_data();
    void returnOrEnterPressesTheFocusedButton();
    void returnOrEnterInTheVolumeBoxPressesNoButton();
    void connectAndDisconnectWithMeter();
    void connectToMissingPortThenRetry();
    void failedOpenThatLeavesTheLineOpen();
    void failedCloseKeepsLineOpenAndRetries();
    void settingsCancelAndOkRewritePortPanel();
    void closingWhileConnectedClosesTheLine();
    void failedCloseKeepsTheWindowOpen();
    void connectCyclesKeepMemoTableAndNextRow();

private:
    // The current directory of each test, where Save writes data.txt.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestMainWindow::cleanup()
{
    // Leaves the directory before it is deleted, so that the process is never left with a current
    // directory that no longer exists.
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void TestMainWindow::freshStart()
{
    FormFixture f;
    QVERIFY(showActive(f));

    QCOMPARE(f.form->windowTitle(), QStringLiteral("Vornak pH titration datalogger"));
    QCOMPARE(f.form->size(), QSize(368, 610));
    // Equal limits mean that the window cannot be resized, which the fixed coordinates checked
    // below rely on.
    QCOMPARE(f.form->minimumSize(), f.form->maximumSize());
    QVERIFY(!(f.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.panel(0), QStringLiteral("Port in use COM9"));
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Connect"));
    QCOMPARE(QApplication::focusWidget(), f.button("btn_connect"));
    QVERIFY(f.button("btn_Setup")->isEnabled());
    QCOMPARE(f.reading(), QStringLiteral("0"));
    QCOMPARE(rightEdge(f.child<QLabel>("lbl_temp")), 322);
    QCOMPARE(rightEdge(f.child<QLabel>("Label1")), 242);
    QCOMPARE(rightEdge(f.child<QLabel>("Label2")), 266);
    for (const char* name : { "lbl_temp", "Label1", "Label2" })
        QVERIFY2(f.child<QLabel>(name)->x() >= 0, name); // the whole text fits in the window
    QVERIFY(f.child<QLineEdit>("Edit1")->text().isEmpty());
    QVERIFY(!f.child<TStringGrid>("StringGrid1")->isEnabled());
    QVERIFY(f.child<TStringGrid>("StringGrid1")->isVisible());
    QVERIFY(!f.child<TMemo>("Memo1")->isVisible());
    QCOMPARE(f.child<TMemo>("Memo1")->lines(), QStringList { QStringLiteral("Memo1") });
    QCOMPARE(f.child<TMemo>("Memo1")->lineLimit(), TForm1::kMemoLineLimit);
    // The bar fills the bottom of the window: 591 + 19 = 610, the window's height, over its full
    // width of 368.
    QCOMPARE(f.child<QStatusBar>("StatusBar1")->geometry(), QRect(0, 591, 368, 19));
    QCOMPARE(f.child<QLabel>("StatusBar1Panel0")->width(), 150);
    QVERIFY(!f.timer()->isActive());
    QCOMPARE(f.timer()->interval(), 100);
    QCOMPARE(NextRow, 1);

    // The operator's tab cycle skips the hidden memo and the disabled grid.
    const QList<const char*> cycle = { "btn_Setup", "Edit1", "Button1", "Button2", "btn_connect" };
    // The focus starts on btn_connect, as checked above, so five Tabs go once round and end where
    // they began. Each key goes to the widget that has the focus at that moment.
    for (const char* name : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    QVERIFY(f.errors.isEmpty());
}

// Return and Enter press the button that has the focus, as Space does.
void TestMainWindow::returnOrEnterPressesTheFocusedButton_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("key");

    // Four buttons with two keys each give eight rows. Qt has separate codes for the main Return
    // key and the keypad's Enter, so handling one does not cover the other.
    for (const char* name : kButtons) {
        QTest::addRow("%s, Return", name) << QByteArray(name) << int(Qt::Key_Return);
        QTest::addRow("%s, Enter", name) << QByteArray(name) << int(Qt::Key_Enter);
    }
}

void TestMainWindow::returnOrEnterPressesTheFocusedButton()
{
    QFETCH(QByteArray, button);
    QFETCH(int, key);

    FormFixture f;
    // With no such port the connect press ends in a known error, which serves below as proof that
    // its handler ran.
    f.useAbsentPort();
    QVERIFY(showActive(f));
    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("5"));
    QPushButton* target = f.button(button.constData());
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QSignalSpy pressed(target, &QPushButton::clicked);

    // btn_Setup opens the settings dialog, closed here as Cancel would.
    QObject scope;
    bool dialogShown = false;
    // Queued before the key press, which for btn_Setup returns only after the dialog is closed.
    // For the other buttons it finds no settings dialog and does nothing, or is dropped with
    // `scope`.
    QTimer::singleShot(0, &scope, [&] {
        if (auto* dialog = qobject_cast<TComSetupFrm*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(pressed.count(), 1);
    // What each press does, so that the press reached the handler.
    if (button == "btn_connect")
        QCOMPARE(f.errors, QStringList { QStringLiteral("Unable to open com port (Error: 2)") });
    else
        QVERIFY(f.errors.isEmpty());
    QCOMPARE(dialogShown, button == "btn_Setup");
    // Only Button1 records a row, moving NextRow from 1 to 2. The Enter row for Button1 follows
    // the Return row and expects 2 again, not 3, so a new form has to start counting from 1.
    QCOMPARE(NextRow, button == "Button1" ? 2 : 1);
    // Only Button2 writes the file. The check for the other buttons holds because init() gives
    // each data row a new directory, without the file of an earlier row.
    QCOMPARE(QFile::exists(QStringLiteral("data.txt")), button == "Button2");
}

// The window has no default button: Return or Enter in the volume box presses none.
void TestMainWindow::returnOrEnterInTheVolumeBoxPressesNoButton()
{
    FormFixture f;
    QVERIFY(showActive(f));
    auto* edit = f.child<QLineEdit>("Edit1");
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("5"));

    // Held by pointer because a QSignalSpy is a QObject and cannot be copied into a list.
    QList<std::shared_ptr<QSignalSpy>> pressed;
    for (const char* name : kButtons) {
        QVERIFY2(!f.button(name)->isDefault(), name);
        pressed << std::make_shared<QSignalSpy>(f.button(name), &QPushButton::clicked);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);

    for (const auto& spy : pressed)
        QCOMPARE(spy->count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("5"));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(NextRow, 1);
    QVERIFY(f.errors.isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("data.txt")));
}

void TestMainWindow::connectAndDisconnectWithMeter()
{
    FormFixture f;
    f.useMeter();

    f.click("btn_connect");
    QVERIFY(f.errors.isEmpty());
    QVERIFY(f.port()->isConnected());
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(f.panel(1), QStringLiteral("Connected"));
    QVERIFY(!f.button("btn_Setup")->isEnabled());
    QVERIFY(f.timer()->isActive());

    QVERIFY(f.meter.write("7.01\r\n"));
    // Polled, since the form picks the reading up on a tick of its 100 ms timer and not at the
    // moment the meter writes.
    QTRY_COMPARE(f.reading(), QStringLiteral("7.01"));
    // The text grew from "0" to "7.01", yet the right edge stays at 322: the label grows to the
    // left. The same edge is checked again after the reading falls back to "0".
    QCOMPARE(rightEdge(f.child<QLabel>("lbl_temp")), 322);

    f.click("btn_connect");
    QVERIFY(f.errors.isEmpty());
    QVERIFY(!f.port()->isConnected());
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Connect"));
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));
    QVERIFY(f.button("btn_Setup")->isEnabled());
    QVERIFY(!f.timer()->isActive());
    QCOMPARE(f.reading(), QStringLiteral("0"));
    QCOMPARE(rightEdge(f.child<QLabel>("lbl_temp")), 322);
}

void TestMainWindow::connectToMissingPortThenRetry()
{
    FormFixture f;
    f.useAbsentPort();

    f.click("btn_connect");
    QCOMPARE(f.errors, QStringList { QStringLiteral("Unable to open com port (Error: 2)") });
    // The caption changes with the press even though the open failed, while the panel, the timer
    // and btn_Setup stay as they are when disconnected. The caption alone therefore does not tell
    // whether the line is open.
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));
    QVERIFY(f.button("btn_Setup")->isEnabled());
    QVERIFY(!f.timer()->isActive());
    QVERIFY(!f.port()->isConnected());

    // The press goes by the line's state, so "Disconnect" tries to open again.
    f.click("btn_connect");
    QCOMPARE(f.errors.size(), 2);
    QCOMPARE(f.errors.last(), QStringLiteral("Unable to open com port (Error: 2)"));

    f.useMeter();
    f.click("btn_connect");
    // The errors add up over the fixture's life, so a count still at 2 means that this press added
    // none.
    QCOMPARE(f.errors.size(), 2);
    QVERIFY(f.port()->isConnected());
    QCOMPARE(f.panel(1), QStringLiteral("Connected"));
    QVERIFY(f.timer()->isActive());
}

void TestMainWindow::failedOpenThatLeavesTheLineOpen()
{
    auto* line = new FailingComPort;
    // Set before the press, so that the very first open fails halfway.
    line->failOpenAfterOpening = true;
    FormFixture f(line);
    f.useMeter();

    f.click("btn_connect");
    QCOMPARE(
        f.errors, QStringList { QStringLiteral("GetCommModemStatus function failed (Error: 5)") });
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Disconnect"));
    // A mixed state: the port counts as connected, but the steps that follow a successful open,
    // starting the timer and changing the panel, have not happened.
    QVERIFY(f.port()->isConnected());
    QVERIFY(!f.timer()->isActive());
    QVERIFY(f.button("btn_Setup")->isEnabled());
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));

    // The line is open, so the next press disconnects.
    f.click("btn_connect");
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(!f.port()->isConnected());
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Connect"));
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));
}

void TestMainWindow::failedCloseKeepsLineOpenAndRetries()
{
    auto* line = new FailingComPort;
    FormFixture f(line);
    f.useMeter();
    f.click("btn_connect");
    QVERIFY(f.meter.write("7.01\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("7.01"));

    // Set only now, after a normal connect and a reading, so that there is a live line and a value
    // on show for the failed close to leave in place.
    line->failClose = true;
    f.click("btn_connect");
    QCOMPARE(f.errors, QStringList { QStringLiteral("PurgeComm function failed (Error: 6)") });
    // The caption flips although the line is still open, and the timer stays stopped. The reading
    // is put back to "0" only when the close succeeds, so "7.01" remains until the retry below.
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Connect"));
    QVERIFY(!f.timer()->isActive());
    QVERIFY(f.button("btn_Setup")->isEnabled());
    QVERIFY(f.port()->isConnected());
    QCOMPARE(f.panel(1), QStringLiteral("Connected"));
    QCOMPARE(f.reading(), QStringLiteral("7.01"));

    line->failClose = false;
    f.click("btn_connect");
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(!f.port()->isConnected());
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));
    QCOMPARE(f.reading(), QStringLiteral("0"));
}

void TestMainWindow::settingsCancelAndOkRewritePortPanel()
{
    FormFixture f;
    // Replaces the machine's own port list, so that the dialog offers the test's meter whatever
    // hardware is present.
    f.port()->setPortLister([&] { return QStringList { f.meter.slavePath() }; });
    // Planted so that the check after Cancel proves the panel was written again. Otherwise the
    // text from start-up would pass it without any rewrite.
    f.child<QLabel>("StatusBar1Panel0")->setText(QStringLiteral("stale"));

    QVERIFY(pressSetup(f, [](TComSetupFrm& dialog) { dialog.reject(); }));
    QCOMPARE(f.panel(0), QStringLiteral("Port in use COM9"));

    // Also what findText() returns for no match, so the single check after the dialog catches both
    // a missing combo box and an unlisted meter.
    int meterEntry = -1;
    QVERIFY(pressSetup(f, [&](TComSetupFrm& dialog) {
        if (auto* ports = dialog.findChild<QComboBox*>(QStringLiteral("PortCombo"))) {
            meterEntry = ports->findText(f.meter.slavePath());
            ports->setCurrentIndex(meterEntry);
        }
        dialog.accept();
    }));
    QVERIFY(meterEntry >= 0); // the port list was found and lists the meter
    QCOMPARE(f.panel(0), QStringLiteral("Port in use ") + f.meter.slavePath());

    // A port that is not listed leaves the list empty, and OK applies the empty name.
    f.port()->setPortLister([] { return QStringList { QStringLiteral("ttyUSB7") }; });
    QVERIFY(pressSetup(f, [](TComSetupFrm& dialog) { dialog.accept(); }));
    QCOMPARE(f.panel(0), QStringLiteral("Port in use "));
    QVERIFY(f.errors.isEmpty());
}

void TestMainWindow::closingWhileConnectedClosesTheLine()
{
    FormFixture f;
    f.useMeter();
    f.form->show();
    f.click("btn_connect");
    QVERIFY(f.port()->isConnected());

    QVERIFY(f.form->close());
    QVERIFY(!f.timer()->isActive());
    QVERIFY(!f.port()->isConnected());
    QVERIFY(f.errors.isEmpty());

    // A form that never connected has no line to close, and its window must close all the same.
    FormFixture disconnected;
    disconnected.form->show();
    QVERIFY(disconnected.form->close());
}

void TestMainWindow::failedCloseKeepsTheWindowOpen()
{
    auto* line = new FailingComPort;
    FormFixture f(line);
    f.useMeter();
    f.form->show();
    f.click("btn_connect");
    line->failClose = true;

    // close() returns false when the form refuses the close event, here because the port's close
    // threw. The window stays, so the operator can try again.
    QVERIFY(!f.form->close());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.errors, QStringList { QStringLiteral("PurgeComm function failed (Error: 6)") });
    QVERIFY(!f.timer()->isActive());
    // Unlike a failed press of btn_connect, a failed window close leaves the caption alone: it
    // still reads "Disconnect", in step with the open line.
    QCOMPARE(f.button("btn_connect")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(f.panel(1), QStringLiteral("Connected"));

    line->failClose = false;
    QVERIFY(f.form->close());
    QVERIFY(!f.port()->isConnected());
}

void TestMainWindow::connectCyclesKeepMemoTableAndNextRow()
{
    FormFixture f;
    f.useMeter();
    f.click("btn_connect");
    QVERIFY(f.meter.write("7.01\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("7.01"));
    f.child<QLineEdit>("Edit1")->setText(QStringLiteral("5"));
    f.click("Button1");
    // Taken after the recording and compared after the cycles, so any line added or cleared by
    // connecting or disconnecting would show.
    const QStringList memo = f.child<TMemo>("Memo1")->lines();

    // Each pass disconnects and then connects again, so the line is open at the start and at the
    // end of every pass.
    for (int i = 0; i < 3; ++i) {
        f.click("btn_connect");
        f.click("btn_connect");
    }
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.child<TMemo>("Memo1")->lines(), memo);
    // One recording took row 1, so the next goes to row 2; the six presses above must neither
    // reset nor advance it.
    QCOMPARE(NextRow, 2);
    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    QCOMPARE(grid.cell(1, 1), QByteArray("5"));
    QCOMPARE(grid.cell(2, 1), QByteArray("7.01"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
