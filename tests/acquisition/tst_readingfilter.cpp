// SPDX-License-Identifier: MIT
#include "readingfilter.h"

#include <QTest>

class TestReadingFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void collapse_data();
    void collapse();
    void collapseKeepsEveryPrintableByte();
    void tick_data();
    void tick();
};

void TestReadingFilter::collapse_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("CR becomes space, LF goes") << QByteArray("7.01\r\n") << QByteArray("7.01 ");
    QTest::newRow("run at the start") << QByteArray("\r\n7.01") << QByteArray(" 7.01");
    QTest::newRow("run after a space goes") << QByteArray("7.01 \r\n") << QByteArray("7.01 ");
    QTest::newRow("spaces around a run") << QByteArray(" \r\n ") << QByteArray("  ");
    QTest::newRow("tab") << QByteArray("7\t01") << QByteArray("7 01");
    QTest::newRow("device space stays") << QByteArray("7\r 1") << QByteArray("7  1");
    QTest::newRow("long run") << QByteArray("a\r\r\rb") << QByteArray("a b");
    QTest::newRow("NULs at start") << QByteArray("\0\0"
                                                 "7.0",
        5) << QByteArray(" 7.0");
    QTest::newRow("NULs at end") << QByteArray("7.0\0\0", 5) << QByteArray("7.0 ");
    QTest::newRow("lone tab") << QByteArray("\t") << QByteArray(" ");
    QTest::newRow("DEL is ordinary") << QByteArray("7.01\x7f") << QByteArray("7.01\x7f");
    QTest::newRow("degree sign is ordinary") << QByteArray("7.01\xb0") << QByteArray("7.01\xb0");
    QTest::newRow("run after byte 255") << QByteArray("\xff\x01\x02") << QByteArray("\xff ");
    QTest::newRow("only controls") << QByteArray("\x1f\x01\r") << QByteArray(" ");
}

void TestReadingFilter::collapse()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const QByteArray original = input;
    QCOMPARE(CollapseControlChars(input), expected);
    QCOMPARE(input, original);
}

void TestReadingFilter::collapseKeepsEveryPrintableByte()
{
    QByteArray all;
    for (int b = 32; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(CollapseControlChars(all), all);
}

void TestReadingFilter::tick_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<bool>("addsLine");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("setsCaption");
    QTest::addColumn<QString>("caption");

    const QString none;
    QTest::newRow("empty") << QByteArray() << false << none << false << none;
    QTest::newRow("reading with CR") << QByteArray("7.01\r") << true << "7.01" << true << "7.01";
    QTest::newRow("reading after LF") << QByteArray("\n7.01") << true << "7.01" << true << "7.01";
    QTest::newRow("five digits") << QByteArray("7.015") << true << "7.015" << true << "7.015";
    QTest::newRow("three characters") << QByteArray("7.0") << false << none << false << none;
    QTest::newRow("three and CR LF") << QByteArray("7.0\r\n") << true << "7.0" << true << "7.0";
    QTest::newRow("one and CR LF") << QByteArray("7\r\n") << false << none << false << none;
    QTest::newRow("two line ends then 7")
        << QByteArray("\r\n\r\n7") << false << none << false << none;
    QTest::newRow("leading dot") << QByteArray(".01\r\n") << true << ".01" << false << none;
    QTest::newRow("leading dot, five") << QByteArray(".7.01") << true << ".7.01" << false << none;
    QTest::newRow("space before dot") << QByteArray("\n.01\r") << true << ".01" << true << ".01";
    QTest::newRow("fragment shown") << QByteArray("1\r\n7.") << true << "1 7." << true << "1 7.";
    QTest::newRow("four spaces") << QByteArray("    ") << true << "" << true << "";
    QTest::newRow("spaces around CR") << QByteArray("  \r  ") << true << "" << true << "";
    QTest::newRow("markup is text") << QByteArray("<b>7") << true << "<b>7" << true << "<b>7";
    QTest::newRow("latin-1 bytes")
        << QByteArray("7.0\xb0") << true << "7.0\u00b0" << true << "7.0\u00b0";
}

void TestReadingFilter::tick()
{
    QFETCH(QByteArray, chunk);
    QFETCH(bool, addsLine);
    QFETCH(QString, line);
    QFETCH(bool, setsCaption);
    QFETCH(QString, caption);

    const TickDecision d = decideTick(chunk);
    QCOMPARE(d.addMemoLine, addsLine);
    QCOMPARE(d.memoLine, line);
    QCOMPARE(d.setCaption, setsCaption);
    QCOMPARE(d.caption, caption);
}

QTEST_APPLESS_MAIN(TestReadingFilter)
#include "tst_readingfilter.moc"
