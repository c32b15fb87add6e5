// SPDX-License-Identifier: MIT
#include "portlist.h"

#include <QTest>

// Checks two helpers on port names: one sorts a list of names for display, the other turns a name
// into a device path. Each test runs once per row of its data function, and no device is touched.
class TestPortList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sorted_data();
    void sorted();
    void devicePath_data();
    void devicePath();
};

void TestPortList::sorted_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("COM10 before COM2") << QStringList { "COM3", "COM10", "COM1", "COM2" }
                                       << QStringList { "COM1", "COM10", "COM2", "COM3" };
    // A case-sensitive sort would put "TTYUSB0" first; ignoring case, A, S and U after "tty"
    // decide.
    QTest::newRow("case ignored") << QStringList { "TTYUSB0", "ttyACM0", "ttyS1" }
                                  << QStringList { "ttyACM0", "ttyS1", "TTYUSB0" };
    QTest::newRow("none") << QStringList() << QStringList();
}

void TestPortList::sorted()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QCOMPARE(sortedPortNames(names), expected);
}

void TestPortList::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("listed name") << "ttyUSB0"
                                 << "/dev/ttyUSB0";
    QTest::newRow("Windows name") << "COM9"
                                  << "/dev/COM9";
    // A name that is already a full path must come back unchanged, without a second "/dev/".
    QTest::newRow("full path") << "/dev/pts/3"
                               << "/dev/pts/3";
}

void TestPortList::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(portDevicePath(name), path);
}

QTEST_APPLESS_MAIN(TestPortList)
#include "tst_portlist.moc"
