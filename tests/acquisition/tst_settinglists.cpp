// SPDX-License-Identifier: MIT
#include "settinglists.h"
#include "settingstostring.h"

#include <QTest>

// Checks that line settings and the texts of the settings lists translate into each other:
// settingText() turns a ComSettings into the entry to show, and applySettingEntry() writes a
// chosen entry back into one. Some tests run over the entries that settingEntries() offers, others
// compare with fixed tables. The flow control helpers build values that serve both as starting
// points and as expected results, so a change to one of them moves several tests at once. The
// metatype declarations let both types travel through Qt Test's data tables.
Q_DECLARE_METATYPE(ComSettings)
Q_DECLARE_METATYPE(TComProperty)

namespace {

// The list's Hardware entry stands for these two together; CTS flow without the RTS handshake
// shows as Custom.
ComSettings hardwareFlow()
{
    ComSettings s;
    s.FlowControl.ControlRTS = TRTSFlowControl::rtsHandshake;
    s.FlowControl.OutCTSFlow = true;
    return s;
}

// Both directions are needed for Software; output alone shows as Custom.
ComSettings softwareFlow()
{
    ComSettings s;
    s.FlowControl.XonXoffOut = true;
    s.FlowControl.XonXoffIn = true;
    return s;
}

// DTR, DSR flow and the XON/XOFF characters, which no list shows.
ComSettings withUnlistedFlow(ComSettings s)
{
    s.FlowControl.ControlDTR = TDTRFlowControl::dtrEnable;
    s.FlowControl.OutDSRFlow = true;
    s.FlowControl.XonChar = 1;
    return s;
}

} // namespace

// The mapping between the line settings and the settings dialog's lists, without a dialog.
class TestSettingLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyEntryShowsWhatItApplies_data();
    void everyEntryShowsWhatItApplies();
    void baudRateEntriesNameTheRate();
    void shownEntry_data();
    void shownEntry();
    void applyEntry_data();
    void applyEntry();
};

void TestSettingLists::everyEntryShowsWhatItApplies_data()
{
    QTest::addColumn<TComProperty>("property");
    QTest::addColumn<QString>("entry");

    for (const SettingList& list : kSettingLists) {
        QStringList entries = settingEntries(list.property);
        if (list.property == cpFlowControl)
            entries.removeOne("Custom"); // shown by any setting that no other entry describes
        // The port list is the one that offers no entries of its own. Another list left empty
        // would add no rows, and the test would pass without having tried it.
        QCOMPARE(entries.isEmpty(), list.property == cpPort);
        for (const QString& entry : entries)
            QTest::addRow("%s %s", list.label, qPrintable(entry)) << list.property << entry;
    }
}

// Choosing an entry and opening the dialog again shows that entry.
void TestSettingLists::everyEntryShowsWhatItApplies()
{
    QFETCH(TComProperty, property);
    QFETCH(QString, entry);

    // An entry must also clear what another one set. From the default settings alone, "None" for
    // flow control would pass even if applying it changed nothing.
    for (const ComSettings& start : { ComSettings(), hardwareFlow(), softwareFlow() }) {
        ComSettings s = start;
        applySettingEntry(property, entry, s);
        QCOMPARE(settingText(property, s), entry);
    }
}

void TestSettingLists::baudRateEntriesNameTheRate()
{
    const QStringList entries = settingEntries(cpBaudRate);
    // The list follows TBaudRate in order: an entry's index is the enum's value, with br256000
    // last. A rate added to the list alone fails here.
    QCOMPARE(entries.size(), int(TBaudRate::br256000) + 1);
    // Starts at 1 because entry 0 is Custom, whose text is no number.
    for (int i = 1; i < entries.size(); ++i) {
        ComSettings s;
        s.BaudRate = TBaudRate(i);
        QCOMPARE(entries[i], QString::number(baudRateValue(s)));
    }
}

void TestSettingLists::shownEntry_data()
{
    QTest::addColumn<ComSettings>("settings");
    QTest::addColumn<QStringList>("shown"); // port, baud rate, data bits, stop bits, parity, flow

    QTest::newRow("start values") << ComSettings()
                                  << QStringList { "COM9", "9600", "8", "1", "None", "None" };

    ComSettings other;
    other.Port = "ttyUSB0";
    other.BaudRate = TBaudRate::brCustom;
    // The rate itself does not appear in the list, which just says Custom.
    other.CustomBaudRate = 31250;
    other.DataBits = TDataBits::dbFive;
    other.StopBits = TStopBits::sbOne5StopBits;
    other.Parity.Bits = TParityBits::prSpace;
    QTest::newRow("other values") << other
                                  << QStringList { "ttyUSB0", "Custom", "5", "1.5", "Space",
                                         "None" };

    ComSettings lower;
    lower.Port = "com9";
    QTest::newRow("port name as given")
        << lower << QStringList { "com9", "9600", "8", "1", "None", "None" };

    QTest::newRow("Hardware") << hardwareFlow()
                              << QStringList { "COM9", "9600", "8", "1", "None", "Hardware" };
    QTest::newRow("Software") << softwareFlow()
                              << QStringList { "COM9", "9600", "8", "1", "None", "Software" };
    QTest::newRow("Hardware with DTR, DSR and XON character") << withUnlistedFlow(
        hardwareFlow()) << QStringList { "COM9", "9600", "8", "1", "None", "Hardware" };

    // From here on, three settings that match neither None, Hardware nor Software.
    ComSettings rtsEnabled;
    rtsEnabled.FlowControl.ControlRTS = TRTSFlowControl::rtsEnable;
    QTest::newRow("RTS enabled is Custom")
        << rtsEnabled << QStringList { "COM9", "9600", "8", "1", "None", "Custom" };
    ComSettings ctsOnly;
    ctsOnly.FlowControl.OutCTSFlow = true;
    QTest::newRow("CTS without RTS handshake is Custom")
        << ctsOnly << QStringList { "COM9", "9600", "8", "1", "None", "Custom" };
    ComSettings xonOutOnly;
    xonOutOnly.FlowControl.XonXoffOut = true;
    QTest::newRow("XON/XOFF one way only is Custom")
        << xonOutOnly << QStringList { "COM9", "9600", "8", "1", "None", "Custom" };
}

void TestSettingLists::shownEntry()
{
    QFETCH(ComSettings, settings);
    QFETCH(QStringList, shown);

    QStringList texts;
    // The texts come in the order of kSettingLists, so the expected lists depend on that order.
    for (const SettingList& list : kSettingLists)
        texts << settingText(list.property, settings);
    QCOMPARE(texts, shown);
}

void TestSettingLists::applyEntry_data()
{
    QTest::addColumn<TComProperty>("property");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<ComSettings>("before");
    QTest::addColumn<ComSettings>("after");

    ComSettings port;
    port.Port = "ttyUSB0";
    QTest::newRow("port") << cpPort << "ttyUSB0" << ComSettings() << port;
    ComSettings noPort;
    // An empty choice clears the port name, whereas for parity, further down, it leaves the
    // setting as it was.
    noPort.Port.clear();
    QTest::newRow("no port chosen") << cpPort << QString() << ComSettings() << noPort;

    ComSettings fast;
    fast.BaudRate = TBaudRate::br115200;
    QTest::newRow("baud rate") << cpBaudRate << "115200" << ComSettings() << fast;
    // CustomBaudRate is not set here, so the expected settings still hold the default rate in it.
    ComSettings custom;
    custom.BaudRate = TBaudRate::brCustom;
    QTest::newRow("custom baud rate keeps its rate")
        << cpBaudRate << "Custom" << ComSettings() << custom;
    ComSettings seven;
    seven.DataBits = TDataBits::dbSeven;
    QTest::newRow("data bits") << cpDataBits << "7" << ComSettings() << seven;
    ComSettings two;
    two.StopBits = TStopBits::sbTwoStopBits;
    QTest::newRow("stop bits") << cpStopBits << "2" << ComSettings() << two;
    ComSettings mark;
    mark.Parity.Bits = TParityBits::prMark;
    QTest::newRow("parity") << cpParity << "Mark" << ComSettings() << mark;
    // Starts from 115200 and not from the default, so that falling back to 9600 would be noticed.
    QTest::newRow("text of no entry") << cpBaudRate << "12345" << fast << fast;
    QTest::newRow("nothing chosen") << cpParity << QString() << mark << mark;

    QTest::newRow("Hardware") << cpFlowControl << "Hardware" << ComSettings() << hardwareFlow();
    // The RTS handshake and the CTS flow must both go, which brings back the start values.
    QTest::newRow("None after Hardware")
        << cpFlowControl << "None" << hardwareFlow() << ComSettings();
    QTest::newRow("Software after Hardware")
        << cpFlowControl << "Software" << hardwareFlow() << softwareFlow();
    // Custom names no particular setting, so choosing it has to leave the RTS toggle and the
    // one-way XON/XOFF as they are.
    ComSettings toggle;
    toggle.FlowControl.ControlRTS = TRTSFlowControl::rtsToggle;
    toggle.FlowControl.XonXoffIn = true;
    QTest::newRow("Custom changes nothing") << cpFlowControl << "Custom" << toggle << toggle;
    QTest::newRow("Hardware leaves DTR, DSR and XON character")
        << cpFlowControl << "Hardware" << withUnlistedFlow(ComSettings())
        << withUnlistedFlow(hardwareFlow());
}

void TestSettingLists::applyEntry()
{
    QFETCH(TComProperty, property);
    QFETCH(QString, entry);
    QFETCH(ComSettings, before);
    QFETCH(ComSettings, after);

    ComSettings s = before;
    applySettingEntry(property, entry, s);
    // Compares the settings as a whole and not just the property applied, so side effects on other
    // fields count as well.
    QCOMPARE(s, after);
}

// Creates a QCoreApplication without a GUI, which is enough as no dialog is opened.
QTEST_GUILESS_MAIN(TestSettingLists)
#include "tst_settinglists.moc"
