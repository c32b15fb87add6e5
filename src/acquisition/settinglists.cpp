// SPDX-License-Identifier: MIT
#include "settinglists.h"

namespace {

// The flow control entries; the first three stand for these settings, Custom for any other.
enum FlowEntry { flowHardware, flowSoftware, flowNone, flowCustom };

// The four flow control fields that tell the entries apart. The other fields of TComFlowControl,
// such as ControlDTR and XonChar, are neither compared nor changed through the list.
struct FlowRow
{
    TRTSFlowControl rts;
    bool ctsOut;
    bool xonXoffOut;
    bool xonXoffIn;
};

// Indexed by FlowEntry, so the rows have to stay in the order of its first three values, which is
// also the order of the texts in settingEntries().
constexpr FlowRow kFlowRows[] = {
    { TRTSFlowControl::rtsHandshake, true, false, false }, // Hardware
    { TRTSFlowControl::rtsDisable, false, true, true }, // Software
    { TRTSFlowControl::rtsDisable, false, false, false }, // None
};

int flowEntry(const TComFlowControl& flow)
{
    for (int row = flowHardware; row < flowCustom; ++row) {
        const FlowRow& r = kFlowRows[row];
        // All four fields have to match. RTS held at rtsEnable with everything else off fits no
        // row, for instance, and so shows as Custom.
        if (flow.ControlRTS == r.rts && flow.OutCTSFlow == r.ctsOut
            && flow.XonXoffOut == r.xonXoffOut && flow.XonXoffIn == r.xonXoffIn)
            return row;
    }
    return flowCustom;
}

} // namespace

// Baud rate, data bits, stop bits and parity list their values in the order of the setting's
// enum, so an entry's index is the enum value.
QStringList settingEntries(TComProperty property)
{
    switch (property) {
    case cpBaudRate:
        // A new rate has to go in at the same position here and in TBaudRate. If the two orders
        // differ, the dialog shows and stores a different rate without any error.
        return { QStringLiteral("Custom"), QStringLiteral("110"), QStringLiteral("300"),
            QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
            QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
            QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
            QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000"),
            QStringLiteral("256000") };
    case cpDataBits:
        return { QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
            QStringLiteral("8") };
    case cpStopBits:
        return { QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2") };
    case cpParity:
        return { QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
            QStringLiteral("Mark"), QStringLiteral("Space") };
    case cpFlowControl:
        return { QStringLiteral("Hardware"), QStringLiteral("Software"), QStringLiteral("None"),
            QStringLiteral("Custom") };
    // The port has no fixed entries; its list is filled by the dialog.
    case cpNone:
    case cpPort:
        break;
    }
    return {};
}

QString settingText(TComProperty property, const ComSettings& settings)
{
    const QStringList entries = settingEntries(property);
    switch (property) {
    case cpPort:
        return settings.Port;
    case cpBaudRate:
        // value() gives an empty text for an index outside the list, so an enum value without an
        // entry selects nothing instead of failing.
        return entries.value(int(settings.BaudRate));
    case cpDataBits:
        return entries.value(int(settings.DataBits));
    case cpStopBits:
        return entries.value(int(settings.StopBits));
    case cpParity:
        return entries.value(int(settings.Parity.Bits));
    case cpFlowControl:
        return entries.value(flowEntry(settings.FlowControl));
    case cpNone:
        break;
    }
    return {};
}

void applySettingEntry(TComProperty property, const QString& entry, ComSettings& settings)
{
    // Has to come before the lookup, which would find no port name and return. Any text is stored
    // as it is, even an empty one.
    if (property == cpPort) {
        settings.Port = entry;
        return;
    }
    // The text has to match an entry exactly, including case. "9600" is found at index 7, the
    // value of TBaudRate::br9600.
    const int index = int(settingEntries(property).indexOf(entry));
    if (index < 0)
        return;
    switch (property) {
    case cpBaudRate:
        // Choosing "Custom" stores brCustom and leaves CustomBaudRate alone, so the line runs at
        // the number already held there.
        settings.BaudRate = TBaudRate(index);
        break;
    case cpDataBits:
        settings.DataBits = TDataBits(index);
        break;
    case cpStopBits:
        settings.StopBits = TStopBits(index);
        break;
    case cpParity:
        settings.Parity.Bits = TParityBits(index);
        break;
    case cpFlowControl:
        // Custom has no row in kFlowRows, so its index 3 must not reach the array. Skipping it
        // also keeps a combination that the list cannot express when the dialog is accepted
        // without a change.
        if (index < flowCustom) {
            const FlowRow& r = kFlowRows[index];
            settings.FlowControl.ControlRTS = r.rts;
            settings.FlowControl.OutCTSFlow = r.ctsOut;
            settings.FlowControl.XonXoffOut = r.xonXoffOut;
            settings.FlowControl.XonXoffIn = r.xonXoffIn;
        }
        break;
    case cpNone:
    case cpPort:
        break;
    }
}
