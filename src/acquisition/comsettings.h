// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Serial line settings. Every value starts as the program's window describes the meter's line:
// COM9, 9600 bit/s, 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS inactive.

enum class TBaudRate {
    brCustom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
enum class TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum class TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum class TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum class TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum class TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };

struct TComParity
{
    TParityBits Bits = TParityBits::prNone;
    bool Check = false; // received parity is never checked
    bool Replace = false;
    char ReplaceChar = 0;

    bool operator==(const TComParity&) const = default;
};

struct TComFlowControl
{
    bool OutCTSFlow = false;
    TRTSFlowControl ControlRTS = TRTSFlowControl::rtsDisable;
    bool XonXoffOut = false;
    bool XonXoffIn = false;
    bool OutDSRFlow = false;
    TDTRFlowControl ControlDTR = TDTRFlowControl::dtrDisable;
    bool DSRSensitivity = false;
    bool TxContinueOnXoff = false;
    char XonChar = 17;
    char XoffChar = 19;

    bool operator==(const TComFlowControl&) const = default;
};

struct TComBuffer
{
    int InputSize = 1024;
    int OutputSize = 1024;

    bool operator==(const TComBuffer&) const = default;
};

struct TComTimeouts
{
    // -1 means "return at once with what has arrived".
    int ReadInterval = -1;
    int ReadTotalMultiplier = 0;
    int ReadTotalConstant = 0;
    int WriteTotalMultiplier = 100;
    int WriteTotalConstant = 1000;

    bool operator==(const TComTimeouts&) const = default;
};

struct ComSettings
{
    QString Port = QStringLiteral("COM9");
    TBaudRate BaudRate = TBaudRate::br9600;
    TDataBits DataBits = TDataBits::dbEight;
    TStopBits StopBits = TStopBits::sbOneStopBit;
    TComParity Parity;
    TComFlowControl FlowControl;
    int CustomBaudRate = 9600;
    bool DiscardNull = false;
    char EventChar = 0;
    TComBuffer Buffer;
    TComTimeouts Timeouts;
    bool TriggersOnRxChar = true;

    bool operator==(const ComSettings&) const = default;
};

// The rate in bit/s that a setting runs the line at (brCustom runs at CustomBaudRate).
int baudRateValue(const ComSettings& settings);
