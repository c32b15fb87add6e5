// SPDX-License-Identifier: MIT
#include "analysis.h"
#include "titrationcurves.h"

#include <QTest>

#include <algorithm>

#include <cmath>
#include <random>

namespace {

// Seeds of the meter's noise tried on each curve.
constexpr unsigned kNoiseSeeds = 25;

// A jump from pH 3 to 11 centred on 3 mL: the equivalence point is at 3 mL, pH 7.
const QList<Point> kSymmetricJump { { 0, 3.0 }, { 1, 3.1 }, { 2, 3.2 }, { 3, 7.0 }, { 4, 10.8 },
    { 5, 10.9 }, { 6, 11.0 } };

QList<Point> noisy(double (*ph)(double), const QList<double>& volumes, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    QList<Point> points;
    for (const double v : volumes)
        points.append({ v, std::round((ph(v) + noise(random)) * 100) / 100 });
    return points;
}

QList<double> steps(double from, double to, double step)
{
    QList<double> volumes;
    for (int i = 0; from + i * step <= to + 1e-9; ++i)
        volumes.append(from + i * step);
    return volumes;
}

QList<Point> between(const QList<Point>& points, double from, double to)
{
    QList<Point> part;
    for (const Point& p : points) {
        if (p.volume >= from && p.volume <= to)
            part.append(p);
    }
    return part;
}

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chemistryCurves_data();
    void chemistryCurves();
    void noJump_data();
    void noJump();
    void wildReadingBesideAJump();
    void denseRecording();
    void fewerThanFourPoints();
    void locatesTheJumpBetweenPoints();
    void sortsAndAveragesButKeepsTheRecordedOrder();
    void concentration_data();
    void concentration();
    void measuredFromTheStartOfTheCurve_data();
    void measuredFromTheStartOfTheCurve();
};

void TestAnalysis::chemistryCurves_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<bool>("halfIsPKa");

    QTest::newRow("strong acid, strong base") << strongAcid() << Direction::Rising << false;
    QTest::newRow("acetic acid") << aceticAcid() << Direction::Rising << true;
    QTest::newRow("ammonia, strong acid") << ammonia() << Direction::Falling << true;
    QTest::newRow("phosphoric acid") << phosphoricAcid() << Direction::Rising << false;
}

void TestAnalysis::chemistryCurves()
{
    QFETCH(Titration, titration);
    QFETCH(Direction, direction);
    QFETCH(bool, halfIsPKa);
    const QList<double> expected = equivalenceVolumes(titration);

    for (unsigned seed = 0; seed < kNoiseSeeds; ++seed) {
        const Analysis result = analyse(recordTitration(titration, seed));
        const QByteArray where = "noise seed " + QByteArray::number(seed);
        QVERIFY2(result.direction == direction, where);
        QCOMPARE(result.equivalencePoints.size(), expected.size());
        QVERIFY2(result.note.isEmpty(), where);
        for (qsizetype k = 0; k < expected.size(); ++k) {
            const double found = result.equivalencePoints[k].volume;
            QVERIFY2(std::abs(found - expected[k]) <= 0.05,
                where + ": equivalence at " + QByteArray::number(found) + " mL, expected "
                    + QByteArray::number(expected[k]));
        }
        QCOMPARE(result.halfEquivalence.size(), expected.size());
        if (halfIsPKa) {
            const double ph = result.halfEquivalence.constFirst().ph;
            QVERIFY2(std::abs(ph - titration.pKa.constFirst()) <= 0.05,
                where + ": half-equivalence pH " + QByteArray::number(ph));
        }
    }
}

void TestAnalysis::noJump_data()
{
    QTest::addColumn<QList<Point>>("points");

    // The meter's noise on a flat or steadily drifting reading, in coarse and fine steps.
    for (unsigned seed = 0; seed < 5; ++seed) {
        const QByteArray s = QByteArray::number(seed);
        QTest::newRow("flat, 1 mL steps " + s)
            << noisy([](double) { return 7.0; }, steps(0, 30, 1), seed);
        QTest::newRow("flat, 0.1 mL steps " + s)
            << noisy([](double) { return 7.0; }, steps(0, 30, 0.1), seed);
        QTest::newRow("drift, 0.1 mL steps " + s)
            << noisy([](double v) { return 3 + 0.1 * v; }, steps(0, 30, 0.1), seed);
        // A buffer region recorded in fine steps: the slope's noise is largest there.
        QTest::newRow("acetate buffer, 0.1 mL steps " + s) << noisy(
            [](double v) { return 4.76 + std::log10(v / (25.3 - v)); }, steps(1, 23, 0.1), seed);
        // One wild reading in the buffer region: a spike, and a dip.
        QList<Point> spike = between(recordTitration(aceticAcid(), seed), 0, 22);
        spike[8].ph += 4;
        QTest::newRow("acetic acid with a spike " + s) << spike;
        QList<Point> dip = between(recordTitration(aceticAcid(), seed), 0, 22);
        dip[8].ph -= 3;
        QTest::newRow("acetic acid with a dip " + s) << dip;
        // A titration stopped before its equivalence point, or begun after it.
        QTest::newRow("acetic acid, stopped at 22 mL " + s)
            << between(recordTitration(aceticAcid(), seed), 0, 22);
        QTest::newRow("acetic acid, from 27 mL " + s)
            << between(recordTitration(aceticAcid(), seed), 27, 40);
    }
}

void TestAnalysis::noJump()
{
    QFETCH(QList<Point>, points);
    const Analysis result = analyse(points);
    QVERIFY(result.equivalencePoints.isEmpty());
    QVERIFY(result.halfEquivalence.isEmpty());
    QVERIFY(!result.note.isEmpty());
}

void TestAnalysis::wildReadingBesideAJump()
{
    QList<Point> points = recordTitration(aceticAcid(), 1);
    points[8].ph += 4;
    const Analysis result = analyse(points);
    QCOMPARE(result.equivalencePoints.size(), 1);
    QVERIFY(
        std::abs(result.equivalencePoints[0].volume - equivalenceVolumes(aceticAcid())[0]) <= 0.05);
}

void TestAnalysis::denseRecording()
{
    // 10 000 readings 3 µL apart, as a recording titrator might take them: each step's change is
    // below the meter's noise, yet both jumps stand out.
    const Titration titration = phosphoricAcid();
    const QList<double> expected = equivalenceVolumes(titration);
    const double end = expected.constLast() + 10;
    const QList<Point> points = noisy([](double) { return 0.0; }, steps(0, end, end / 9999), 7);
    QList<Point> recorded;
    for (const Point& p : points)
        recorded.append(
            { p.volume, std::round((phAfter(titration, p.volume) + p.ph) * 100) / 100 });
    QCOMPARE(recorded.size(), 10000);

    const Analysis result = analyse(recorded);
    QCOMPARE(result.curve.size(), 10000);
    QCOMPARE(result.firstDerivative.size(), 999);
    QCOMPARE(result.equivalencePoints.size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k)
        QVERIFY2(std::abs(result.equivalencePoints[k].volume - expected[k]) <= 0.05,
            QByteArray::number(result.equivalencePoints[k].volume));
}

void TestAnalysis::fewerThanFourPoints()
{
    // Three points with the steepest possible jump between them still give no answer.
    const Analysis result = analyse({ { 0, 3 }, { 1, 3.1 }, { 1.1, 11 } });
    QVERIFY(result.equivalencePoints.isEmpty());
    QVERIFY2(result.note.contains("Fewer than 4 points"), qPrintable(result.note));
    QCOMPARE(result.curve.size(), 3);
    QCOMPARE(result.firstDerivative.size(), 2);
}

void TestAnalysis::locatesTheJumpBetweenPoints()
{
    const Analysis result = analyse(kSymmetricJump);
    QCOMPARE(result.equivalencePoints.size(), 1);
    QCOMPARE(result.equivalencePoints[0].volume, 3.0);
    QCOMPARE(result.equivalencePoints[0].ph, 7.0);
    QCOMPARE(result.halfEquivalence.size(), 1);
    QCOMPARE(result.halfEquivalence[0].volume, 1.5);
    QCOMPARE(result.halfEquivalence[0].ph, 3.15);

    // Shifted by half a step, the zero crossing of the second derivative lies between points.
    QList<Point> shifted { { 0, 3.0 }, { 1, 3.1 }, { 2, 3.2 }, { 2.5, 5.0 }, { 3, 9.0 },
        { 3.5, 10.8 }, { 4.5, 10.9 }, { 5.5, 11.0 } };
    const Analysis between = analyse(shifted);
    QCOMPARE(between.equivalencePoints.size(), 1);
    QVERIFY2(between.equivalencePoints[0].volume > 2.5 && between.equivalencePoints[0].volume < 3.0,
        QByteArray::number(between.equivalencePoints[0].volume));
}

void TestAnalysis::sortsAndAveragesButKeepsTheRecordedOrder()
{
    // Recorded out of order, with 2 mL twice and a falling curve.
    const QList<Point> recorded { { 2, 9.0 }, { 0, 11.0 }, { 1, 10.5 }, { 2, 8.8 }, { 3, 4.0 },
        { 4, 3.5 } };
    const Analysis result = analyse(recorded);
    QCOMPARE(result.recorded, recorded);
    const QList<Point> curve { { 0, 11.0 }, { 1, 10.5 }, { 2, 8.9 }, { 3, 4.0 }, { 4, 3.5 } };
    QCOMPARE(result.curve.size(), curve.size());
    for (qsizetype i = 0; i < curve.size(); ++i) {
        QCOMPARE(result.curve[i].volume, curve[i].volume);
        QCOMPARE(result.curve[i].ph, curve[i].ph);
    }
    QCOMPARE(result.direction, Direction::Falling);
    QCOMPARE(result.firstDerivative[2].volume, 2.5);
    QCOMPARE(result.firstDerivative[2].ph, -4.9);
    QCOMPARE(result.secondDerivative.size(), 3);
}

void TestAnalysis::concentration_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<ConcentrationInput>("input");
    QTest::addColumn<double>("expected"); // negative: none

    QTest::newRow("3 mL of 0.1 mol/L into 10 mL")
        << kSymmetricJump << ConcentrationInput { 0.1, 10, 1 } << 0.03;
    QTest::newRow("two of titrant per analyte")
        << kSymmetricJump << ConcentrationInput { 0.1, 10, 2 } << 0.015;
    // The burette read 0.5 mL at the first point: 2.5 mL were added up to the equivalence.
    QList<Point> fromHalf = kSymmetricJump;
    fromHalf[0].volume = 0.5;
    QTest::newRow("burette started at 0.5 mL")
        << fromHalf << ConcentrationInput { 0.1, 10, 1 } << 0.025;
    QTest::newRow("no sample volume") << kSymmetricJump << ConcentrationInput { 0.1, 0, 1 } << -1.0;
    QTest::newRow("no titrant concentration")
        << kSymmetricJump << ConcentrationInput { 0, 10, 1 } << -1.0;
    QTest::newRow("no ratio") << kSymmetricJump << ConcentrationInput { 0.1, 10, 0 } << -1.0;
    QTest::newRow("no equivalence point") << QList<Point> { { 0, 7 }, { 1, 7 }, { 2, 7 }, { 3, 7 } }
                                          << ConcentrationInput { 0.1, 10, 1 } << -1.0;
}

void TestAnalysis::concentration()
{
    QFETCH(QList<Point>, points);
    QFETCH(ConcentrationInput, input);
    QFETCH(double, expected);
    const std::optional<double> found = analyteConcentration(analyse(points), input);
    if (expected < 0) {
        QVERIFY(!found);
    } else {
        QVERIFY(found);
        QVERIFY2(std::abs(*found - expected) < 1e-12, QByteArray::number(*found));
    }
}

void TestAnalysis::measuredFromTheStartOfTheCurve_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<double>("burette"); // the burette's reading before the first addition

    for (const Titration& titration : { aceticAcid(), ammonia() }) {
        for (const double burette : { 0.0, 0.5 }) {
            QList<Point> points = recordTitration(titration, 3);
            for (Point& p : points)
                p.volume += burette;
            const QByteArray name
                = QByteArray(titration.name) + ", burette from " + QByteArray::number(burette);
            QTest::newRow(name + ", in order") << titration << points << burette;
            QList<Point> reversed(points.crbegin(), points.crend());
            QTest::newRow(name + ", reversed") << titration << reversed << burette;
            QList<Point> shuffled = points;
            std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
            QTest::newRow(name + ", shuffled") << titration << shuffled << burette;
        }
    }
}

void TestAnalysis::measuredFromTheStartOfTheCurve()
{
    QFETCH(Titration, titration);
    QFETCH(QList<Point>, points);
    QFETCH(double, burette);
    const double equivalence = equivalenceVolumes(titration).constFirst();

    const Analysis result = analyse(points);
    QCOMPARE(result.equivalencePoints.size(), 1);
    QCOMPARE(result.halfEquivalence.size(), 1);
    const CurveMark half = result.halfEquivalence.constFirst();
    QVERIFY2(std::abs(half.volume - (burette + equivalence / 2)) <= 0.05,
        QByteArray::number(half.volume));
    QVERIFY2(std::abs(half.ph - titration.pKa.constFirst()) <= 0.05, QByteArray::number(half.ph));

    const std::optional<double> concentration
        = analyteConcentration(result, { titration.titrantMolPerL, titration.sampleMl, 1 });
    QVERIFY(concentration);
    QVERIFY2(std::abs(*concentration - titration.analyteMolPerL) <= 0.0005,
        QByteArray::number(*concentration));
}

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
