// SPDX-License-Identifier: MIT
#include "comport.h"
#include "comsetupfrm.h"
#include "settingstostring.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives the port settings dialog through its widgets and checks what it shows and what settings
// it gives back. Most tests build the dialog directly from a ComSettings and a port list, work its
// lists by object name and read settings() without closing it. The last test goes through a
// TComPort, whose modal dialog is worked from a queued callback. The data functions pass
// ComSettings values as table columns, which needs the metatype declared here.
Q_DECLARE_METATYPE(ComSettings)

namespace {

// The order is shared: choose() pairs its texts with these names by index, shownTexts() reports in
// this order, and dialogShape() expects the lists from top to bottom in it.
const QStringList kListNames = { "PortCombo", "BaudRateCombo", "DataBitsCombo", "StopBitsCombo",
    "ParityCombo", "FlowControlCombo" };

TComComboBox* list(const QWidget& dialog, const QString& name)
{
    // The result is null when no list has that object name.
    return dialog.findChild<TComComboBox*>(name);
}

QStringList entries(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// A list with no current entry gives an empty text, which is how preselection() sees an unlisted
// port.
QStringList shownTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QString& name : kListNames)
        texts << list(dialog, name)->currentText();
    return texts;
}

// Chooses one entry per list, in the order of kListNames; an empty text leaves the list alone.
bool choose(const QWidget& dialog, const QStringList& texts)
{
    // A shorter list of texts leaves the remaining lists alone, so { "", "Custom" } changes only
    // the baud rate. There must not be more texts than names.
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        TComComboBox* box = list(dialog, kListNames[i]);
        // findText() looks for the whole text, case-sensitively, and gives -1 when it is missing.
        // Lists handled before a missing entry keep their new choice.
        const int index = box->findText(texts[i]);
        if (index < 0)
            return false;
        box->setCurrentIndex(index);
    }
    return true;
}

QPushButton* button(const QWidget& dialog, const QString& text)
{
    const auto buttons = dialog.findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        // The comparison is exact, so the wanted text must match the button's text in full;
        // without a match the caller gets null.
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Shows the line's settings dialog and lets `operate` work it while it is modal.
bool runDialog(TComPort& line, const std::function<void(TComSetupFrm&)>& operate)
{
    bool reached = false;
    // Queued before showSetupDialog() because that call holds this function until the dialog is
    // closed; the callback then runs inside the dialog's own event loop.
    QTimer::singleShot(0, &line, [&] {
        auto* dialog = qobject_cast<TComSetupFrm*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Some other modal window would keep showSetupDialog() from returning, so it is closed
            // and the run is reported as not reached.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        reached = true;
        operate(*dialog);
    });
    line.showSetupDialog();
    return reached;
}

// Both fields are needed for the dialog to show Hardware: the preselection rows with only CTS
// flow, or with RTS merely enabled, expect Custom.
ComSettings hardwareFlow()
{
    ComSettings s;
    s.FlowControl.ControlRTS = TRTSFlowControl::rtsHandshake;
    s.FlowControl.OutCTSFlow = true;
    return s;
}

} // namespace

class TestComSetupFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogShape();
    void lists_data();
    void lists();
    void preselection_data();
    void preselection();
    void okAppliesEveryList();
    void flowControl_data();
    void flowControl();
    void customBaudRateRoundTrip();
    void shownByTheLine_data();
    void shownByTheLine();
};

void TestComSetupFrm::dialogShape()
{
    TComSetupFrm dialog(ComSettings(), { "COM1", "COM9" });
    dialog.show();
    // Geometry is read further down, so the layout must have been applied by a real show first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup"));
    QVERIFY(dialog.isModal());
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    auto* group = dialog.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral(" Settings "));
    // QWidget::focusWidget() names the child that would take the focus, so this does not depend on
    // the window being active.
    QCOMPARE(dialog.focusWidget(), list(dialog, "PortCombo"));

    QPushButton* ok = button(dialog, "OK");
    QPushButton* cancel = button(dialog, "Cancel");
    QVERIFY(ok && cancel);
    QVERIFY(ok->isDefault());
    QVERIFY(ok->geometry().top() > group->geometry().bottom());
    QVERIFY(ok->geometry().right() < cancel->geometry().left());

    // Top to bottom in the group, each with its label on the left.
    int previousTop = -1;
    for (const QString& name : kListNames) {
        TComComboBox* box = list(dialog, name);
        QVERIFY2(box, qPrintable(name));
        QCOMPARE(box->parentWidget(), group);
        // Each top must be strictly greater than the one before; starting from -1 lets the first
        // list sit at 0.
        QVERIFY(box->geometry().top() > previousTop);
        previousTop = box->geometry().top();
    }
    const auto labels = group->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        // The buddy ties a label to its list, so the position checks below need no names.
        QVERIFY(label->buddy());
        QVERIFY(label->geometry().right() < label->buddy()->geometry().left());
        QCOMPARE(label->geometry().center().y(), label->buddy()->geometry().center().y());
    }
}

void TestComSetupFrm::lists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // The property travels as a plain int and is cast back in lists(), so TComProperty is not
    // needed as a column type.
    QTest::addColumn<int>("property");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Port") << "PortCombo"
                          << "Port" << int(cpPort) << QStringList { "COM1", "COM9" };
    QTest::newRow("Baud rate") << "BaudRateCombo"
                               << "Baud rate" << int(cpBaudRate)
                               << QStringList { "Custom", "110", "300", "600", "1200", "2400",
                                      "4800", "9600", "14400", "19200", "38400", "56000", "57600",
                                      "115200", "128000", "256000" };
    QTest::newRow("Data bits") << "DataBitsCombo"
                               << "Data bits" << int(cpDataBits)
                               << QStringList { "5", "6", "7", "8" };
    QTest::newRow("Stop bits") << "StopBitsCombo"
                               << "Stop bits" << int(cpStopBits) << QStringList { "1", "1.5", "2" };
    QTest::newRow("Parity") << "ParityCombo"
                            << "Parity" << int(cpParity)
                            << QStringList { "None", "Odd", "Even", "Mark", "Space" };
    // The order of the entries is part of the expectation, here and in the rows above, because
    // lists() compares whole string lists.
    QTest::newRow("Flow control") << "FlowControlCombo"
                                  << "Flow control" << int(cpFlowControl)
                                  << QStringList { "Hardware", "Software", "None", "Custom" };
}

void TestComSetupFrm::lists()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, property);
    QFETCH(QStringList, expected);
    TComSetupFrm dialog(ComSettings(), { "COM1", "COM9" });

    TComComboBox* box = list(dialog, name);
    QVERIFY(box);
    QVERIFY(!box->isEditable());
    QCOMPARE(box->property("ComProperty").value<TComProperty>(), TComProperty(property));
    QCOMPARE(entries(*box), expected);
    const auto labels = dialog.findChildren<QLabel*>();
    // The label is found through its buddy pointer, so a right text attached to the wrong list
    // still fails.
    const auto named = std::find_if(
        labels.begin(), labels.end(), [&](const QLabel* l) { return l->buddy() == box; });
    QVERIFY(named != labels.end());
    QCOMPARE((*named)->text(), label);
}

void TestComSetupFrm::preselection_data()
{
    QTest::addColumn<ComSettings>("settings");
    QTest::addColumn<QStringList>("shown");

    // This row also pins the defaults of ComSettings, on which many later expectations are built.
    QTest::newRow("start values") << ComSettings()
                                  << QStringList { "COM9", "9600", "8", "1", "None", "None" };

    // The port is matched regardless of case and shown as the list spells it, so "com9" comes back
    // from settings() as "COM9".
    ComSettings lower;
    lower.Port = "com9";
    lower.Parity.Bits = TParityBits::prSpace;
    lower.StopBits = TStopBits::sbOne5StopBits;
    QTest::newRow("port in another case")
        << lower << QStringList { "COM9", "9600", "8", "1.5", "Space", "None" };

    // "ttyS5" is not among COM1 and COM9, so no port is selected, while the other lists still
    // follow the settings.
    ComSettings unlisted;
    unlisted.Port = "ttyS5";
    unlisted.BaudRate = TBaudRate::brCustom;
    unlisted.DataBits = TDataBits::dbFive;
    QTest::newRow("port not listed")
        << unlisted << QStringList { "", "Custom", "5", "1", "None", "None" };

    ComSettings software;
    software.FlowControl.XonXoffOut = true;
    software.FlowControl.XonXoffIn = true;
    QTest::newRow("Software") << software
                              << QStringList { "COM9", "9600", "8", "1", "None", "Software" };
    QTest::newRow("Hardware") << hardwareFlow()
                              << QStringList { "COM9", "9600", "8", "1", "None", "Hardware" };

    ComSettings rtsEnabled;
    rtsEnabled.FlowControl.ControlRTS = TRTSFlowControl::rtsEnable;
    QTest::newRow("RTS enabled is Custom")
        << rtsEnabled << QStringList { "COM9", "9600", "8", "1", "None", "Custom" };
    ComSettings ctsOnly;
    ctsOnly.FlowControl.OutCTSFlow = true;
    QTest::newRow("CTS without RTS handshake is Custom")
        << ctsOnly << QStringList { "COM9", "9600", "8", "1", "None", "Custom" };
}

void TestComSetupFrm::preselection()
{
    QFETCH(ComSettings, settings);
    QFETCH(QStringList, shown);
    TComSetupFrm dialog(settings, { "COM1", "COM9" });

    QCOMPARE(shownTexts(dialog), shown);
    // An empty text could also come from an empty entry; index -1 shows that nothing is selected.
    if (shown.front().isEmpty())
        QCOMPARE(list(dialog, "PortCombo")->currentIndex(), -1);
    // Nothing chosen: OK applies what was shown, and the unlisted port as the empty name.
    ComSettings expected = settings;
    expected.Port = shown.front();
    QCOMPARE(dialog.settings(), expected);
}

// Each chosen entry differs from the default (COM9, 9600, 8, 1, None, None), so a list that
// settings() failed to read would show up in the comparison.
void TestComSetupFrm::okAppliesEveryList()
{
    TComSetupFrm dialog(ComSettings(), { "COM1", "COM9", "ttyUSB0" });
    QVERIFY(choose(dialog, { "ttyUSB0", "115200", "7", "2", "Mark", "Software" }));

    ComSettings expected;
    expected.Port = "ttyUSB0";
    expected.BaudRate = TBaudRate::br115200;
    expected.DataBits = TDataBits::dbSeven;
    expected.StopBits = TStopBits::sbTwoStopBits;
    expected.Parity.Bits = TParityBits::prMark;
    expected.FlowControl.XonXoffOut = true;
    expected.FlowControl.XonXoffIn = true;
    QCOMPARE(dialog.settings(), expected);
}

void TestComSetupFrm::flowControl_data()
{
    QTest::addColumn<ComSettings>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<ComSettings>("after");

    QTest::newRow("Hardware") << ComSettings() << "Hardware" << hardwareFlow();
    // None has to clear both the RTS handshake and the CTS flow, which brings the settings back to
    // the defaults.
    QTest::newRow("None after Hardware") << hardwareFlow() << "None" << ComSettings();

    ComSettings software;
    software.FlowControl.XonXoffOut = true;
    software.FlowControl.XonXoffIn = true;
    QTest::newRow("Software after Hardware") << hardwareFlow() << "Software" << software;

    // RTS toggle with XON/XOFF on input only fits none of the three named modes, so it shows as
    // Custom, and choosing Custom must keep both fields.
    ComSettings custom;
    custom.FlowControl.ControlRTS = TRTSFlowControl::rtsToggle;
    custom.FlowControl.XonXoffIn = true;
    QTest::newRow("Custom changes nothing") << custom << "Custom" << custom;

    // DTR, DSR flow and the XON/XOFF characters are never the dialog's business.
    ComSettings others;
    others.FlowControl.ControlDTR = TDTRFlowControl::dtrEnable;
    others.FlowControl.OutDSRFlow = true;
    others.FlowControl.XonChar = 1;
    ComSettings othersHardware = hardwareFlow();
    othersHardware.FlowControl.ControlDTR = TDTRFlowControl::dtrEnable;
    othersHardware.FlowControl.OutDSRFlow = true;
    othersHardware.FlowControl.XonChar = 1;
    // flowControl() also reopens the result, so this row checks that DTR and DSR values do not
    // turn Hardware into Custom.
    QTest::newRow("Hardware leaves DTR and DSR") << others << "Hardware" << othersHardware;
}

void TestComSetupFrm::flowControl()
{
    QFETCH(ComSettings, before);
    QFETCH(QString, entry);
    QFETCH(ComSettings, after);
    // COM9 is the default port and has to be listed, otherwise settings() would return an empty
    // port and the comparison would fail.
    TComSetupFrm dialog(before, { "COM9" });
    QVERIFY(choose(dialog, { "", "", "", "", "", entry }));
    QCOMPARE(dialog.settings(), after);

    // A second dialog built from the result must recognise the same mode from the flow control
    // fields alone.
    TComSetupFrm again(after, { "COM9" });
    QCOMPARE(list(again, "FlowControlCombo")->currentText(), entry);
}

void TestComSetupFrm::customBaudRateRoundTrip()
{
    TComSetupFrm dialog(ComSettings(), { "COM9" });
    QVERIFY(choose(dialog, { "", "Custom" }));
    const ComSettings chosen = dialog.settings();
    QCOMPARE(chosen.BaudRate, TBaudRate::brCustom);
    // Choosing Custom changes the kind of rate, while the numeric rate still reads 9600.
    QCOMPARE(baudRateValue(chosen), 9600);

    TComSetupFrm again(chosen, { "COM9" });
    QCOMPARE(list(again, "BaudRateCombo")->currentText(), QStringLiteral("Custom"));
}

void TestComSetupFrm::shownByTheLine_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("closedBy");
    QTest::addColumn<ComSettings>("expected");

    const QStringList everything = { "COM10", "19200", "7", "2", "Odd", "Hardware" };
    ComSettings changed = hardwareFlow();
    changed.Port = "COM10";
    changed.BaudRate = TBaudRate::br19200;
    changed.DataBits = TDataBits::dbSeven;
    changed.StopBits = TStopBits::sbTwoStopBits;
    changed.Parity.Bits = TParityBits::prOdd;

    QTest::newRow("OK after changing everything") << everything << "OK" << changed;
    QTest::newRow("Cancel after changing everything") << everything << "Cancel" << ComSettings();
    // "close" is no button text; shownByTheLine() takes it as the order to close the window
    // itself.
    QTest::newRow("window closed after changing everything")
        << everything << "close" << ComSettings();
    // The default COM9 is missing from the line's port list, so OK without any choice stores an
    // empty port name.
    ComSettings noPort;
    noPort.Port.clear();
    QTest::newRow("OK with the port not listed") << QStringList() << "OK" << noPort;
}

void TestComSetupFrm::shownByTheLine()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, closedBy);
    QFETCH(ComSettings, expected);
    TComPort line;
    // COM9 is not among these; the dialog lists them sorted.
    line.setPortLister([] { return QStringList { "COM3", "COM10", "COM1", "COM2" }; });

    // Results are collected here and checked after the dialog has ended: a failing QCOMPARE inside
    // the callback would only leave the callback, with the dialog still open.
    QStringList listed;
    QString focus;
    const bool shown = runDialog(line, [&](TComSetupFrm& dialog) {
        listed = entries(*list(dialog, "PortCombo"));
        focus = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        // A missing entry empties the list so that the comparison below fails, yet the dialog is
        // still closed.
        if (!choose(dialog, choices))
            listed.clear();
        if (closedBy == "close")
            dialog.close();
        else
            button(dialog, closedBy)->click();
    });
    QVERIFY(shown);
    // The sort goes by characters, not by number: "COM10" precedes "COM2" because '1' comes before
    // '2'.
    QCOMPARE(listed, QStringList({ "COM1", "COM10", "COM2", "COM3" }));
    QCOMPARE(focus, QStringLiteral("PortCombo"));
    QCOMPARE(line.settings(), expected);
    QCOMPARE(line.port(), expected.Port);
    // OK only stores the settings; it must not open the port.
    QVERIFY(!line.isConnected());
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestComSetupFrm)
#include "tst_comsetupfrm.moc"
