// SPDX-License-Identifier: MIT
// The meter unplugged while connected, then a new port: one report, no spinning, the line
// released, readings resume, and the table and data file keep every point.
#include "formfixture.h"
#include "stringgrid.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

dev_t deviceNumber(const QString& device)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(device).constData(), &st) == 0 ? st.st_rdev : dev_t(0);
}

// How many of this process's descriptors are open on the given device.
int descriptorsOn(dev_t device)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &st) == 0 && S_ISCHR(st.st_mode)
            && st.st_rdev == device)
            ++count;
    }
    return count;
}

void record(FormFixture& f, const char* volume)
{
    f.child<QLineEdit>("Edit1")->setText(QString::fromLatin1(volume));
    f.click("Button1");
}

} // namespace

class TestUnplug : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unplugReportsOnceAndANewPortResumes();
};

void TestUnplug::unplugReportsOnceAndANewPortResumes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    auto restoreDir = qScopeGuard([&] { QDir::setCurrent(previousDir); });

    FormFixture f;
    const GridModel& grid = f.child<TStringGrid>("StringGrid1")->cells();
    // By number: the device's name goes away with the master side.
    const dev_t firstMeter = deviceNumber(f.meter.slavePath());
    QVERIFY(firstMeter != 0);
    f.useMeter();
    f.click("btn_connect");
    QCOMPARE(descriptorsOn(firstMeter), 2); // the line's and the fixture's own

    QVERIFY(f.meter.write("6.50\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("6.50"));
    record(f, "1.0");
    QVERIFY(f.meter.write("6.80\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("6.80"));
    record(f, "2.0");

    // Unplugged: one report. The full-stop rule leaves a message ending in ")" unchanged.
    f.meter.closeMaster();
    QTRY_COMPARE(f.errors.size(), 1);
    QCOMPARE(f.errors.front(), QStringLiteral("ReadFile function failed (Error: 1117)"));

    // A second of failing ticks, ten of them: no second report and no spinning. A loop woken
    // by the hung-up line spins from the moment of the unplug on and takes the whole second of
    // CPU; ten ticks take a few milliseconds. A longer wait would show nothing more.
    const double cpuBefore = cpuSeconds();
    QTest::qWait(1000);
    const double cpuUsed = cpuSeconds() - cpuBefore;
    QVERIFY2(cpuUsed < 0.25, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(cpuUsed)));
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(f.timer()->isActive());
    QCOMPARE(f.reading(), QStringLiteral("6.80"));

    // Disconnect closes the line: only the fixture's own descriptor is left on the device.
    f.click("btn_connect");
    QVERIFY(!f.port()->isConnected());
    QVERIFY(!f.timer()->isActive());
    QCOMPARE(f.panel(1), QStringLiteral("Disconnected"));
    QCOMPARE(descriptorsOn(firstMeter), 1);

    // The meter comes back on another port.
    PseudoTerminal meter2;
    QVERIFY(meter2.isValid());
    ComSettings settings = f.port()->settings();
    settings.Port = meter2.slavePath();
    f.port()->setSettings(settings);
    f.click("btn_connect");
    QVERIFY(f.port()->isConnected());
    QCOMPARE(f.panel(1), QStringLiteral("Connected"));
    QVERIFY(meter2.write("7.10\r\n"));
    QTRY_COMPARE(f.reading(), QStringLiteral("7.10"));
    record(f, "3.0");
    f.click("Button2");
    QCOMPARE(f.errors.size(), 1);

    const QList<QByteArray> points { "1.0", "6.50", "2.0", "6.80", "3.0", "7.10" };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(grid.cell(1, i + 1), points[2 * i]);
        QCOMPARE(grid.cell(2, i + 1), points[2 * i + 1]);
    }
    QCOMPARE(grid.cell(1, 4), QByteArray());

    QFile data(dir.filePath(QStringLiteral("data.txt")));
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = data.readAll().split('\n');
    const int rows = grid.rowCount();
    QCOMPARE(lines.size(), 33 * rows + 1); // the last CR LF leaves one empty piece
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[1 * rows + i + 1], points[2 * i] + '\r');
        QCOMPARE(lines[2 * rows + i + 1], points[2 * i + 1] + '\r');
    }
    QCOMPARE(lines[1 * rows + 4], QByteArray("\r"));
}

QTEST_MAIN(TestUnplug)
#include "tst_unplug.moc"
