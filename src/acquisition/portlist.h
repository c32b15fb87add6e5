// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// The system's serial ports by name, as the settings dialog lists them.
QStringList systemSerialPorts();

// Alphabetical, ignoring case, by the locale's comparison: COM1, COM10, COM2, COM3.
QStringList sortedPortNames(QStringList names);

// The device path that a port name opens: a name without "/" is a device under /dev.
QString portDevicePath(const QString& name);
