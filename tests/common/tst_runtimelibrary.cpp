// SPDX-License-Identifier: MIT
#include "runtimelibrary.h"

#include <QTest>

#include <cstring>

// zlib, on every system Qt runs on, and its version function.
using Version = const char* (*)();
const Version kUnset = [] { return "unset"; };

class RuntimeLibraryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void resolvedFunctionIsCalled();
};

void RuntimeLibraryTest::resolve_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QString>("error");

    QTest::newRow("present") << "libz.so.1" << QByteArray("zlibVersion") << QString();
    QTest::newRow("no such library")
        << "libtitration-no-such-library.so.7" << QByteArray("zlibVersion")
        << "libtitration-no-such-library.so.7 cannot be loaded";
    QTest::newRow("no such function")
        << "libz.so.1" << QByteArray("titrationNoSuchFunction")
        << "libz.so.1 has no function titrationNoSuchFunction: the installed version is not the "
           "one this program was built with";
}

void RuntimeLibraryTest::resolve()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, function);
    QFETCH(QString, error);

    RuntimeLibrary library(fileName);
    Version target = kUnset; // overwritten: null when not found
    library.resolve(function.constData(), target);
    QCOMPARE(target == nullptr, !error.isEmpty());
    QVERIFY2(library.error().startsWith(error), qPrintable(library.error()));
    QCOMPARE(library.error().isEmpty(), error.isEmpty());
}

void RuntimeLibraryTest::resolvedFunctionIsCalled()
{
    RuntimeLibrary library(QStringLiteral("libz.so.1"));
    Version version = nullptr;
    library.resolve("zlibVersion", version);
    QVERIFY(version);
    QVERIFY(std::strlen(version()) >= 3); // "1.2.13"
    QCOMPARE(version()[0], '1');
}

QTEST_GUILESS_MAIN(RuntimeLibraryTest)
#include "tst_runtimelibrary.moc"
