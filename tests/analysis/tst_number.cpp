// SPDX-License-Identifier: MIT
#include "number.h"

#include <QLocale>
#include <QTest>

class TestNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void number_data();
    void number();
    void decimals_data();
    void decimals();
    void cellWithinALine_data();
    void cellWithinALine();
    void trim_data();
    void trim();
};

// A locale with a decimal comma and "." for thousands: the reading must not follow it.
void TestNumber::initTestCase()
{
    // Changes what a default-constructed QLocale means from here on, so a reading through it would
    // take the point in "7.25" for a thousands separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestNumber::number_data()
{
    // Columns are declared before rows, and the values streamed into a row must match them in
    // order and type.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "7" << true << 7.0;
    QTest::newRow("decimal point") << "7.25" << true << 7.25;
    QTest::newRow("decimal comma") << "5,5" << true << 5.5;
    // Adding up digits times powers of ten would give 3 * 0.1 = 0.30000000000000004, which the
    // exact comparison in number() refuses.
    QTest::newRow("rounded as written, not summed") << "0.3" << true << 0.3;
    QTest::newRow("minus") << "-1.5" << true << -1.5;
    QTest::newRow("plus") << "+2" << true << 2.0;
    // Negative zero equals 0.0 under ==, so the sign of the result is left open.
    QTest::newRow("minus zero") << "-0" << true << 0.0;
    QTest::newRow("leading zeros") << "007,50" << true << 7.5;
    QTest::newRow("no digit before point") << ".5" << true << 0.5;
    QTest::newRow("no digit before comma, signed") << "-,5" << true << -0.5;
    QTest::newRow("no digit after point") << "5." << true << 5.0;
    // Doubles of this size lie 2048 apart, so the text must round to the same neighbour as the
    // literal.
    QTest::newRow("many digits") << "12345678901234567890.5" << true << 12345678901234567890.5;
    QTest::newRow("spaces around") << "  7.0 " << true << 7.0;
    // The space after \x01 also ends the escape, which would otherwise swallow a following hex
    // digit.
    QTest::newRow("tab, CR LF and other controls around") << "\t\x01 7.0\r\n\x1f" << true << 7.0;

    // Fills the value column where no number is expected; number() does not compare it then. It is
    // a double because the column is one.
    const double none = 0;
    QTest::newRow("empty") << "" << false << none;
    QTest::newRow("blank") << " \t\r\n" << false << none;
    QTest::newRow("separator alone") << "." << false << none;
    QTest::newRow("sign alone") << "-" << false << none;
    QTest::newRow("sign and separator") << "+," << false << none;
    QTest::newRow("two signs") << "+-1" << false << none;
    QTest::newRow("sign after digits") << "1-" << false << none;
    QTest::newRow("space after sign") << "- 1" << false << none;
    QTest::newRow("space inside") << "5 .5" << false << none;
    QTest::newRow("two points") << "1.2.3" << false << none;
    // With both separators present the cell is refused rather than read as 1000.5 or 1.0005.
    QTest::newRow("comma and point") << "1,000.5" << false << none;
    QTest::newRow("thousands with spaces") << "1 000" << false << none;
    QTest::newRow("exponent") << "1e3" << false << none;
    QTest::newRow("capital exponent") << "1.5E-2" << false << none;
    QTest::newRow("unit") << "7.0°C" << false << none;
    QTest::newRow("unit after space") << "5 mL" << false << none;
    QTest::newRow("infinity") << "inf" << false << none;
    QTest::newRow("not a number") << "nan" << false << none;
    QTest::newRow("hexadecimal") << "0x1A" << false << none;
    QTest::newRow("minus sign U+2212") << "\u22125" << false << none;
    QTest::newRow("non-ASCII digits") << "\u0667.\u0665" << false << none;
    QTest::newRow("full-width digits") << "\uff17" << false << none;
    QTest::newRow("no-break space is not trimmed") << "7\u00a0" << false << none;
    QTest::newRow("DEL is not trimmed") << "7\x7f" << false << none;
    // 1 followed by 400 zeros exceeds the largest double, about 1.8e308; the result must be no
    // number, not infinity.
    QTest::newRow("too large for a double") << "1" + QString(400, u'0') << false << none;
}

void TestNumber::number()
{
    QFETCH(QString, cell);
    QFETCH(bool, isNumber);
    QFETCH(double, value);

    const std::optional<double> number = parseNumber(cell);
    // QCOMPARE leaves the function on a mismatch, so the optional holds a value wherever it is
    // dereferenced below.
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber) // exact: QCOMPARE would accept a neighbouring double
        QVERIFY2(*number == value, qPrintable(QString::number(*number, 'g', 17)));

    // The same from the cell's UTF-8 bytes, as a file holds them.
    const QByteArray bytes = cell.toUtf8();
    // The view does not own its data, so bytes has to outlive the call.
    const std::optional<CellNumber> fromBytes = parseCellNumber(QByteArrayView(bytes));
    QCOMPARE(fromBytes.has_value(), isNumber);
    if (isNumber)
        QVERIFY(fromBytes->value == value);
}

void TestNumber::cellWithinALine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");

    QTest::newRow("digits follow the cell") << QByteArray("7.25") << 0 << 3 << 7.2 << 1;
    QTest::newRow("an exponent follows the cell") << QByteArray("7.5e3") << 0 << 3 << 7.5 << 1;
    QTest::newRow("the next cell follows") << QByteArray("12.5;7") << 0 << 4 << 12.5 << 1;
    QTest::newRow("a decimal comma, then a cell") << QByteArray("1,5;2,5") << 0 << 3 << 1.5 << 1;
    QTest::newRow("a sign before the cell") << QByteArray("-5.5") << 1 << 3 << 5.5 << 1;
}

// A cell read where it lies in the file's line: nothing beyond its end counts.
void TestNumber::cellWithinALine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(double, value);
    QFETCH(int, decimals);
    const std::optional<CellNumber> number
        = parseCellNumber(QByteArrayView(line).sliced(from, length));
    QVERIFY(number);
    QVERIFY2(number->value == value, qPrintable(QString::number(number->value, 'g', 17)));
    QCOMPARE(number->decimals, decimals);
}

void TestNumber::decimals_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("decimals");

    QTest::newRow("integer") << "25" << 0;
    QTest::newRow("separator without digits after") << "25." << 0;
    QTest::newRow("trailing zeros count") << "25,50" << 2;
    QTest::newRow("no digit before") << "-.125" << 3;
    // Zeros right after the separator count too: 02219 makes five decimals.
    QTest::newRow("litres") << "0.02219" << 5;
    QTest::newRow("padding does not count") << " 7.1 \r" << 1;
}

// The decimals as typed, and the same value as parseNumber gives.
void TestNumber::decimals()
{
    QFETCH(QString, cell);
    QFETCH(int, decimals);

    const std::optional<CellNumber> number = parseCellNumber(cell);
    // Ends the test on an empty optional, before the lines below dereference it.
    QVERIFY(number);
    QCOMPARE(number->decimals, decimals);
    QVERIFY(number->value == parseNumber(cell));
}

void TestNumber::trim_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks and controls") << " \t\r\n\x01\x1f"
                                              << "";
    QTest::newRow("inner spaces stay") << "  7.0 pH\t"
                                       << "7.0 pH";
    QTest::newRow("inner controls stay") << "\r7\t0\n"
                                         << "7\t0";
    QTest::newRow("no-break space and DEL stay") << "\u00a07\x7f"
                                                 << "\u00a07\x7f";
}

void TestNumber::trim()
{
    QFETCH(QString, cell);
    QFETCH(QString, trimmed);
    // Both sides are QStrings here, and QString's == treats null and empty as equal, so a fully
    // trimmed cell may come back as either.
    QCOMPARE(trimCell(cell).toString(), trimmed);
}

// Supplies a main() without a GUI application. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNumber)
#include "tst_number.moc"
