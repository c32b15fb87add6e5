// SPDX-License-Identifier: MIT
#include "pointexclusion.h"

#include <QTest>

namespace {

// One step of a session: the user leaves a row out ('-'), takes it in ('+'), toggles it ('~'),
// or undoes the last change ('u', row unused).
struct Step
{
    char action = '-';
    int row = 0;
};

} // namespace

Q_DECLARE_METATYPE(Step)

class TestPointExclusion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void session_data();
    void session();
    void usedPoints_data();
    void usedPoints();
};

void TestPointExclusion::session_data()
{
    QTest::addColumn<QList<int>>("defaults");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QList<int>>("excluded"); // of rows 1 … 6
    QTest::addColumn<bool>("canUndo");

    QTest::newRow("nothing") << QList<int> {} << QList<Step> {} << QList<int> {} << false;
    QTest::newRow("left out by default")
        << QList<int> { 2, 5 } << QList<Step> {} << QList<int> { 2, 5 } << false;
    QTest::newRow("taken back in")
        << QList<int> { 2, 5 } << QList<Step> { { '+', 5 } } << QList<int> { 2 } << true;
    QTest::newRow("taken in, undone")
        << QList<int> { 2, 5 } << QList<Step> { { '+', 5 }, { 'u', 0 } } << QList<int> { 2, 5 }
        << false;
    QTest::newRow("left out by the user")
        << QList<int> {} << QList<Step> { { '-', 3 } } << QList<int> { 3 } << true;
    QTest::newRow("a change that changes nothing is no change")
        << QList<int> { 2 } << QList<Step> { { '-', 2 }, { '+', 4 } } << QList<int> { 2 } << false;
    QTest::newRow("undo goes back one change at a time")
        << QList<int> {} << QList<Step> { { '-', 1 }, { '-', 3 }, { '~', 1 }, { 'u', 0 } }
        << QList<int> { 1, 3 } << true;
    QTest::newRow("every change undone") << QList<int> { 6 }
                                         << QList<Step> { { '-', 1 }, { '~', 6 }, { '~', 6 },
                                                { 'u', 0 }, { 'u', 0 }, { 'u', 0 }, { 'u', 0 } }
                                         << QList<int> { 6 } << false;
    QTest::newRow("toggled twice")
        << QList<int> {} << QList<Step> { { '~', 4 }, { '~', 4 } } << QList<int> {} << true;
}

void TestPointExclusion::session()
{
    QFETCH(QList<int>, defaults);
    QFETCH(QList<Step>, steps);
    QFETCH(QList<int>, excluded);
    QFETCH(bool, canUndo);

    PointExclusion exclusion;
    exclusion.setLeftOutByDefault(QSet<int>(defaults.cbegin(), defaults.cend()));
    for (const Step& step : std::as_const(steps)) {
        switch (step.action) {
        case '-':
            exclusion.setExcluded(step.row, true);
            break;
        case '+':
            exclusion.setExcluded(step.row, false);
            break;
        case '~':
            exclusion.toggle(step.row);
            break;
        default:
            exclusion.undo();
        }
    }
    QCOMPARE(exclusion.excludedRows({ 1, 2, 3, 4, 5, 6 }), excluded);
    QCOMPARE(exclusion.canUndo(), canUndo);
    QCOMPARE(exclusion.undo(), canUndo);

    // New defaults (a further point recorded) keep the user's choices.
    exclusion.setLeftOutByDefault({ 1, 2, 3, 4, 5, 6 });
    exclusion.setExcluded(6, false);
    QVERIFY(!exclusion.isExcluded(6));
    exclusion.setLeftOutByDefault({ 7 });
    QVERIFY(!exclusion.isExcluded(6) && exclusion.isExcluded(7));

    exclusion.clear();
    QCOMPARE(exclusion.excludedRows({ 1, 2, 3, 4, 5, 6, 7 }), QList<int>());
    QVERIFY(!exclusion.canUndo());
}

void TestPointExclusion::usedPoints_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("excluded");
    QTest::addColumn<QList<Point>>("used");

    const QList<Point> points { { 0, 3 }, { 1, 4 }, { 2, 5 } };
    // A skipped row between them: the points' rows are not their positions.
    QTest::newRow("table rows") << QList<int> { 1, 3, 4 } << QList<int> { 3 }
                                << QList<Point> { { 0, 3 }, { 2, 5 } };
    QTest::newRow("a row that is no point") << QList<int> { 1, 3, 4 } << QList<int> { 2 } << points;
    QTest::newRow("numbered in order without rows")
        << QList<int> {} << QList<int> { 2 } << QList<Point> { { 0, 3 }, { 2, 5 } };
    QTest::newRow("all left out") << QList<int> { 1, 3, 4 } << QList<int> { 1, 3, 4 }
                                  << QList<Point> {};
}

void TestPointExclusion::usedPoints()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, excluded);
    QFETCH(QList<Point>, used);

    PointExclusion exclusion;
    for (const int row : std::as_const(excluded))
        exclusion.setExcluded(row, true);
    QCOMPARE(::usedPoints({ { 0, 3 }, { 1, 4 }, { 2, 5 } }, rows, exclusion), used);
}

QTEST_GUILESS_MAIN(TestPointExclusion)
#include "tst_pointexclusion.moc"
