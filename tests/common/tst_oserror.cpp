// SPDX-License-Identifier: MIT
// The error numbers of the program's messages, from the system's errno:
// a port or file that does not exist is 2, a bad path 3, too many open files 4, a
// refusal 5, a full disk 112, an I/O error 1117; any other errno is shown as it is.
#include "oserror.h"

#include <QTest>

#include <cerrno>

class TestOsError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codes_data();
    void codes();
};

void TestOsError::codes_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");

    const auto row
        = [](const char* name, int err, int code) { QTest::newRow(name) << err << code; };
    row("ENOENT", ENOENT, 2);
    row("ENXIO", ENXIO, 2);
    row("ENODEV", ENODEV, 2);

    row("ENOTDIR", ENOTDIR, 3);
    row("ENAMETOOLONG", ENAMETOOLONG, 3);
    row("ELOOP", ELOOP, 3);

    row("EMFILE", EMFILE, 4);
    row("ENFILE", ENFILE, 4);

    row("EACCES", EACCES, 5);
    row("EPERM", EPERM, 5);
    row("EROFS", EROFS, 5);
    row("EISDIR", EISDIR, 5);
    row("EBUSY", EBUSY, 5);
    row("ETXTBSY", ETXTBSY, 5);
    row("EEXIST (a port locked by another program)", EEXIST, 5);

    row("ENOSPC", ENOSPC, 112);
    row("EDQUOT", EDQUOT, 112);

    row("EIO", EIO, 1117);

    // Any other errno passes unchanged: those the serial line meets on devices without modem
    // lines (ENOTTY, EINVAL), others, and one whose number is that of a mapped code.
    row("ENOTTY", ENOTTY, ENOTTY);
    row("EINVAL", EINVAL, EINVAL);
    row("EAGAIN", EAGAIN, EAGAIN);
    row("EHOSTDOWN (errno 112)", EHOSTDOWN, EHOSTDOWN);
    row("no error", 0, 0);
}

void TestOsError::codes()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QCOMPARE(errorCodeFromErrno(err), code);
}

QTEST_APPLESS_MAIN(TestOsError)
#include "tst_oserror.moc"
