// SPDX-License-Identifier: MIT
#include "fitprefetch.h"
#include "stepcurve.h"
#include "titrationcurves.h"

#include <QTest>

#include <stdexcept>

namespace {

Analysis aceticAnalysis()
{
    const Titration titration = aceticAcid();
    return analyse(recordAt(titration, evenSteps(0, 30, 0.5), 0.01, 7));
}

void begin(const Analysis& analysis, const FitInputs& inputs)
{
    FitPrefetch::start([analysis, inputs]() -> std::optional<FitPrefetch::Fitted> {
        return FitPrefetch::Fitted { analysis, inputs };
    });
}

} // namespace

class FitPrefetchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takenOnlyForTheSameFit_data();
    void takenOnlyForTheSameFit();
    void takenOnce();
    void nothingBegun_data();
    void nothingBegun();
};

void FitPrefetchTest::takenOnlyForTheSameFit_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("taken");

    QTest::newRow("the same") << "" << true;
    QTest::newRow("titrant given") << "titrant" << false;
    QTest::newRow("sample given") << "sample" << false;
    QTest::newRow("a point moved") << "point" << false;
    QTest::newRow("a jump fewer") << "jump" << false;
    QTest::newRow("the other direction") << "direction" << false;
    QTest::newRow("potentials") << "signal" << false;
    // What the fit does not read: the points as recorded, Gran's plot.
    QTest::newRow("recorded points") << "recorded" << true;
}

void FitPrefetchTest::takenOnlyForTheSameFit()
{
    QFETCH(QString, change);
    QFETCH(bool, taken);

    const Analysis begunAnalysis = aceticAnalysis();
    QVERIFY(!begunAnalysis.equivalencePoints.isEmpty());
    begin(begunAnalysis, {});

    Analysis analysis = begunAnalysis;
    FitInputs inputs;
    if (change == u"titrant")
        inputs.titrantMolPerL = 0.1;
    else if (change == u"sample")
        inputs.sampleVolume = 25;
    else if (change == u"point")
        analysis.curve[3].ph += 0.01;
    else if (change == u"jump")
        analysis.equivalencePoints.removeLast();
    else if (change == u"direction")
        analysis.direction = Direction::Falling;
    else if (change == u"signal")
        analysis.signal = Signal::Potential;
    else if (change == u"recorded")
        analysis.recorded.removeLast();

    const std::optional<FitOutcome> outcome = FitPrefetch::take(analysis, inputs);
    QCOMPARE(outcome.has_value(), taken);
    if (outcome) {
        const FitOutcome own = fitCurve(analysis, inputs);
        QVERIFY(outcome->fit && own.fit);
        QCOMPARE(outcome->fit->model, own.fit->model);
        QCOMPARE(outcome->fit->rmsPh, own.fit->rmsPh);
    }
}

void FitPrefetchTest::takenOnce()
{
    const Analysis analysis = aceticAnalysis();
    begin(analysis, {});
    QVERIFY(FitPrefetch::take(analysis, {}));
    QVERIFY(!FitPrefetch::take(analysis, {}));
}

void FitPrefetchTest::nothingBegun_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("nothing to fit") << false;
    QTest::newRow("the file cannot be read") << true;
}

void FitPrefetchTest::nothingBegun()
{
    QFETCH(bool, throws);
    FitPrefetch::start([throws]() -> std::optional<FitPrefetch::Fitted> {
        if (throws)
            throw std::runtime_error("no such file");
        return std::nullopt;
    });
    QVERIFY(!FitPrefetch::take(aceticAnalysis(), {}));
}

QTEST_GUILESS_MAIN(FitPrefetchTest)
#include "tst_fitprefetch.moc"
