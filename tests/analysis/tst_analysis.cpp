// SPDX-License-Identifier: MIT
#include "analysis.h"
#include "precision.h"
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

QList<Point> between(const QList<Point>& points, double from, double to)
{
    QList<Point> part;
    for (const Point& p : points) {
        if (p.volume >= from && p.volume <= to)
            part.append(p);
    }
    return part;
}

// 25 mL of 0.43 mol/L hydrochloric acid with 0.5 mol/L sodium hydroxide, as students record it:
// the pH drifts up by about 1 from 11 to 20 mL, then jumps at 21.5 mL from below 2 to above 11.
Titration concentratedAcid()
{
    return { "concentrated hydrochloric acid", 0.43, 25, 0.5, { -8 }, false, 1 };
}

// Sodium hydroxide titrated with hydrochloric acid: a strong base is a base whose protonated form
// never gives its proton up.
Titration strongBase()
{
    return { "sodium hydroxide", 0.0987, 25, 0.1, { 30 }, true, 1 };
}

// The listed readings repeat the reading before them, as a meter that had not yet settled.
QList<Point> withFlatReadings(QList<Point> points, const QList<double>& volumes)
{
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (volumes.contains(points[i].volume))
            points[i].ph = points[i - 1].ph;
    }
    return points;
}

// The reading at volume with the volume typed wrongly.
QList<Point> mistyped(QList<Point> points, double volume, double typed)
{
    for (Point& p : points) {
        if (p.volume == volume)
            p.volume = typed;
    }
    return points;
}

// The readings of a meter whose electrode had not settled when each was taken: each shows only
// `settled` of the way from the reading before it to the solution's pH, rounded to 0.01.
QList<Point> unsettled(const QList<Point>& points, double settled)
{
    QList<Point> read = points;
    for (qsizetype i = 1; i < read.size(); ++i) {
        const double shown = read[i - 1].ph + settled * (points[i].ph - read[i - 1].ph);
        read[i].ph = std::round(shown * 100) / 100;
    }
    return read;
}

// The titration as recordTitration() records it, with two more readings a third and two thirds
// into its steepest step; the second shows the first one's pH moved by only 0.1.
QList<Point> withUnsettledReading(const Titration& titration, unsigned seed)
{
    QList<Point> points = recordTitration(titration, seed);
    const auto change = [&](qsizetype i) { return std::abs(points[i].ph - points[i - 1].ph); };
    qsizetype steepest = 1;
    for (qsizetype i = 2; i < points.size(); ++i) {
        if (change(i) > change(steepest))
            steepest = i;
    }
    const Point& a = points[steepest - 1];
    const Point& b = points[steepest];
    const double third = a.volume + (b.volume - a.volume) / 3;
    const Point first = recordAt(titration, { third }, 0, 0).constFirst();
    const double towards = b.ph > a.ph ? 0.1 : -0.1;
    const Point unsettled { a.volume + 2 * (b.volume - a.volume) / 3, first.ph + towards };
    points.insert(steepest, unsettled);
    points.insert(steepest, first);
    return points;
}

// A student's record of concentratedAcid(): every 2 mL up to 8 mL, then every 1 mL up to 20 mL,
// then across the jump in four steps, from pH 1.8 to 12.2.
const QList<double> kStudentVolumes
    = evenSteps(0, 8, 2) + evenSteps(9, 20, 1) + QList<double> { 20.8, 21.4, 22.1, 23, 24, 25, 27 };
// The meter showed the previous reading again at 9 and at 20 mL: between them the pH drifts by
// 1, and steeper than on both sides.
const QList<double> kStudentFlatReadings { 9, 20 };

// The same titration recorded in uneven steps of about 1 mL: the pH climbs a little faster from
// 17.7 to 18.2 mL and then stays at one reading twice before the jump.
const QList<double> kUnevenVolumes { 0, 2, 4, 6, 8, 10, 11.3, 12.7, 14.1, 15.3, 16.5, 17.7, 18.2,
    19.4, 20.6, 21.8, 22.6, 23.4, 24.2, 25.5, 27, 28.1, 29.3 };

// A step from pH `low` to `high` between 24.9 and 25.1 mL, flat on both sides, read at the given
// volumes: a jump with neither a buffer nor a titrant's excess around it.
QList<Point> step(double low, double high, const QList<double>& volumes)
{
    QList<Point> points;
    for (const double v : volumes)
        points.append({ v, v < 25 ? low : high });
    return points;
}

// The readings at the given volumes with the given pH.
QList<Point> readings(const QList<double>& volumes, double (*ph)(double))
{
    QList<Point> points;
    for (const double v : volumes)
        points.append({ v, ph(v) });
    return points;
}

// A student's titration of vinegar with 1 mol/L sodium hydroxide in coarse steps of about
// 0.5 mL: the jump falls between 12.5 and 13.0 mL.
const QList<Point> kStudentVinegar { { 0.0, 3.43 }, { 0.5, 4.18 }, { 1.0, 4.43 }, { 1.5, 4.62 },
    { 2.1, 4.73 }, { 2.5, 4.95 }, { 3.0, 5.06 }, { 3.5, 5.13 }, { 4.0, 5.20 }, { 4.5, 5.28 },
    { 5.0, 5.34 }, { 5.5, 5.42 }, { 6.0, 5.50 }, { 6.5, 5.55 }, { 7.0, 5.63 }, { 7.5, 5.68 },
    { 8.0, 5.76 }, { 8.5, 5.83 }, { 9.0, 5.91 }, { 9.5, 5.99 }, { 10.0, 6.06 }, { 10.5, 6.16 },
    { 11.0, 6.32 }, { 11.5, 6.46 }, { 12.0, 6.65 }, { 12.5, 7.20 }, { 13.0, 11.65 },
    { 13.5, 12.54 }, { 14.0, 12.75 }, { 14.5, 12.83 }, { 15.0, 12.91 }, { 15.5, 12.94 },
    { 16.0, 12.97 }, { 16.5, 13.00 }, { 17.0, 13.00 }, { 17.5, 13.02 }, { 18.0, 13.02 },
    { 18.5, 13.03 }, { 19.0, 13.04 } };

} // namespace

class TestAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chemistryCurves_data();
    void chemistryCurves();
    void potentiometricCurves_data();
    void potentiometricCurves();
    void potentialDriftIsNoJump();
    void noJump_data();
    void noJump();
    void wildReadingBesideAJump();
    void oneJumpFromFewSteps_data();
    void oneJumpFromFewSteps();
    void coarseSteps_data();
    void coarseSteps();
    void equallySteepNeighbours();
    void publishedCurves_data();
    void publishedCurves();
    void slowDriftIsNoJump();
    void denseRecording();
    void fewerThanFourPoints();
    void locatesTheJumpBetweenPoints();
    void sortsAndAveragesButKeepsTheRecordedOrder();
    void concentration_data();
    void concentration();
    void measuredFromTheStartOfTheCurve_data();
    void measuredFromTheStartOfTheCurve();
    void granPlot_data();
    void granPlot();
    void granWithTheInitialVolume();
    void granBufferWindowHoldsItsEnds();
    void granWarnsOfACoarseJump_data();
    void granWarnsOfACoarseJump();
    void granRefuses_data();
    void granRefuses();
    void granWithoutAJump_data();
    void granWithoutAJump();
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

// A pH electrode's potential, E = E0 - 59.16 mV · pH, gives the equivalence points of the pH
// curve within the same 0.05 mL, in mV, with no half-equivalence and no Gran's plot; its
// concentration is the pH curve's.
void TestAnalysis::potentiometricCurves_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<double>("e0Mv");
    QTest::addColumn<Direction>("direction"); // of the potential

    for (const double e0 : { 400.0, -50.0 }) {
        const QByteArray at = ", E0 " + QByteArray::number(e0) + " mV";
        QTest::newRow("strong acid" + at) << strongAcid() << e0 << Direction::Falling;
        QTest::newRow("acetic acid" + at) << aceticAcid() << e0 << Direction::Falling;
        QTest::newRow("ammonia, strong acid" + at) << ammonia() << e0 << Direction::Rising;
        QTest::newRow("phosphoric acid" + at) << phosphoricAcid() << e0 << Direction::Falling;
    }
}

void TestAnalysis::potentiometricCurves()
{
    QFETCH(Titration, titration);
    QFETCH(double, e0Mv);
    QFETCH(Direction, direction);
    const QList<double> expected = equivalenceVolumes(titration);
    constexpr double kNoiseMv = 0.6; // about 0.01 pH

    for (unsigned seed = 0; seed < kNoiseSeeds; ++seed) {
        const QList<Point> points = recordPotentials(titration, e0Mv, kNoiseMv, seed);
        const Analysis result = analyse(points, std::nullopt, {}, Signal::Potential);
        const QByteArray where = "noise seed " + QByteArray::number(seed);
        QVERIFY2(result.signal == Signal::Potential, where);
        QVERIFY2(result.direction == direction, where);
        QVERIFY2(result.note.isEmpty(), where + ": " + result.note.toUtf8());
        QCOMPARE(result.equivalencePoints.size(), expected.size());
        for (qsizetype k = 0; k < expected.size(); ++k) {
            const CurveMark& mark = result.equivalencePoints[k];
            QVERIFY2(std::abs(mark.volume - expected[k]) <= 0.05,
                where + ": equivalence at " + QByteArray::number(mark.volume) + " mL, expected "
                    + QByteArray::number(expected[k]));
            // The mark reads the potential of the recorded curve there, not a pH-like value: it
            // lies between the readings of the points on either side.
            const auto after = std::find_if(result.curve.cbegin(), result.curve.cend(),
                [&](const Point& p) { return p.volume >= mark.volume; });
            QVERIFY2(after != result.curve.cbegin() && after != result.curve.cend(), where);
            const double low = std::min(after->ph, (after - 1)->ph);
            const double high = std::max(after->ph, (after - 1)->ph);
            QVERIFY2(mark.ph >= low && mark.ph <= high,
                where + ": " + QByteArray::number(mark.ph) + " mV outside "
                    + QByteArray::number(low) + " … " + QByteArray::number(high));
        }
        QVERIFY(result.halfEquivalence.isEmpty());
        QCOMPARE(result.gran.size(), 0);
        QVERIFY(!result.granNote.isEmpty());
        QCOMPARE(result.recorded, points);
        // The derivative in mV/mL: its steepest value is the jump's, with the potential's sign.
        const auto steepest
            = std::max_element(result.firstDerivative.cbegin(), result.firstDerivative.cend(),
                [](const Point& a, const Point& b) { return std::abs(a.ph) < std::abs(b.ph); });
        QVERIFY(steepest != result.firstDerivative.cend());
        QCOMPARE(steepest->ph < 0, direction == Direction::Falling);
        QVERIFY2(std::abs(steepest->ph) > 100, where);

        const ConcentrationInput input { titration.titrantMolPerL, titration.sampleMl, 1.0 };
        const std::optional<double> fromMv = analyteConcentration(result, input);
        const std::optional<double> fromPh
            = analyteConcentration(analyse(recordTitration(titration, seed)), input);
        QVERIFY(fromMv && fromPh);
        QVERIFY2(std::abs(*fromMv / *fromPh - 1) <= 0.005, where);
    }
}

// The pH drift that is no jump (slowDriftIsNoJump) read as a potential is none either, and the
// note says so in mV.
void TestAnalysis::potentialDriftIsNoJump()
{
    QList<Point> drift = withFlatReadings(
        between(recordAt(concentratedAcid(), kStudentVolumes, 0, 0), 0, 20), kStudentFlatReadings);
    for (Point& p : drift)
        p.ph = 250 - kNernstMvPerPh * p.ph;
    const Analysis result = analyse(drift, std::nullopt, {}, Signal::Potential);
    QVERIFY(result.equivalencePoints.isEmpty());
    QVERIFY2(
        result.note.startsWith(QStringLiteral("The potential falls by ")), qPrintable(result.note));
    QVERIFY2(result.note.contains(QStringLiteral(" mV from ")), qPrintable(result.note));
    QVERIFY2(result.note.contains("too gradually"), qPrintable(result.note));
}

void TestAnalysis::noJump_data()
{
    QTest::addColumn<QList<Point>>("points");

    // The meter's noise on a flat or steadily drifting reading, in coarse and fine steps.
    for (unsigned seed = 0; seed < 5; ++seed) {
        const QByteArray s = QByteArray::number(seed);
        QTest::newRow("flat, 1 mL steps " + s)
            << noisy([](double) { return 7.0; }, evenSteps(0, 30, 1), seed);
        QTest::newRow("flat, 0.1 mL steps " + s)
            << noisy([](double) { return 7.0; }, evenSteps(0, 30, 0.1), seed);
        QTest::newRow("drift, 0.1 mL steps " + s)
            << noisy([](double v) { return 3 + 0.1 * v; }, evenSteps(0, 30, 0.1), seed);
        // A buffer region recorded in fine steps: the slope's noise is largest there.
        QTest::newRow("acetate buffer, 0.1 mL steps " + s)
            << noisy([](double v) { return 4.76 + std::log10(v / (25.3 - v)); },
                   evenSteps(1, 23, 0.1), seed);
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

void TestAnalysis::oneJumpFromFewSteps_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<double>("equivalence");
    QTest::addColumn<double>("tolerance"); // the step the jump was recorded across

    // The drift without noise: exactly as the chemistry has it.
    QTest::newRow("drift, flat readings, four steps across the jump, no noise")
        << withFlatReadings(
               recordAt(concentratedAcid(), kStudentVolumes, 0, 0), kStudentFlatReadings)
        << equivalenceVolumes(concentratedAcid()).constFirst() << 0.7;

    for (unsigned seed = 0; seed < 3; ++seed) {
        const QByteArray s = ", seed " + QByteArray::number(seed);
        // 1 mL steps: the whole jump falls between two readings, wherever the steps start.
        for (const double from : { 0.0, 0.25, 0.5, 0.75 }) {
            const QByteArray start = ", from " + QByteArray::number(from) + " mL";
            QTest::newRow("hydrochloric acid, 1 mL steps" + start + s)
                << recordAt(strongAcid(), evenSteps(from, 35, 1), 0.01, seed)
                << equivalenceVolumes(strongAcid()).constFirst() << 1.0;
            QTest::newRow("sodium hydroxide, 1 mL steps" + start + s)
                << recordAt(strongBase(), evenSteps(from, 35, 1), 0.01, seed)
                << equivalenceVolumes(strongBase()).constFirst() << 1.0;
        }

        // Coarse steps up to the jump, one fine step across it and coarse ones after: the
        // second derivative's points lie far apart on either side of the top step.
        for (const Titration& titration : { strongAcid(), strongBase() }) {
            const double at = equivalenceVolumes(titration).constFirst();
            QTest::newRow(titration.name + QByteArray(", one fine step across the jump") + s)
                << recordAt(titration,
                       { 0, 10, 20, at - 1, at - 0.1, at + 0.1, at + 5, at + 15, at + 25 }, 0.01,
                       seed)
                << at << 0.2;
        }

        // A slow drift between two flat readings, then the jump in four steps, on a meter with
        // ±0.02 pH of noise.
        const Titration acid = concentratedAcid();
        const double equivalence = equivalenceVolumes(acid).constFirst();
        const QList<Point> student
            = withFlatReadings(recordAt(acid, kStudentVolumes, 0.02, seed), kStudentFlatReadings);
        QTest::newRow("drift, flat readings, four steps across the jump" + s)
            << student << equivalence << 0.7;
        // A reading from inside the jump typed at 12.1 mL instead of 22.1 mL, or 16 mL as 1.6.
        QTest::newRow("a volume mistyped into the drift" + s)
            << mistyped(student, 22.1, 12.1) << equivalence << 1.6;
        QTest::newRow("a volume typed without its decimal point" + s)
            << mistyped(student, 16, 1.6) << equivalence << 0.7;
        // The drift climbs faster for one step, then the meter shows one reading twice.
        QTest::newRow("drift, a steeper step, two flat readings" + s)
            << withFlatReadings(recordAt(acid, kUnevenVolumes, 0.02, seed), { 19.4, 20.6 })
            << equivalence << 1.2;

        // Two readings added inside the steepest step, the second taken before the electrode
        // settled: a less steep step between two steep ones.
        for (const Titration& titration : { aceticAcid(), ammonia() }) {
            QTest::newRow(titration.name + QByteArray(", a reading inside the jump too soon") + s)
                << withUnsettledReading(titration, seed)
                << equivalenceVolumes(titration).constFirst() << 0.1;
        }
    }
}

void TestAnalysis::oneJumpFromFewSteps()
{
    QFETCH(QList<Point>, points);
    QFETCH(double, equivalence);
    QFETCH(double, tolerance);

    const Analysis result = analyse(points);
    QVERIFY2(result.note.isEmpty(), qPrintable(result.note));
    QCOMPARE(result.equivalencePoints.size(), 1);
    const double found = result.equivalencePoints.constFirst().volume;
    QVERIFY2(std::abs(found - equivalence) <= tolerance, QByteArray::number(found));
    // The half-equivalence point is measured from the start to the one jump.
    QCOMPARE(result.halfEquivalence.size(), 1);
    QVERIFY(std::abs(result.halfEquivalence.constFirst().volume - found / 2) <= 1);
}

void TestAnalysis::coarseSteps_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<int>("pointsPastTheLast"); // 0: the last jump levels off as recorded

    // 10 mL of phosphoric acid whose first equivalence point lies at 4.25 mL: a step of 0.5 mL
    // is 12 % of the volume added up to it.
    const Titration smallPhosphoric { "phosphoric acid, small sample", 0.0425, 10, 0.1,
        { 2.15, 7.20, 12.35 }, false, 2 };
    const Titration carbonates = carbonate();
    for (const double step : { 0.5, 1.0 }) {
        for (unsigned seed = 0; seed < 5; ++seed) {
            const QByteArray s
                = ", " + QByteArray::number(step) + " mL steps, seed " + QByteArray::number(seed);
            // In 1 mL steps the small sample's buffer between its jumps holds only three points.
            for (const Titration& titration : step < 1
                    ? QList<Titration> { smallPhosphoric, phosphoricAcid() }
                    : QList<Titration> { phosphoricAcid() }) {
                const QList<double> expected = equivalenceVolumes(titration);
                for (const double from : { 0.0, 0.25 }) {
                    const QByteArray start = ", from " + QByteArray::number(from) + " mL";
                    const QList<Point> points = recordAt(
                        titration, evenSteps(from, expected.constLast() + 5, step), 0.01, seed);
                    QTest::newRow(titration.name + start + s) << points << expected << step << 0;
                    // Read before the electrode settled, the jumps spread over more steps.
                    for (const double settled : { 0.7, 0.5 }) {
                        QTest::newRow(titration.name + QByteArray(", read ")
                            + QByteArray::number(settled * 100) + " % settled" + start + s)
                            << unsettled(points, settled) << expected << step << 0;
                    }
                }
            }
            // Stopped one point past the step across the second drop, where such a titration is
            // stopped; in 1 mL steps that one step already levels off.
            const QList<double> expected = equivalenceVolumes(carbonates);
            const double last = std::ceil(expected.constLast() / step) * step + step;
            QTest::newRow(carbonates.name + s) << recordAt(carbonates, evenSteps(0, last, step),
                0.01, seed) << expected << step << (step < 1 ? 1 : 0);
            const QList<Point> pastTheEnd
                = recordAt(carbonates, evenSteps(0, last + 5, step), 0.01, seed);
            QTest::newRow(carbonates.name + QByteArray(", recorded past the end") + s)
                << pastTheEnd << expected << step << 0;
            QTest::newRow(
                carbonates.name + QByteArray(", recorded past the end, read 70 % settled") + s)
                << unsettled(pastTheEnd, 0.7) << expected << step << 0;
            QTest::newRow(QByteArray("glycine") + s) << recordAt(glycine(),
                evenSteps(0, equivalenceVolumes(glycine()).constLast() + 5, step), 0.01, seed)
                                                     << equivalenceVolumes(glycine()) << step << 0;
        }
    }
}

void TestAnalysis::coarseSteps()
{
    QFETCH(QList<Point>, points);
    QFETCH(QList<double>, expected);
    QFETCH(double, tolerance);
    QFETCH(int, pointsPastTheLast);

    const Analysis result = analyse(points);
    QVERIFY2(result.note.isEmpty(), qPrintable(result.note));
    QCOMPARE(result.equivalencePoints.size(), expected.size());
    QCOMPARE(result.cautions.size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k) {
        const double found = result.equivalencePoints[k].volume;
        QVERIFY2(std::abs(found - expected[k]) <= tolerance,
            QByteArray::number(found) + " mL, expected " + QByteArray::number(expected[k]));
        const QString& caution = result.cautions[k];
        if (k + 1 < expected.size() || pointsPastTheLast == 0)
            QVERIFY2(caution.isEmpty(), qPrintable(caution));
        else
            QVERIFY2(caution.contains(QStringLiteral("recorded only %1 point past this jump: the "
                                                     "volume may be early")
                                          .arg(pointsPastTheLast)),
                qPrintable(caution));
    }
}

void TestAnalysis::publishedCurves_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QList<double>>("from"); // each equivalence point between from and to
    QTest::addColumn<QList<double>>("to");

    // Phosphoric acid with sodium hydroxide as published by J. Martín et al., Int. J. Adv. Res.
    // Chem. Sci. 4(9) (2017): jumps between 10.6 and 11.0 mL and between 21.8 and 22.3 mL.
    QTest::newRow("phosphoric acid, Martín et al.") << QList<Point> { { 0, 1.44 }, { 0.5, 1.52 },
        { 1, 1.57 }, { 1.5, 1.63 }, { 2, 1.69 }, { 2.5, 1.75 }, { 3, 1.8 }, { 3.5, 1.85 },
        { 4, 1.9 }, { 4.5, 2 }, { 5, 2.05 }, { 5.5, 2.1 }, { 6, 2.15 }, { 6.5, 2.22 },
        { 6.7, 2.25 }, { 6.9, 2.29 }, { 7.2, 2.33 }, { 7.5, 2.38 }, { 7.8, 2.42 }, { 8.1, 2.47 },
        { 8.5, 2.56 }, { 9, 2.68 }, { 9.3, 2.78 }, { 9.5, 2.84 }, { 9.9, 2.98 }, { 10.2, 3.14 },
        { 10.4, 3.35 }, { 10.6, 3.68 }, { 10.7, 3.93 }, { 10.8, 4.1 }, { 11, 4.7 }, { 11.1, 4.91 },
        { 11.2, 5.12 }, { 11.3, 5.18 }, { 11.5, 5.35 }, { 11.7, 5.42 }, { 11.9, 5.55 },
        { 12.1, 5.64 }, { 12.3, 5.73 }, { 12.5, 5.79 }, { 12.8, 5.9 }, { 13.1, 5.98 },
        { 13.5, 6.07 }, { 13.9, 6.16 }, { 14.4, 6.27 }, { 14.9, 6.36 }, { 15.4, 6.44 },
        { 15.9, 6.52 }, { 16.5, 6.61 }, { 16.8, 6.68 }, { 17.4, 6.78 }, { 17.6, 6.82 },
        { 18, 6.88 }, { 18.5, 6.96 }, { 18.9, 7.07 }, { 19.4, 7.17 }, { 19.9, 7.3 }, { 20.3, 7.39 },
        { 20.5, 7.46 }, { 20.7, 7.54 }, { 20.9, 7.63 }, { 21.2, 7.78 }, { 21.4, 7.93 },
        { 21.6, 8.1 }, { 21.8, 8.33 }, { 22, 8.87 }, { 22.1, 9.06 }, { 22.2, 9.41 }, { 22.3, 9.75 },
        { 22.4, 9.83 }, { 22.6, 10.03 }, { 22.7, 10.19 }, { 22.9, 10.32 }, { 23.1, 10.47 },
        { 23.2, 10.5 }, { 23.5, 10.63 }, { 24, 10.8 }, { 24.2, 10.86 }, { 24.4, 10.91 },
        { 24.6, 10.97 }, { 24.8, 11.01 }, { 25, 11.05 }, { 25.5, 11.15 }, { 26, 11.24 },
        { 26.5, 11.32 }, { 27, 11.38 } } << QList<double> { 10.6, 21.8 }
                                                    << QList<double> { 11.0, 22.3 };
}

void TestAnalysis::publishedCurves()
{
    QFETCH(QList<Point>, points);
    QFETCH(QList<double>, from);
    QFETCH(QList<double>, to);
    const Analysis result = analyse(points);
    QVERIFY2(result.note.isEmpty(), qPrintable(result.note));
    QCOMPARE(result.equivalencePoints.size(), from.size());
    for (qsizetype k = 0; k < from.size(); ++k) {
        const double found = result.equivalencePoints[k].volume;
        QVERIFY2(found >= from[k] && found <= to[k], QByteArray::number(found));
        QVERIFY(result.cautions[k].isEmpty());
    }
}

void TestAnalysis::equallySteepNeighbours()
{
    // The jump's two steepest steps rise by exactly 4 pH each: the first of them is its top.
    const QList<Point> points { { 0, 3 }, { 1, 3.25 }, { 2, 3.5 }, { 3, 7.5 }, { 4, 11.5 },
        { 5, 11.75 }, { 6, 12 } };
    const Analysis result = analyse(points);
    QCOMPARE(result.equivalencePoints.size(), 1);
    QCOMPARE(result.equivalencePoints[0].volume, 3.0);
    QCOMPARE(result.equivalencePoints[0].ph, 7.5);
}

void TestAnalysis::slowDriftIsNoJump()
{
    // Stopped before the jump: between its flat readings the drift is steeper than its
    // neighbours and rises by 1 pH, but over 10 mL.
    const QList<Point> drift = withFlatReadings(
        between(recordAt(concentratedAcid(), kStudentVolumes, 0, 0), 0, 20), kStudentFlatReadings);
    const Analysis result = analyse(drift);
    QVERIFY(result.equivalencePoints.isEmpty());
    QVERIFY(result.halfEquivalence.isEmpty());
    QVERIFY2(result.note.contains("too gradually"), qPrintable(result.note));

    for (unsigned seed = 0; seed < 5; ++seed) {
        const Analysis noisy = analyse(withFlatReadings(
            between(recordAt(concentratedAcid(), kStudentVolumes, 0.02, seed), 0, 20),
            kStudentFlatReadings));
        QVERIFY(noisy.equivalencePoints.isEmpty());
        QVERIFY(!noisy.note.isEmpty());
    }
}

void TestAnalysis::denseRecording()
{
    // 10 000 readings 3 µL apart, as a recording titrator might take them: each step's change is
    // below the meter's noise, yet both jumps stand out.
    const Titration titration = phosphoricAcid();
    const QList<double> expected = equivalenceVolumes(titration);
    const double end = expected.constLast() + 10;
    const QList<Point> points = noisy([](double) { return 0.0; }, evenSteps(0, end, end / 9999), 7);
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

void TestAnalysis::granPlot_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<double>("equivalence");
    QTest::addColumn<GranRegion>("region");
    QTest::addColumn<double>("tolerance"); // for both methods

    struct Case
    {
        Titration titration;
        GranRegion region;
    };
    // A weak acid or base: its buffer before the jump; a strong one: the titrant's excess after.
    const QList<Case> cases { { strongAcid(), GranRegion::AfterEquivalence },
        { strongBase(), GranRegion::AfterEquivalence },
        { aceticAcid(), GranRegion::BeforeEquivalence },
        { ammonia(), GranRegion::BeforeEquivalence } };
    for (const Case& c : cases) {
        const double equivalence = equivalenceVolumes(c.titration).constFirst();
        for (unsigned seed = 0; seed < 5; ++seed) {
            const QByteArray s = ", seed " + QByteArray::number(seed);
            QTest::newRow(c.titration.name + QByteArray(", as an operator records") + s)
                << recordTitration(c.titration, seed) << equivalence << c.region << 0.2;
            QTest::newRow(c.titration.name + QByteArray(", 1 mL steps from 0.5 mL") + s)
                << recordAt(c.titration, evenSteps(0.5, equivalence + 10, 1), 0.01, seed)
                << equivalence << c.region << 0.2;
        }
    }
    // Both methods place the equivalence point inside the one step across the jump.
    QTest::newRow("a student's vinegar titration with coarse steps")
        << kStudentVinegar << 12.75 << GranRegion::BeforeEquivalence << 0.25;
}

void TestAnalysis::granPlot()
{
    QFETCH(QList<Point>, points);
    QFETCH(double, equivalence);
    QFETCH(GranRegion, region);
    QFETCH(double, tolerance);

    const Analysis result = analyse(points);
    QCOMPARE(result.equivalencePoints.size(), 1);
    const double derivative = result.equivalencePoints.constFirst().volume;
    // The derivative within half of the coarsest step recorded across a jump here (1 mL).
    QVERIFY2(std::abs(derivative - equivalence) <= 0.5, QByteArray::number(derivative));
    QCOMPARE(result.gran.size(), 1);
    QVERIFY2(result.gran[0], qPrintable(result.granNote));
    QVERIFY(result.granNote.isEmpty());
    const GranResult& gran = *result.gran[0];
    QCOMPARE(gran.region, region);
    QVERIFY2(std::abs(gran.volume - equivalence) <= tolerance, QByteArray::number(gran.volume));
    QVERIFY2(gran.r2 >= 0.99 && gran.r2 <= 1, QByteArray::number(gran.r2));
    QVERIFY2(gran.warning.isEmpty(), qPrintable(gran.warning));

    // The points used lie on their side of the equivalence point, and the line meets zero at the
    // volume given.
    QVERIFY(gran.points.size() >= kMinGranPoints);
    for (const Point& p : gran.points) {
        QVERIFY(region == GranRegion::BeforeEquivalence ? p.volume < equivalence
                                                        : p.volume > equivalence);
        QVERIFY(p.ph > 0);
    }
    QVERIFY(std::abs(gran.slope * gran.volume + gran.intercept) <= 1e-9 * std::abs(gran.intercept));
}

void TestAnalysis::granWithTheInitialVolume()
{
    // 25 mL of hydrochloric acid diluted to 50 mL before titrating: told the volume in the beaker,
    // the titrant's excess gives the equivalence volume more closely than without it.
    const Titration diluted { "diluted hydrochloric acid", 0.0987 / 2, 50, 0.1, { -8 }, false, 1 };
    const double equivalence = equivalenceVolumes(diluted).constFirst();
    for (unsigned seed = 0; seed < 5; ++seed) {
        const QList<Point> points = recordTitration(diluted, seed);
        const Analysis told = analyse(points, 50.0);
        QVERIFY(told.gran.size() == 1 && told.gran[0]);
        QCOMPARE(told.gran[0]->region, GranRegion::AfterEquivalence);
        QCOMPARE(told.gran[0]->initialVolume, 50.0);
        QVERIFY2(std::abs(told.gran[0]->volume - equivalence) <= 0.1,
            QByteArray::number(told.gran[0]->volume));

        const Analysis assumed = analyse(points);
        QVERIFY(assumed.gran.size() == 1 && assumed.gran[0]);
        QVERIFY(std::abs(assumed.gran[0]->initialVolume - equivalence) <= 0.1);
        QVERIFY2(std::abs(assumed.gran[0]->volume - equivalence) <= 0.3,
            QByteArray::number(assumed.gran[0]->volume));
    }
}

void TestAnalysis::granBufferWindowHoldsItsEnds()
{
    // A buffer read at exactly 30 % and 95 % of the way to its equivalence point at 10 mL, and
    // between: the window of Gran's plot holds both ends.
    QList<Point> curve { { 0, 2.9 } };
    for (const double v : { 3.0, 5.0, 7.0, 9.0, 9.5 })
        curve.append({ v, 4.76 + std::log10(v / (10 - v)) });
    curve.append({ 11, 11.5 });
    const std::optional<GranResult> gran = granBefore(curve, Direction::Rising, 0, 10);
    QVERIFY(gran);
    QCOMPARE(gran->points.size(), 5);
    QCOMPARE(gran->points.constFirst().volume, 3.0);
    QCOMPARE(gran->points.constLast().volume, 9.5);
    QVERIFY2(std::abs(gran->volume - 10) <= 1e-6, QByteArray::number(gran->volume));

    // Without the point at 9.5 mL, four points are the fewest that give a line.
    curve.removeAt(5);
    const std::optional<GranResult> four = granBefore(curve, Direction::Rising, 0, 10);
    QVERIFY(four);
    QCOMPARE(four->points.size(), 4);
}

void TestAnalysis::granWarnsOfACoarseJump_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<double>("scale"); // the file's volume unit in mL
    QTest::addColumn<int>("decimals"); // the decimals the volumes were typed with

    for (const Titration& titration : { aceticAcid(), strongAcid() }) {
        const QByteArray name(titration.name);
        QTest::newRow(name + ", mL to 0.1 mL") << titration << 1.0 << 1;
        QTest::newRow(name + ", mL to 0.001 mL") << titration << 1.0 << 3;
        QTest::newRow(name + ", litres to 0.1 mL") << titration << 1000.0 << 4;
    }
}

void TestAnalysis::granWarnsOfACoarseJump()
{
    QFETCH(Titration, titration);
    QFETCH(double, scale);
    QFETCH(int, decimals);

    // Every 0.1 mL, except one step of 2 mL across the jump: the derivative can only place the
    // equivalence point somewhere in that step, Gran's plot does not need the jump's points.
    const double equivalence = equivalenceVolumes(titration).constFirst();
    const double before = std::floor(equivalence * 10) / 10 - 0.1;
    const QList<double> volumes
        = evenSteps(0, before, 0.1) + evenSteps(before + 2, before + 10, 0.1);
    for (unsigned seed = 0; seed < 3; ++seed) {
        QList<Point> points = recordAt(titration, volumes, 0.01, seed);
        for (Point& p : points)
            p.volume /= scale;
        const Analysis result = analyse(points, std::nullopt, VolumeNotation { decimals, {} });
        QCOMPARE(result.equivalencePoints.size(), 1);
        QVERIFY(result.gran.size() == 1 && result.gran[0]);
        const GranResult& gran = *result.gran[0];
        QVERIFY2(
            std::abs(gran.volume * scale - equivalence) <= 0.2, QByteArray::number(gran.volume));
        QVERIFY2(gran.warning.contains("recorded too coarsely"), qPrintable(gran.warning));

        // Both volumes as precisely as the file gives them, and told apart.
        const QString derivative
            = formatVolume(result.equivalencePoints.constFirst().volume, decimals);
        const QString granVolume = formatVolume(gran.volume, decimals);
        QVERIFY2(derivative != granVolume, qPrintable(derivative));
        QVERIFY2(gran.warning.contains(derivative + " mL") && gran.warning.contains(granVolume),
            qPrintable(gran.warning));
        QCOMPARE(derivative.section(u'.', 1).size(), std::max(decimals, scale > 1 ? 5 : 2));
    }
}

void TestAnalysis::granRefuses_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<qsizetype>("equivalencePoints");
    QTest::addColumn<QString>("note");

    // Three readings after a strong acid's jump and none in a buffer.
    QTest::newRow("three points after a strong acid's jump") << recordAt(strongAcid(),
        evenSteps(0, 27.6, 1), 0.01, 1) << qsizetype(1) << "at least 4 points";
    // A weak acid recorded only at its start and across its jump.
    QTest::newRow("a weak acid with no points in its buffer")
        << recordAt(aceticAcid(), QList<double> { 0, 1, 2 } + evenSteps(24.5, 26.1, 0.2), 0.01, 1)
        << qsizetype(1) << "at least 4 points";
    QTest::newRow("two jumps") << recordTitration(phosphoricAcid(), 1) << qsizetype(2)
                               << "one jump";
    QTest::newRow("no jump") << between(recordTitration(aceticAcid(), 1), 0, 22) << qsizetype(0)
                             << "";

    // A bare step from pH 2 to 12: Gran's function after it only grows with the volume in the
    // beaker, and its line meets zero 25 mL before the start.
    const QList<double> fewReadings { 0, 10, 20, 24.9, 25.1, 30, 40, 50 };
    const QList<double> stepReadings
        = evenSteps(0, 20, 5) + QList<double> { 24.9 } + evenSteps(25.1, 50, 5);
    QTest::newRow("a step, few readings")
        << step(2, 12, fewReadings) << qsizetype(1) << "at least 4 points";
    QTest::newRow("a step, every 5 mL")
        << step(2, 12, stepReadings) << qsizetype(1) << "not after the start";
    QTest::newRow("a falling step, every 5 mL")
        << step(12, 2, stepReadings) << qsizetype(1) << "not after the start";
    // A strong acid's jump followed by a flat reading, and by a pH that falls back.
    const QList<Point> strongAcidBefore = recordAt(strongAcid(), evenSteps(0, 24, 1), 0.01, 1);
    QTest::newRow("flat after a strong acid's jump")
        << strongAcidBefore + readings(evenSteps(26, 35, 1), [](double) { return 12.0; })
        << qsizetype(1) << "not after the start";
    QTest::newRow("falling after a strong acid's jump")
        << strongAcidBefore + readings(evenSteps(26, 35, 1), [](double v) { return 14 - v / 10; })
        << qsizetype(1) << "falls after the jump";
    // A flat buffer before a jump, with too few readings after it for the titrant's excess.
    const QList<Point> jumpEnd { { 25, 8.7 }, { 26, 11 }, { 27, 11.3 } };
    QTest::newRow("flat before a jump") << readings(evenSteps(0, 24, 1), [](double) { return 4.5; })
            + jumpEnd << qsizetype(1) << "rises before the jump";
    // A buffer whose line falls to zero at 100 mL, far beyond the recording.
    QTest::newRow("a buffer's line beyond the recording") << QList<Point> { { 0, 3 } }
            + readings(
                evenSteps(1, 24, 1), [](double v) { return -std::log10(1e-5 * (100 - v) / v); })
            + jumpEnd << qsizetype(1) << "beyond the last volume recorded (27.00 mL)";
}

void TestAnalysis::granRefuses()
{
    QFETCH(QList<Point>, points);
    QFETCH(qsizetype, equivalencePoints);
    QFETCH(QString, note);

    const Analysis result = analyse(points);
    QCOMPARE(result.equivalencePoints.size(), equivalencePoints);
    QCOMPARE(result.gran.size(), equivalencePoints);
    for (const std::optional<GranResult>& gran : result.gran)
        QVERIFY(!gran);
    if (note.isEmpty())
        QVERIFY2(result.granNote.isEmpty(), qPrintable(result.granNote));
    else
        QVERIFY2(result.granNote.contains(note), qPrintable(result.granNote));
}

void TestAnalysis::granWithoutAJump_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<double>("sampleMl"); // 0: not given
    QTest::addColumn<double>("equivalence"); // negative: none
    QTest::addColumn<QString>("note");

    // 50 mL of lake water with 1.73 mmol/L bicarbonate titrated with 0.05 mol/L HCl in 0.5 mL
    // steps to 3.5 mL: its end point near pH 4.5 shows no jump the derivative finds; Gran's plot
    // of the acid's excess after it gives 1.73 mL, as the alkalinity procedure finds it.
    const Titration lake { "lake water", 1.73e-3, 50, 0.05, { 6.35, 10.33 }, true, 2, 1.73e-3 };
    for (unsigned seed = 0; seed < 5; ++seed) {
        const QByteArray s = ", seed " + QByteArray::number(seed);
        const QList<Point> points = recordAt(lake, evenSteps(0, 3.5, 0.5), 0.01, seed);
        QTest::newRow("lake water alkalinity" + s) << points << 50.0 << 1.73 << QString();
        QTest::newRow("lake water alkalinity, no sample volume" + s)
            << points << 0.0 << -1.0 << "needs the sample's volume";
        // Stopped at the end point, before the excess.
        QTest::newRow("lake water stopped at its end point" + s)
            << between(points, 0, 1.5) << 50.0 << -1.0 << QString();
    }
}

void TestAnalysis::granWithoutAJump()
{
    QFETCH(QList<Point>, points);
    QFETCH(double, sampleMl);
    QFETCH(double, equivalence);
    QFETCH(QString, note);

    const Analysis result = analyse(points, sampleMl > 0 ? std::optional(sampleMl) : std::nullopt);
    if (!note.isEmpty())
        QVERIFY2(result.granNote.contains(note), qPrintable(result.granNote));
    if (equivalence < 0) {
        QVERIFY(result.equivalencePoints.isEmpty());
        QVERIFY(!result.granOnly);
        QVERIFY(!result.note.isEmpty());
        return;
    }
    QVERIFY2(result.granOnly, qPrintable(result.note + result.granNote));
    QVERIFY(result.note.isEmpty());
    QCOMPARE(result.equivalencePoints.size(), 1);
    QCOMPARE(result.gran.size(), 1);
    QVERIFY(result.gran[0]);
    QCOMPARE(result.gran[0]->region, GranRegion::AfterEquivalence);
    QVERIFY(result.gran[0]->r2 >= 0.99);
    const double found = result.equivalencePoints[0].volume;
    QVERIFY2(std::abs(found - equivalence) <= 0.05, QByteArray::number(found));
    QCOMPARE(found, result.gran[0]->volume);
    const std::optional<double> alkalinity = analyteConcentration(result, { 0.05, sampleMl, 1 });
    QVERIFY(alkalinity);
    QVERIFY2(std::abs(*alkalinity - 1.73e-3) <= 0.05e-3, QByteArray::number(*alkalinity));
}

QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
