// SPDX-License-Identifier: MIT
#include "portlist.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

// Collects the names of the serial ports that the system reports, sorts them for display, and
// turns a port name into the path of its device.
QStringList systemSerialPorts()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names << info.portName();
    return sortedPortNames(names);
}

QStringList sortedPortNames(QStringList names)
{
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps names that compare equal, such as two differing only in case, in the
    // order they came.
    std::stable_sort(names.begin(), names.end(),
        [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

QString portDevicePath(const QString& name)
{
    // ttyUSB0 becomes /dev/ttyUSB0; /dev/ttyS1 stays as it is.
    return name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}
