// SPDX-License-Identifier: MIT
#include "curvefit.h"
#include "fitreport.h"
#include "stepcurve.h"
#include "titrationcurves.h"

#include <QTest>

#include <cmath>

namespace {

// The titration in 0.5 mL steps up to 5 mL past its last proton's equivalence volume (at most
// 40 mL), each reading with up to ±0.01 pH of noise.
QList<Point> halfMillilitreSteps(const Titration& titration, unsigned seed)
{
    const double perProton
        = titration.analyteMolPerL * titration.sampleMl / titration.titrantMolPerL;
    const double end = std::min(40.0, perProton * double(titration.pKa.size()) + 5);
    return recordAt(titration, evenSteps(0, end, 0.5), 0.01, seed);
}

FitOutcome fitted(const Titration& titration, unsigned seed, bool told = true)
{
    const FitInputs inputs
        = told ? FitInputs { titration.titrantMolPerL, titration.sampleMl } : FitInputs {};
    return fitCurve(analyse(halfMillilitreSteps(titration, seed)), inputs);
}

QList<double> allEquivalenceVolumes(const Titration& titration)
{
    QList<double> volumes;
    for (qsizetype k = 1; k <= titration.pKa.size(); ++k)
        volumes.append(
            double(k) * titration.analyteMolPerL * titration.sampleMl / titration.titrantMolPerL);
    return volumes;
}

bool contains(const Estimate& e, double value)
{
    return e.low <= value && value <= e.high;
}

} // namespace

Q_DECLARE_METATYPE(Titration)

class TestCurveFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accuracy_data();
    void accuracy();
    void coverage_data();
    void coverage();
    void withoutTheSampleVolume();
    void denseCurveFittedOnPart();
    void modelNotDeterminedWithoutTheSample_data();
    void modelNotDeterminedWithoutTheSample();
    void operatorsRecordingWithoutTheSample_data();
    void operatorsRecordingWithoutTheSample();
    void refusals_data();
    void refusals();
    void modelNames();
};

void TestCurveFit::accuracy_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<double>>("pkaTolerance"); // per pKa that the test checks
    QTest::addColumn<double>("volumeTolerance"); // mL, for each visible equivalence point

    QTest::newRow("acetic acid") << aceticAcid() << "weak monoprotic acid" << QList<double> { 0.03 }
                                 << 0.05;
    QTest::newRow("ammonia with hydrochloric acid")
        << ammonia() << "weak monoprotic base" << QList<double> { 0.03 } << 0.05;
    QTest::newRow("phosphoric acid")
        << phosphoricAcid() << "triprotic acid" << QList<double> { 0.1, 0.05 } << 0.1;
    QTest::newRow("glycine") << glycine() << "diprotic acid" << QList<double> { 0.1, 0.1 } << 0.1;
    QTest::newRow("hydrochloric acid")
        << strongAcid() << "strong monoprotic acid" << QList<double> {} << 0.05;
}

void TestCurveFit::accuracy()
{
    QFETCH(Titration, titration);
    QFETCH(QString, model);
    QFETCH(QList<double>, pkaTolerance);
    QFETCH(double, volumeTolerance);

    const QList<double> volumes = allEquivalenceVolumes(titration);
    for (unsigned seed = 0; seed < 5; ++seed) {
        const QByteArray where = "seed " + QByteArray::number(seed);
        const FitOutcome outcome = fitted(titration, seed);
        QVERIFY2(outcome.fit, qPrintable(outcome.refusal));
        const CurveFit& fit = *outcome.fit;
        QCOMPARE(fit.model.name(), model);
        QVERIFY2(fit.rmsPh > 0.003 && fit.rmsPh < 0.012, where);
        QCOMPARE(fit.residuals.size(), halfMillilitreSteps(titration, seed).size());
        QVERIFY(fit.pKa.size() >= pkaTolerance.size());
        for (qsizetype k = 0; k < pkaTolerance.size(); ++k) {
            QVERIFY2(std::abs(fit.pKa[k].value - titration.pKa[k]) <= pkaTolerance[k],
                where + ": pKa " + QByteArray::number(fit.pKa[k].value));
            QVERIFY(fit.pKa[k].low < fit.pKa[k].value && fit.pKa[k].value < fit.pKa[k].high);
        }
        // Each equivalence volume within the recording, and none past it.
        const double last = halfMillilitreSteps(titration, seed).constLast().volume;
        qsizetype within = 0;
        for (const double v : volumes)
            within += v <= last ? 1 : 0;
        QCOMPARE(fit.equivalenceVolumes.size(), within);
        for (qsizetype k = 0; k < within; ++k)
            QVERIFY2(std::abs(fit.equivalenceVolumes[k].value - volumes[k]) <= volumeTolerance,
                where + ": " + QByteArray::number(fit.equivalenceVolumes[k].value));
        QVERIFY(fit.concentration);
        QVERIFY2(std::abs(*fit.concentration - titration.analyteMolPerL)
                <= 0.005 * titration.analyteMolPerL,
            QByteArray::number(*fit.concentration));
        QVERIFY(!fit.sampleAssumed);
        QVERIFY(!fit.titrantMolPerL);
    }
}

void TestCurveFit::coverage_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::newRow("acetic acid") << aceticAcid();
    QTest::newRow("ammonia") << ammonia();
    QTest::newRow("phosphoric acid") << phosphoricAcid();
}

// The 95 % intervals hold the true values in at least 90 % of 50 noise draws.
void TestCurveFit::coverage()
{
    QFETCH(Titration, titration);
    const QList<double> volumes = allEquivalenceVolumes(titration);
    int volumeHits = 0;
    int pkaHits = 0;
    constexpr int kDraws = 50;
    for (unsigned seed = 100; seed < 100 + kDraws; ++seed) {
        const FitOutcome outcome = fitted(titration, seed);
        QVERIFY2(outcome.fit, qPrintable(outcome.refusal));
        volumeHits += contains(outcome.fit->equivalenceVolumes.constFirst(), volumes.constFirst());
        pkaHits += contains(outcome.fit->pKa.constFirst(), titration.pKa.constFirst());
    }
    QVERIFY2(volumeHits >= 45, QByteArray::number(volumeHits));
    QVERIFY2(pkaHits >= 45, QByteArray::number(pkaHits));
}

void TestCurveFit::withoutTheSampleVolume()
{
    // Neither titrant nor sample given: the titrant's concentration is fitted, the sample's
    // volume assumed as large as the titrant recorded, and how far half or twice that moves the
    // results is said.
    const Titration titration = aceticAcid();
    const FitOutcome outcome = fitted(titration, 3, false);
    QVERIFY2(outcome.fit, qPrintable(outcome.refusal));
    const CurveFit& fit = *outcome.fit;
    QVERIFY(fit.sampleAssumed);
    QCOMPARE(fit.sampleVolume, halfMillilitreSteps(titration, 3).constLast().volume);
    QVERIFY(fit.titrantMolPerL);
    QVERIFY(fit.titrantMolPerL->low < fit.titrantMolPerL->high);
    QVERIFY(!fit.concentration);
    QVERIFY2(
        std::abs(fit.equivalenceVolumes.constFirst().value - allEquivalenceVolumes(titration)[0])
            <= 0.1 + fit.dilutionVolumeShift,
        QByteArray::number(fit.equivalenceVolumes.constFirst().value));
    QVERIFY2(std::abs(fit.pKa.constFirst().value - titration.pKa.constFirst())
            <= 0.03 + fit.dilutionPkaShift,
        QByteArray::number(fit.pKa.constFirst().value));
    QVERIFY(std::isfinite(fit.dilutionVolumeShift) && fit.dilutionVolumeShift > 0);
    QVERIFY(std::isfinite(fit.dilutionPkaShift) && fit.dilutionPkaShift >= 0);
}

// A logger's dense stream (5 000 points) is fitted on kMaxFittedPoints of them, as accurately.
void TestCurveFit::denseCurveFittedOnPart()
{
    const Titration titration = aceticAcid();
    const QList<Point> points = recordAt(titration, evenSteps(0, 40, 0.008), 0.01, 7);
    QVERIFY(points.size() > 10 * kMaxFittedPoints);
    const FitOutcome outcome
        = fitCurve(analyse(points), FitInputs { titration.titrantMolPerL, titration.sampleMl });
    QVERIFY2(outcome.fit, qPrintable(outcome.refusal));
    const CurveFit& fit = *outcome.fit;
    QCOMPARE(fit.curvePoints, analyse(points).curve.size());
    QCOMPARE(fit.fittedPoints, kMaxFittedPoints);
    QCOMPARE(fit.residuals.size(), kMaxFittedPoints);
    QVERIFY(std::abs(fit.pKa.constFirst().value - titration.pKa.constFirst()) <= 0.03);
    QVERIFY(std::abs(fit.equivalenceVolumes.constFirst().value
                - allEquivalenceVolumes(titration).constFirst())
        <= 0.05);
    QVERIFY2(fitLines(outcome, {}).join(u'\n').contains(u"fit takes 200 of the curve's"),
        qPrintable(fitLines(outcome, {}).join(u'\n')));
}

// Without the sample's volume the dilution is assumed; where the curve's model then depends on
// it, the fit is refused rather than give a wrong model (a strong acid's curve met by a diprotic
// acid with a pKa at either end of the recorded pH): the titration's own model, or a refusal.
void TestCurveFit::modelNotDeterminedWithoutTheSample_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 3; ++seed) {
        QTest::addRow("hydrochloric acid, seed %u", seed) << strongAcid() << seed;
        QTest::addRow("phosphoric acid, seed %u", seed) << phosphoricAcid() << seed;
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        QTest::addRow("acetic acid, seed %u", seed) << aceticAcid() << seed;
        QTest::addRow("ammonia, seed %u", seed) << ammonia() << seed;
    }
}

void TestCurveFit::modelNotDeterminedWithoutTheSample()
{
    QFETCH(Titration, titration);
    QFETCH(unsigned, seed);
    const FitOutcome outcome = fitted(titration, seed, false);
    if (outcome.fit) {
        // Fitted: the titration's own model, its pKa where they are.
        QCOMPARE(outcome.fit->pKa.size(), titration.pKa.size());
        for (qsizetype k = 0; k < titration.pKa.size(); ++k) {
            QVERIFY2(std::abs(outcome.fit->pKa[k].value - titration.pKa[k])
                    <= 0.1 + outcome.fit->dilutionPkaShift,
                QByteArray::number(outcome.fit->pKa[k].value));
        }
        return;
    }
    QVERIFY(!outcome.refusal.isEmpty());
}

// Titrations as an operator records them (every 1 mL, every 0.1 mL near the end point), nothing
// given. A model with a proton more met each better at the assumed dilution: for acetic acid a
// diprotic acid that did not converge at half or twice the volume assumed (so how far the
// assumption moves it was not known), for ammonia a diprotic base with a pKa of 0.5, far below
// the pH recorded. Fitted, each is its own model; else refused with the reason.
void TestCurveFit::operatorsRecordingWithoutTheSample_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QString>("model");
    QTest::newRow("acetic acid") << QList<Point> { { 0, 2.87 }, { 1, 3.41 }, { 2, 3.68 },
        { 3, 3.89 }, { 4, 4.01 }, { 5, 4.13 }, { 6, 4.24 }, { 7, 4.32 }, { 8, 4.41 }, { 9, 4.47 },
        { 10, 4.54 }, { 11, 4.61 }, { 12, 4.68 }, { 13, 4.76 }, { 14, 4.83 }, { 15, 4.88 },
        { 16, 4.96 }, { 17, 5.03 }, { 18, 5.11 }, { 19, 5.19 }, { 20, 5.27 }, { 21, 5.37 },
        { 22, 5.48 }, { 23, 5.63 }, { 24, 5.81 }, { 25, 6.09 }, { 25.6, 6.43 }, { 25.7, 6.51 },
        { 25.8, 6.64 }, { 25.9, 6.78 }, { 26, 7.00 }, { 26.1, 7.50 }, { 26.2, 10.01 },
        { 26.3, 10.47 }, { 26.4, 10.70 }, { 26.5, 10.83 }, { 26.6, 10.94 }, { 26.7, 11.03 },
        { 27, 11.21 }, { 28, 11.53 }, { 29, 11.71 }, { 30, 11.84 }, { 31, 11.94 }, { 32, 12.01 },
        { 33, 12.08 } } << QStringLiteral("weak monoprotic acid");
    QTest::newRow("ammonia with hydrochloric acid") << QList<Point> { { 0, 11.11 }, { 1, 10.55 },
        { 2, 10.26 }, { 3, 10.08 }, { 4, 9.93 }, { 5, 9.80 }, { 6, 9.70 }, { 7, 9.60 }, { 8, 9.53 },
        { 9, 9.44 }, { 10, 9.37 }, { 11, 9.28 }, { 12, 9.21 }, { 13, 9.13 }, { 14, 9.06 },
        { 15, 8.98 }, { 16, 8.89 }, { 17, 8.81 }, { 18, 8.70 }, { 19, 8.57 }, { 20, 8.43 },
        { 21, 8.24 }, { 22, 7.94 }, { 22.5, 7.65 }, { 22.6, 7.56 }, { 22.7, 7.46 }, { 22.8, 7.31 },
        { 22.9, 7.10 }, { 23, 6.71 }, { 23.1, 4.13 }, { 23.2, 3.56 }, { 23.3, 3.31 },
        { 23.4, 3.16 }, { 23.5, 3.05 }, { 23.6, 2.97 }, { 24, 2.73 }, { 25, 2.42 }, { 26, 2.25 },
        { 27, 2.13 }, { 28, 2.03 }, { 29, 1.95 }, { 30, 1.91 }, { 31, 1.84 }, { 32, 1.80 },
        { 33, 1.76 } } << QStringLiteral("weak monoprotic base");
}

void TestCurveFit::operatorsRecordingWithoutTheSample()
{
    QFETCH(QList<Point>, points);
    QFETCH(QString, model);
    const FitOutcome outcome = fitCurve(analyse(points), FitInputs {});
    if (outcome.fit) {
        QCOMPARE(outcome.fit->model.name(), model);
        return;
    }
    QVERIFY2(outcome.refusal.contains(u"Give the sample's volume"), qPrintable(outcome.refusal));
}

void TestCurveFit::refusals_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QString>("reason");

    QTest::newRow("seven points") << halfMillilitreSteps(aceticAcid(), 1).mid(0, 7)
                                  << "at least 8 points";
    QList<Point> sameVolume;
    for (int i = 0; i < 10; ++i)
        sameVolume.append({ 5, 4.0 + i * 0.01 });
    QTest::newRow("one volume") << sameVolume << "at least 8 points";
    // Flat on both sides of a bare step: no titration's chemistry gives that.
    QTest::newRow("a bare step") << stepCurve(25) << "times what a meter's noise";
    // An acetic acid curve with a slow wave on it, as a drifting electrode draws it.
    QList<Point> wave = halfMillilitreSteps(aceticAcid(), 2);
    for (Point& p : wave)
        p.ph += 0.04 * std::sin(p.volume / 3);
    QTest::newRow("a drifting electrode") << wave << "long stretches of one sign";
    // An acid of pKa 2 recorded every 2.5 mL with ±0.15 pH of noise, and a weak acid of pKa 10
    // every 2 mL: a diprotic model met each with a second pKa its first weights pinned within
    // ± 0.3 and its final ones did not (± 0.56, ± 0.33).
    QTest::newRow("a pKa the final weights leave open, acid") << QList<Point> { { 0, 1.40 },
        { 2.5, 1.59 }, { 5, 1.73 }, { 7.5, 1.92 }, { 10, 2.07 }, { 12.5, 1.93 }, { 15, 2.19 },
        { 17.5, 2.38 }, { 20, 2.47 }, { 22.5, 2.64 }, { 25, 2.67 }, { 27.5, 3.11 },
        { 30, 4.52 } } << "pKa 2 of the diprotic acid model is not determined by the curve";
    QTest::newRow("a pKa the final weights leave open, weak acid")
        << QList<Point> { { 0, 6.14 }, { 2, 10.14 }, { 4, 10.59 }, { 6, 10.79 }, { 8, 11.07 },
               { 10, 11.23 }, { 12, 11.44 }, { 14, 11.61 }, { 16, 11.78 }, { 18, 11.91 } }
        << "pKa 2 of the diprotic acid model is not determined by the curve";
}

void TestCurveFit::refusals()
{
    QFETCH(QList<Point>, points);
    QFETCH(QString, reason);
    const FitOutcome outcome = fitCurve(analyse(points), { 0.1, 25 });
    QVERIFY(!outcome.fit);
    QVERIFY(!outcome.refusal.isEmpty());
    QVERIFY2(outcome.refusal.contains(reason), qPrintable(outcome.refusal));
}

void TestCurveFit::modelNames()
{
    QCOMPARE((FitModel { 1, true, false }.name()), QStringLiteral("strong monoprotic acid"));
    QCOMPARE((FitModel { 1, false, true }.name()), QStringLiteral("weak monoprotic base"));
    QCOMPARE((FitModel { 2, false, false }.name()), QStringLiteral("diprotic acid"));
    QCOMPARE((FitModel { 3, false, true }.name()), QStringLiteral("triprotic base"));
    // The model's own curve: acetic acid half titrated is at its pKa, hydrochloric acid's
    // equivalence point at pH 7.
    QVERIFY(std::abs(modelPh({ 1, false, false }, 25, { 4.76 }, 0.1, 25, 12.5) - 4.76) < 0.01);
    QVERIFY(std::abs(modelPh({ 1, true, false }, 25, {}, 0.1, 25, 25) - 7) < 1e-6);
}

QTEST_GUILESS_MAIN(TestCurveFit)
#include "tst_curvefit.moc"
