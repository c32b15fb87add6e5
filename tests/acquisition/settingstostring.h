// SPDX-License-Identifier: MIT
#pragma once

#include "comsettings.h"

#include <QStringList>
#include <QTest>

// The settings as QCOMPARE shows them on a failure: the fields that differ from the start values,
// so that the output stays short. The comparison itself is the settings' operator==, which covers
// every field, also one that is missing here.
inline char* toString(const ComSettings& s)
{
    // A default-constructed object supplies the start values, so a changed default needs no edit
    // here.
    const ComSettings d;
    QStringList fields;
    const auto add = [&fields](const char* name, auto value, auto start) {
        if (value != start)
            fields << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(value);
    };
    // The quotes keep an empty name visible, as Port="".
    if (s.Port != d.Port)
        fields << QStringLiteral("Port=\"%1\"").arg(s.Port);
    // The cast makes an enum print as its underlying number, so BaudRate shows the enumerator's
    // value, which need not be the speed in baud.
    add("BaudRate", int(s.BaudRate), int(d.BaudRate));
    add("DataBits", int(s.DataBits), int(d.DataBits));
    add("StopBits", int(s.StopBits), int(d.StopBits));
    add("Parity.Bits", int(s.Parity.Bits), int(d.Parity.Bits));
    add("Parity.Check", s.Parity.Check, d.Parity.Check);
    add("Parity.Replace", s.Parity.Replace, d.Parity.Replace);
    add("Parity.ReplaceChar", int(s.Parity.ReplaceChar), int(d.Parity.ReplaceChar));
    // The flow control fields are printed by their bare names, without a prefix such as the one
    // Parity and Buffer carry.
    const TComFlowControl& f = s.FlowControl;
    const TComFlowControl& df = d.FlowControl;
    add("OutCTSFlow", f.OutCTSFlow, df.OutCTSFlow);
    add("ControlRTS", int(f.ControlRTS), int(df.ControlRTS));
    add("XonXoffOut", f.XonXoffOut, df.XonXoffOut);
    add("XonXoffIn", f.XonXoffIn, df.XonXoffIn);
    add("OutDSRFlow", f.OutDSRFlow, df.OutDSRFlow);
    add("ControlDTR", int(f.ControlDTR), int(df.ControlDTR));
    add("DSRSensitivity", f.DSRSensitivity, df.DSRSensitivity);
    add("TxContinueOnXoff", f.TxContinueOnXoff, df.TxContinueOnXoff);
    add("XonChar", int(f.XonChar), int(df.XonChar));
    add("XoffChar", int(f.XoffChar), int(df.XoffChar));
    add("CustomBaudRate", s.CustomBaudRate, d.CustomBaudRate);
    add("DiscardNull", s.DiscardNull, d.DiscardNull);
    add("EventChar", int(s.EventChar), int(d.EventChar));
    add("Buffer.InputSize", s.Buffer.InputSize, d.Buffer.InputSize);
    add("Buffer.OutputSize", s.Buffer.OutputSize, d.Buffer.OutputSize);
    add("ReadInterval", s.Timeouts.ReadInterval, d.Timeouts.ReadInterval);
    add("ReadTotalMultiplier", s.Timeouts.ReadTotalMultiplier, d.Timeouts.ReadTotalMultiplier);
    add("ReadTotalConstant", s.Timeouts.ReadTotalConstant, d.Timeouts.ReadTotalConstant);
    add("WriteTotalMultiplier", s.Timeouts.WriteTotalMultiplier, d.Timeouts.WriteTotalMultiplier);
    add("WriteTotalConstant", s.Timeouts.WriteTotalConstant, d.Timeouts.WriteTotalConstant);
    add("TriggersOnRxChar", s.TriggersOnRxChar, d.TriggersOnRxChar);
    // Settings equal to the start values give ComSettings{}. If two unequal settings print the
    // same text, look for a field that has no line above.
    const QString text = QStringLiteral("ComSettings{%1}").arg(fields.join(QLatin1String(", ")));
    // QTest frees the returned string with delete[], which matches the new[] inside qstrdup(). The
    // copy is needed because the UTF-8 buffer is a temporary that is gone once the function
    // returns.
    return qstrdup(text.toUtf8().constData());
}
