// SPDX-License-Identifier: MIT
#pragma once

#include "comsettings.h"

#include <QString>
#include <QStringList>

// The settings dialog's lists and the line settings they show and change: plain functions, so
// that the mapping is testable without a dialog.

// The setting that a list of the settings dialog shows and changes.
enum TComProperty { cpNone, cpPort, cpBaudRate, cpDataBits, cpStopBits, cpParity, cpFlowControl };

// The dialog's lists, top to bottom.
struct SettingList
{
    TComProperty property;
    const char* label;
    const char* objectName;
};
inline constexpr SettingList kSettingLists[] = {
    { cpPort, "Port", "PortCombo" },
    { cpBaudRate, "Baud rate", "BaudRateCombo" },
    { cpDataBits, "Data bits", "DataBitsCombo" },
    { cpStopBits, "Stop bits", "StopBitsCombo" },
    { cpParity, "Parity", "ParityCombo" },
    { cpFlowControl, "Flow control", "FlowControlCombo" },
};

// The fixed entries of a list, in order. The Port list has none: it lists the system's ports.
QStringList settingEntries(TComProperty property);

// The entry that shows the setting's value: the port's name for the Port list; "Custom" for flow
// control that none of the other entries describes; empty for a value that no entry shows.
QString settingText(TComProperty property, const ComSettings& settings);

// Puts the chosen entry into the settings. The Port list applies the entry as the port's name,
// also the empty name when no port is chosen. A fixed list applies one of its own entries and
// ignores any other text; "Custom" flow control changes nothing. Flow control entries set RTS
// handshake, CTS output flow and XON/XOFF in both directions, never DTR, DSR or the XON/XOFF
// characters.
void applySettingEntry(TComProperty property, const QString& entry, ComSettings& settings);
