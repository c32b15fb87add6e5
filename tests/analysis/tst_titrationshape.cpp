// SPDX-License-Identifier: MIT
#include "analysis.h"
#include "pointstesting.h"
#include "titrationcurves.h"
#include "titrationshape.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr unsigned kSeeds = 25;

QList<double> steps(double from, double to, double step)
{
    QList<double> volumes;
    for (int i = 0; from + i * step <= to + 1e-9; ++i)
        volumes.append(from + i * step);
    return volumes;
}

QList<Point> classCurve(unsigned seed)
{
    return recordAt(classAceticAcid(), classVolumes(), 0.01, seed);
}

qsizetype indexAt(const QList<Point>& points, double volume)
{
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (std::abs(points[i].volume - volume) < 1e-9)
            return i;
    }
    return -1;
}

QList<Point> without(QList<Point> points, qsizetype index)
{
    points.removeAt(index);
    return points;
}

} // namespace

class TestTitrationShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quietOnRealTitrations_data();
    void quietOnRealTitrations();
    void findsTheMistake_data();
    void findsTheMistake();
    void namesTheRowAsRecorded();
    void unsettledReadingKeepsTheResult();
    void toleranceFromTheCurve();
};

void TestTitrationShape::quietOnRealTitrations_data()
{
    QTest::addColumn<QList<Point>>("points");
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        const QByteArray s = ", seed " + QByteArray::number(seed);
        for (const Titration& t : { strongAcid(), aceticAcid(), ammonia(), phosphoricAcid() }) {
            const QList<Point> points = recordTitration(t, seed);
            QTest::newRow(t.name + s) << points;
            QList<Point> reversed(points.crbegin(), points.crend());
            QTest::newRow(t.name + QByteArray(", reversed") + s) << reversed;
            QList<Point> shuffled = points;
            std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
            QTest::newRow(t.name + QByteArray(", shuffled") + s) << shuffled;
            // ±0.02 pH of noise; a coarse jump in 1 mL steps; flat ends far past the jump.
            QTest::newRow(t.name + QByteArray(", ±0.02 pH") + s)
                << recordAt(t, steps(0, equivalenceVolumes(t).constLast() + 10, 0.5), 0.02, seed);
            QTest::newRow(t.name + QByteArray(", 1 mL steps") + s)
                << recordAt(t, steps(0, equivalenceVolumes(t).constLast() + 10, 1), 0.01, seed);
            QTest::newRow(t.name + QByteArray(", flat ends") + s)
                << recordAt(t, steps(0, equivalenceVolumes(t).constLast() + 40, 2), 0.02, seed);
        }
        QTest::newRow("the class's acetic acid" + s) << classCurve(seed);
    }
}

void TestTitrationShape::quietOnRealTitrations()
{
    QFETCH(QList<Point>, points);
    const QList<DoubtfulPoint> doubtful = doubtfulPoints(points);
    QStringList found;
    for (const DoubtfulPoint& point : doubtful)
        found.append(point.describe(int(point.index + 1)));
    QVERIFY2(doubtful.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestTitrationShape::findsTheMistake_data()
{
    QTest::addColumn<QList<Point>>("points"); // with the mistake
    QTest::addColumn<qsizetype>("index"); // of the mistaken row
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<Point>>("right"); // the curve without the mistake
    // How near the equivalence volume comes without the row: the accuracy rows' 0.05 mL, or half
    // the step left across the jump where the row lay on it.
    QTest::addColumn<double>("tolerance");

    const auto volumeMistake = [](const QList<Point>& right, double volume, double typed) {
        QList<Point> points = right;
        points[indexAt(points, volume)].volume = typed;
        return points;
    };
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        const QByteArray s = ", seed " + QByteArray::number(seed);
        const QList<Point> right = classCurve(seed);
        const int order = int(DoubtfulPoint::Kind::VolumeOutOfOrder);
        const int off = int(DoubtfulPoint::Kind::OffTheCurve);
        QTest::newRow("24.5 typed 2.45" + s)
            << volumeMistake(right, 24.5, 2.45) << indexAt(right, 24.5) << order << right << 0.05;
        QTest::newRow("25.1 typed 21.5" + s)
            << volumeMistake(right, 25.1, 21.5) << indexAt(right, 25.1) << order << right << 0.15;
        QTest::newRow("10 typed 100" + s)
            << volumeMistake(right, 10, 100) << indexAt(right, 10) << order << right << 0.05;
        QList<Point> wild = right;
        wild[indexAt(right, 14)].ph += 3;
        QTest::newRow("+3 pH at 14 mL" + s) << wild << indexAt(right, 14) << off << right << 0.05;
        QList<Point> low = right;
        low[indexAt(right, 30)].ph -= 3;
        QTest::newRow("−3 pH at 30 mL" + s) << low << indexAt(right, 30) << off << right << 0.05;
        QList<Point> last = right;
        last.last().ph -= 2;
        QTest::newRow("−2 pH on the last row" + s)
            << last << last.size() - 1 << off << right << 0.05;
        // Sorted by volume: the mistyped volume is off the curve.
        QList<Point> sorted = volumeMistake(right, 24.5, 2.45);
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const Point& a, const Point& b) { return a.volume < b.volume; });
        QTest::newRow("24.5 typed 2.45, rows sorted" + s)
            << sorted << indexAt(sorted, 2.45) << off << right << 0.05;
    }
}

void TestTitrationShape::findsTheMistake()
{
    QFETCH(QList<Point>, points);
    QFETCH(qsizetype, index);
    QFETCH(int, kind);
    QFETCH(QList<Point>, right);
    QFETCH(double, tolerance);

    const QList<DoubtfulPoint> doubtful = doubtfulPoints(points);
    QCOMPARE(doubtful.size(), 1);
    QCOMPARE(doubtful.constFirst().index, index);
    QCOMPARE(int(doubtful.constFirst().kind), kind);

    // Left out, the results are those of the curve without that row, and as accurate as those
    // of the curve recorded without the mistake.
    const Analysis result = analyse(withoutDoubtful(points, doubtful));
    const Analysis reference = analyse(without(points, index));
    QCOMPARE(result.equivalencePoints.size(), 1);
    QCOMPARE(result.equivalencePoints.constFirst().volume,
        reference.equivalencePoints.constFirst().volume);
    QCOMPARE(result.halfEquivalence.constFirst().ph, reference.halfEquivalence.constFirst().ph);
    const Analysis good = analyse(right);
    // Gran's plot does not need the points on the jump.
    QVERIFY(result.gran.constFirst().has_value());
    QVERIFY2(std::abs(result.gran.constFirst()->volume - 25.0) <= 0.1,
        QByteArray::number(result.gran.constFirst()->volume));
    for (const Analysis* a : { &result, &good }) {
        QVERIFY2(std::abs(a->equivalencePoints.constFirst().volume - 25.0) <= tolerance,
            QByteArray::number(a->equivalencePoints.constFirst().volume));
        QVERIFY2(std::abs(a->halfEquivalence.constFirst().ph - 4.76) <= 0.05,
            QByteArray::number(a->halfEquivalence.constFirst().ph));
        const std::optional<double> c = analyteConcentration(*a, { 0.1, 25, 1 });
        QVERIFY(c);
        QVERIFY2(std::abs(*c - 0.1) <= 0.1 * tolerance / 25 + 0.00005, QByteArray::number(*c));
    }
}

void TestTitrationShape::namesTheRowAsRecorded()
{
    QList<CellRow> rows;
    const QList<Point> right = classCurve(1);
    for (qsizetype i = 0; i < right.size(); ++i) {
        const double volume = right[i].volume == 24.5 ? 2.45 : right[i].volume;
        rows.append({ int(i + 1), QString::number(volume), QString::number(right[i].ph, 'f', 2) });
    }
    PointTable table = pointsFromRows(rows);
    QList<DoubtfulPoint> doubtful = doubtfulPoints(table);
    QCOMPARE(doubtful.size(), 1);
    QCOMPARE(doubtful.constFirst().why(), QStringLiteral("volume out of order"));
    QCOMPARE(doubtful.constFirst().describe(16),
        QStringLiteral("row 16: 2.45 mL recorded between 24 and 24.8 mL"));

    rows[8].volume = QStringLiteral("14");
    rows[8].ph = QStringLiteral("9.45");
    rows[15].volume = QStringLiteral("24.5");
    table = pointsFromRows(rows);
    doubtful = doubtfulPoints(table);
    QCOMPARE(doubtful.size(), 1);
    QCOMPARE(doubtful.constFirst().why(), QStringLiteral("reading off the curve"));
    QCOMPARE(doubtful.constFirst().describe(9),
        QStringLiteral("row 9: pH 9.45 where the curve is near 4.9"));
}

// A reading taken before the electrode settled, halfway between its neighbours' pH, keeps to the
// curve's direction: it is no doubtful point, and the results stay within the accuracy rows (on
// the jump, within the step it was recorded across).
void TestTitrationShape::unsettledReadingKeepsTheResult()
{
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        for (const auto& [at, tolerance] : { std::pair { 14.0, 0.05 }, std::pair { 30.0, 0.05 },
                 std::pair { 24.9, 0.2 }, std::pair { 25.1, 0.2 }, std::pair { 25.2, 0.2 } }) {
            QList<Point> points = classCurve(seed);
            const qsizetype i = indexAt(points, at);
            points[i].ph = std::round((points[i - 1].ph + points[i].ph) / 2 * 100) / 100;
            QVERIFY(doubtfulPoints(points).isEmpty());
            const Analysis result = analyse(points);
            QCOMPARE(result.equivalencePoints.size(), 1);
            QVERIFY2(std::abs(result.equivalencePoints.constFirst().volume - 25.0) <= tolerance,
                QByteArray::number(result.equivalencePoints.constFirst().volume));
            QVERIFY(std::abs(result.halfEquivalence.constFirst().ph - 4.76) <= 0.05);
        }
    }
}

void TestTitrationShape::toleranceFromTheCurve()
{
    QVERIFY(shapeTolerance(recordTitration(aceticAcid(), 0)) < 0.15);
    // The buffer's bend in 2 mL steps counts as a little noise.
    const double coarse = shapeTolerance(classCurve(0));
    QVERIFY2(coarse >= 0.1 && coarse <= 0.3, QByteArray::number(coarse));
    const double noisy = shapeTolerance(recordAt(aceticAcid(), steps(0, 35, 0.5), 0.1, 3));
    QVERIFY2(noisy > 0.2 && noisy <= 1.0, QByteArray::number(noisy));
}

QTEST_GUILESS_MAIN(TestTitrationShape)
#include "tst_titrationshape.moc"
