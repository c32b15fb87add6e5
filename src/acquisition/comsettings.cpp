// SPDX-License-Identifier: MIT
#include "comsettings.h"

// Turns the chosen baud rate into a plain number of bits per second. A named rate ignores
// CustomBaudRate: br19200 gives 19200 even while CustomBaudRate holds 9600.
int baudRateValue(const ComSettings& settings)
{
    switch (settings.BaudRate) {
    case TBaudRate::brCustom:
        return settings.CustomBaudRate;
    case TBaudRate::br110:
        return 110;
    case TBaudRate::br300:
        return 300;
    case TBaudRate::br600:
        return 600;
    case TBaudRate::br1200:
        return 1200;
    case TBaudRate::br2400:
        return 2400;
    case TBaudRate::br4800:
        return 4800;
    case TBaudRate::br9600:
        return 9600;
    case TBaudRate::br14400:
        return 14400;
    case TBaudRate::br19200:
        return 19200;
    case TBaudRate::br38400:
        return 38400;
    case TBaudRate::br56000:
        return 56000;
    case TBaudRate::br57600:
        return 57600;
    case TBaudRate::br115200:
        return 115200;
    case TBaudRate::br128000:
        return 128000;
    case TBaudRate::br256000:
        return 256000;
    }
    // Reached only when BaudRate holds a value outside the enum, for example after a cast. The
    // switch has no default label, so a compiler can warn about a new rate without a case.
    return settings.CustomBaudRate;
}
