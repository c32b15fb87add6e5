// SPDX-License-Identifier: MIT
#include "curvewindowtesting.h"
#include "plotcaption.h"
#include "pointsfile.h"

#include <QFont>
#include <QImage>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

const double kNone = std::numeric_limits<double>::quiet_NaN();

// Two jumps: pH 2 up to 10 mL, 7 up to 20 mL, 12 after.
const QList<Point> kTwoJumps = { { 0, 2 }, { 5, 2 }, { 9.9, 2 }, { 10.1, 7 }, { 15, 7 },
    { 19.9, 7 }, { 20.1, 12 }, { 25, 12 }, { 30, 12 } };

// No jump at all.
const QList<Point> kFlat = { { 0, 7 }, { 5, 7 }, { 10, 7 }, { 15, 7 } };

// Whether a pixel is ink rather than the white around it.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The rows of the picture between top and bottom that hold ink.
int inkRows(const QImage& image, int top, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class TestPlotCaption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void drawnBelowThePicture_data();
    void drawnBelowThePicture();
};

void TestPlotCaption::lines_data()
{
    QTest::addColumn<QByteArray>("file"); // as read from disk
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("runName");
    QTest::addColumn<double>("concentration"); // NaN: none
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QStringList>("lines");

    const QString oneRun;
    const QList<int> none;
    QTest::newRow("one jump, with a concentration")
        << csv(kStrongAcid) << "strong.csv" << oneRun << 0.1 << none
        << QStringList { "strong.csv", "Equivalence point: 25.00 mL, pH 7.00",
               "Half-equivalence point: 12.50 mL, pH 2.00", "Analyte concentration: 0.1000 mol/L" };
    QTest::newRow("no concentration: no line")
        << csv(kStrongAcid) << "strong.csv" << oneRun << kNone << none
        << QStringList { "strong.csv", "Equivalence point: 25.00 mL, pH 7.00",
               "Half-equivalence point: 12.50 mL, pH 2.00" };
    QTest::newRow("two jumps, numbered")
        << csv(kTwoJumps) << "phosphoric.csv" << oneRun << kNone << none
        << QStringList { "phosphoric.csv", "Equivalence point 1: 10.00 mL, pH 4.50",
               "Equivalence point 2: 20.00 mL, pH 9.50",
               "Half-equivalence point 1: 5.000 mL, pH 2.00",
               "Half-equivalence point 2: 15.00 mL, pH 7.00" };
    QTest::newRow("the volume column's unit")
        << QByteArray("Volume (L),pH\n0,2.00\n0.0249,2.00\n0.0251,12.00\n0.05,12.00\n")
        << "litres.csv" << oneRun << kNone << none
        << QStringList { "litres.csv", "Equivalence point: 0.02500 L, pH 7.00",
               "Half-equivalence point: 0.01250 L, pH 2.00" };
    QTest::newRow("a run of several, rows left out")
        << csv(kStrongAcid) << "class.csv"
        << "Run 2" << kNone << QList<int> { 3, 7 }
        << QStringList { "class.csv, Run 2", "Equivalence point: 25.00 mL, pH 7.00",
               "Half-equivalence point: 12.50 mL, pH 2.00", "Left out of the analysis: rows 3, 7" };
    QTest::newRow("one row left out, control characters in the name")
        << csv(kStrongAcid) << "a\x1b[2Jb.csv" << oneRun << kNone << QList<int> { 4 }
        << QStringList { "a\uFFFD[2Jb.csv", "Equivalence point: 25.00 mL, pH 7.00",
               "Half-equivalence point: 12.50 mL, pH 2.00", "Left out of the analysis: row 4" };
}

void TestPlotCaption::lines()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, fileName);
    QFETCH(QString, runName);
    QFETCH(double, concentration);
    QFETCH(QList<int>, excluded);
    QFETCH(QStringList, lines);

    const PointTable table = parsePointsFile(file).runs.front().table;
    const Analysis analysis
        = analyse(table.points, std::nullopt, { table.volumeDecimals, table.volumeUnit });
    const std::optional<double> molPerL
        = std::isnan(concentration) ? std::nullopt : std::optional<double>(concentration);
    QCOMPARE(plotCaption(fileName, runName, table, analysis, molPerL, excluded), lines);
}

void TestPlotCaption::drawnBelowThePicture_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("textLines"); // as drawn: a long line wraps

    QTest::newRow("one line") << QStringList { "strong.csv" } << 1;
    QTest::newRow("three lines") << QStringList { "strong.csv",
        "Equivalence point: 25.00 mL, pH 7.00", "Analyte concentration: 0.1000 mol/L" }
                                 << 3;
    QTest::newRow("a long line wraps at the picture's width") << QStringList {
        QString(QStringLiteral("Equivalence point: 25.00 mL, pH 7.00 ")).repeated(2)
    } << 2;
}

// The picture stays as it was above the caption; every line shows, in ink, within the width.
void TestPlotCaption::drawnBelowThePicture()
{
    QFETCH(QStringList, lines);
    QFETCH(int, textLines);

    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 220, 255));
    QFont font;
    font.setPixelSize(20);
    const QImage captioned = withCaption(picture, lines, font);

    QCOMPARE(captioned.width(), picture.width());
    QCOMPARE(captioned.copy(picture.rect()), picture);
    const int lineHeight = QFontMetrics(font, &picture).height();
    const int below = captioned.height() - picture.height();
    QVERIFY2(below >= textLines * lineHeight && below < (textLines + 2) * lineHeight,
        qPrintable(QString::number(below)));
    // Ink on as many rows as the text's lines take, none at the picture's left and right edges.
    const int inked = inkRows(captioned, picture.height(), captioned.height());
    QVERIFY2(inked > (textLines - 1) * lineHeight / 2 && inked <= textLines * lineHeight,
        qPrintable(QString::number(inked)));
    for (int y = picture.height(); y < captioned.height(); ++y) {
        QVERIFY(!isInk(captioned.pixel(0, y)));
        QVERIFY(!isInk(captioned.pixel(captioned.width() - 1, y)));
    }

    QCOMPARE(withCaption(picture, {}, font), picture);
}

QTEST_MAIN(TestPlotCaption)
#include "tst_plotcaption.moc"
