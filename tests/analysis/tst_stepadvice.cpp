// SPDX-License-Identifier: MIT
#include "stepadvice.h"
#include "titrationcurves.h"

#include <QTest>

#include <cmath>
#include <random>

namespace {

// What an operator who follows the advice records: 1 mL steps, 0.1 mL while any advice shows,
// up to 5 mL past the last visible equivalence point; each reading with up to ±0.01 pH of noise,
// rounded as the meter shows it. Gives the points and the advice after each.
struct Run
{
    QList<Point> points;
    QList<StepAdvice> advice;
};

Run followTheAdvice(const Titration& titration, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    Run run;
    const double end = equivalenceVolumes(titration).constLast() + 5;
    int tenths = 0;
    while (tenths <= std::lround(end * 10)) {
        const double volume = tenths / 10.0;
        const double ph = phAfter(titration, volume) + noise(random);
        run.points.append({ volume, std::round(ph * 100) / 100 });
        run.advice.append(stepAdvice(analyse(run.points)));
        tenths += run.advice.constLast().kind == StepAdvice::Kind::None ? 10 : 1;
    }
    return run;
}

} // namespace

Q_DECLARE_METATYPE(Titration)
Q_DECLARE_METATYPE(StepAdvice)

class TestStepAdvice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followingTheAdviceFindsEachJump_data();
    void followingTheAdviceFindsEachJump();
    void advice_data();
    void advice();
    void text_data();
    void text();
};

void TestStepAdvice::followingTheAdviceFindsEachJump_data()
{
    QTest::addColumn<Titration>("titration");
    QTest::addColumn<unsigned>("seed");
    for (const Titration& t : { strongAcid(), aceticAcid(), ammonia(), phosphoricAcid() }) {
        for (const unsigned seed : { 1u, 2u, 3u })
            QTest::addRow("%s, noise %u", t.name, seed) << t << seed;
    }
}

// The advice is asked for after every point of a titration computed from the chemistry. It
// comes before each jump, early enough for small steps into it and not so early that they cost
// many points; after a jump it counts the points the analysis still needs, and the analysis
// claims the jump at most one point later than counted; past the jumps it falls silent.
void TestStepAdvice::followingTheAdviceFindsEachJump()
{
    QFETCH(Titration, titration);
    QFETCH(unsigned, seed);

    const Run run = followTheAdvice(titration, seed);
    const QList<double> equivalences = equivalenceVolumes(titration);
    const Analysis final = analyse(run.points);
    QCOMPARE(final.equivalencePoints.size(), equivalences.size());
    for (qsizetype k = 0; k < equivalences.size(); ++k)
        QVERIFY2(qAbs(final.equivalencePoints[k].volume - equivalences[k]) < 0.1,
            qPrintable(QString::number(final.equivalencePoints[k].volume)));

    // Per jump: where the advice first showed, and the counts while the analysis waited.
    double previous = 0;
    for (const double equivalence : equivalences) {
        qsizetype first = -1;
        qsizetype counted = -1;
        for (qsizetype i = 0; i < run.points.size(); ++i) {
            const double volume = run.points[i].volume;
            if (volume <= previous + 0.6 || volume > equivalence + 1)
                continue;
            const StepAdvice& advice = run.advice[i];
            if (advice.kind != StepAdvice::Kind::None && first < 0)
                first = i;
            if (advice.kind != StepAdvice::Kind::PointsPastJump)
                continue;
            // Only once the jump is there, and never more than the analysis took.
            QVERIFY2(volume > equivalence - 0.1, qPrintable(QString::number(volume)));
            if (counted < 0)
                counted = i;
            const qsizetype claimed = [&] {
                for (qsizetype j = i + 1; j < run.points.size(); ++j) {
                    if (analyse(run.points.mid(0, j + 1)).equivalencePoints.size()
                        > analyse(run.points.mid(0, i + 1)).equivalencePoints.size())
                        return j - i;
                }
                return qsizetype(-1);
            }();
            QVERIFY2(claimed > 0 && claimed <= advice.points + 1,
                qPrintable(QStringLiteral("at %1 mL: %2, claimed after %3")
                               .arg(volume)
                               .arg(advice.text())
                               .arg(claimed)));
        }
        QVERIFY2(first >= 0, "no advice before the jump");
        const double advised = run.points[first].volume;
        QVERIFY2(advised < equivalence - 0.2 && advised > equivalence - 3,
            qPrintable(QStringLiteral("first advice at %1 mL").arg(advised)));
        previous = equivalence;
    }

    // Past the last jump and its flank the curve flattens: nothing to advise.
    for (qsizetype i = 0; i < run.points.size(); ++i) {
        if (run.points[i].volume > equivalences.constLast() + 1.5)
            QCOMPARE(run.advice[i].text(), QString());
    }
    // Far fewer points than 0.1 mL steps all along.
    QVERIFY2(run.points.size() < 60, qPrintable(QString::number(run.points.size())));
}

void TestStepAdvice::advice_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QString>("text");

    const QString steepening = QStringLiteral("The curve is steepening: add 0.1 mL at a time");
    QTest::newRow("too few points") << QList<Point> { { 0, 3 }, { 1, 3.5 } } << QString();
    QTest::newRow("flat") << QList<Point> { { 0, 7 }, { 1, 7.01 }, { 2, 7 }, { 3, 7.01 },
        { 4, 7.0 } } << QString();
    QTest::newRow("steady buffer") << QList<Point> { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 }, { 3, 4.3 },
        { 4, 4.4 }, { 5, 4.5 } } << QString();
    QTest::newRow("steep start flattening")
        << QList<Point> { { 0, 2.9 }, { 1, 3.5 }, { 2, 3.8 }, { 3, 4.0 }, { 4, 4.1 } } << QString();
    QTest::newRow("rising slope, 1 mL steps") << QList<Point> { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 },
        { 3, 4.3 }, { 4, 4.5 }, { 5, 4.9 } } << steepening;
    QTest::newRow("falling curve steepening") << QList<Point> { { 0, 10 }, { 1, 9.9 }, { 2, 9.8 },
        { 3, 9.7 }, { 4, 9.5 }, { 5, 9.1 } } << steepening;
    QTest::newRow("small steps, still rising") << QList<Point> { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 },
        { 3, 4.3 }, { 4, 4.5 }, { 5, 4.9 }, { 5.1, 4.99 }, { 5.2, 5.1 }, { 5.3, 5.18 },
        { 5.4, 5.3 }, { 5.5, 5.39 }, { 5.6, 5.52 } }
                                               << steepening;
    QTest::newRow("jump as the last step") << QList<Point> { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 },
        { 3, 4.3 }, { 4, 4.5 }, { 4.1, 4.6 }, { 4.2, 6.0 }, { 4.3, 9 } }
                                           << QStringLiteral("Record 2 more points past the jump");
    QTest::newRow("jump, then one step less steep") << QList<Point> { { 0, 4 }, { 1, 4.1 },
        { 2, 4.2 }, { 3, 4.3 }, { 4, 4.5 }, { 4.1, 4.6 }, { 4.2, 4.8 }, { 4.3, 9 },
        { 4.4, 10.5 } } << QStringLiteral("Record 1 more point past the jump");
    QTest::newRow("jump claimed") << QList<Point> { { 0, 4 }, { 1, 4.1 }, { 2, 4.2 }, { 3, 4.3 },
        { 4, 4.5 }, { 4.1, 4.6 }, { 4.2, 4.8 }, { 4.3, 9 }, { 4.4, 9.5 }, { 4.5, 9.6 },
        { 5.5, 9.8 } } << QString();
}

void TestStepAdvice::advice()
{
    QFETCH(QList<Point>, points);
    QFETCH(QString, text);
    const Analysis analysis = analyse(points);
    QCOMPARE(stepAdvice(analysis).text(), text);
    // A jump the analysis claims without a caution is never also one it waits for.
    if (!analysis.equivalencePoints.isEmpty() && analysis.cautions.constLast().isEmpty()
        && analysis.equivalencePoints.constLast().volume > points.constLast().volume - 1.5)
        QVERIFY(stepAdvice(analysis).kind != StepAdvice::Kind::PointsPastJump);
}

void TestStepAdvice::text_data()
{
    QTest::addColumn<StepAdvice>("advice");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << StepAdvice {} << QString();
    QTest::newRow("one point") << StepAdvice { StepAdvice::Kind::PointsPastJump, 1 }
                               << QStringLiteral("Record 1 more point past the jump");
    QTest::newRow("three points") << StepAdvice { StepAdvice::Kind::PointsPastJump, 3 }
                                  << QStringLiteral("Record 3 more points past the jump");
}

void TestStepAdvice::text()
{
    QFETCH(StepAdvice, advice);
    QFETCH(QString, text);
    QCOMPARE(advice.text(), text);
}

QTEST_GUILESS_MAIN(TestStepAdvice)
#include "tst_stepadvice.moc"
