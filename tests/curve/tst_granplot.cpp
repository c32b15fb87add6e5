// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "curvewindowtesting.h"
#include "grandisplay.h"
#include "titrationcurves.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "qcustomplotinclude.h"

#include <memory>

namespace {

// Anchored at both ends, so a line with a leading number such as "1: " does not match. Group 1 is
// the volume and group 2 is r², both kept as text because the tests compare them with the graph
// names character by character: "25.03 mL, r² 0.9991" gives "25.03" and "0.9991". The first digit
// of r² may be 1, since 0.99996 rounds to 1.0000.
const QRegularExpression kGranLine(QStringLiteral(R"(^(\d+\.\d+) mL, r² ([01]\.\d{4})$)"));

// A titration computed from the chemistry, recorded every stepMl (and every 0.1 mL near the
// equivalence point when stepMl is 0), with ±0.01 pH of noise.
QList<Point> recorded(const Titration& titration, double stepMl)
{
    // Zero selects the other recording scheme and has to leave here: the loop below would never
    // end with a step of 0.
    if (stepMl == 0)
        return recordTitration(titration, 7);
    QList<double> volumes;
    // Recording goes on 10 mL past the last equivalence point, so that a fit after the jump has
    // points too. The list of volumes must not be empty.
    const double end = equivalenceVolumes(titration).constLast() + 10;
    // Repeated addition drifts, so the small tolerance keeps a last step that lands just above the
    // end. Rounding to 0.01 mL removes the drift from the stored volumes: 0.1 added three times
    // gives 0.30000000000000004 and is stored as 0.3.
    for (double v = 0; v <= end + 1e-9; v += stepMl)
        volumes.append(std::round(v * 100) / 100);
    return recordAt(titration, volumes, 0.01, 7);
}

// The names of the plot's graphs, in the order drawn.
QStringList graphNames(const QCustomPlot* plot)
{
    QStringList out;
    for (int i = 0; i < plot->graphCount(); ++i)
        out << plot->graph(i)->name();
    return out;
}

// The points written to the file at path and opened in the window, shown.
bool openShown(CurveWindow& window, const QString& path, const QList<Point>& points)
{
    // The window is shown first because the tests check isVisible(), which is false for the
    // children of a window that is not shown. The steps below stop at the first failure, and the
    // file has to be written before it can be opened.
    window.show();
    return writeFile(path, csv(points)) && QTest::qWaitForWindowExposed(&window)
        && window.openFile(path);
}

} // namespace

class TestGranPlot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void functionText_data();
    void functionText();
    void scale_data();
    void scale();
    void lines_data();
    void lines();
    void besideTheDerivative_data();
    void besideTheDerivative();
    void noGranVolume_data();
    void noGranVolume();
    void sampleVolumeCountsForStrongTitrations();
    void fitTab();

private:
    // Lives as long as the test object, since the settings are used throughout the run.
    QTemporaryDir m_config;
    // Replaced before each test row; the old directory is deleted together with its files when the
    // pointer is reassigned.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGranPlot::initTestCase()
{
    // A failure in initTestCase() keeps Qt Test from running the tests, so none runs without its
    // own settings directory.
    QVERIFY(m_config.isValid());
    useOwnSettings(m_config);
}

void TestGranPlot::init()
{
    clearSettings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestGranPlot::functionText_data()
{
    QTest::addColumn<GranRegion>("region");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("label");

    // Before equivalence, V × 10^(−pH) of a weak acid is proportional to Ve − V and so falls in a
    // straight line to zero at the equivalence volume Ve. V₀ does not appear because dilution
    // cancels in the buffer's ratio. For a base, 10^(pH − 14) takes the place of 10^(−pH).
    QTest::newRow("weak acid") << GranRegion::BeforeEquivalence << Direction::Rising
                               << QStringLiteral("V × 10^(−pH)");
    QTest::newRow("weak base") << GranRegion::BeforeEquivalence << Direction::Falling
                               << QStringLiteral("V × 10^(pH − 14)");
    // After equivalence the function is the amount of excess titrant, concentration times the
    // whole volume, so V₀ has to be added. The exponents are swapped compared with the weak rows:
    // past an acid's jump it is the hydroxide that grows.
    QTest::newRow("strong acid") << GranRegion::AfterEquivalence << Direction::Rising
                                 << QStringLiteral("(V₀ + V) × 10^(pH − 14)");
    QTest::newRow("strong base") << GranRegion::AfterEquivalence << Direction::Falling
                                 << QStringLiteral("(V₀ + V) × 10^(−pH)");
}

void TestGranPlot::functionText()
{
    QFETCH(GranRegion, region);
    QFETCH(Direction, direction);
    QFETCH(QString, label);
    QCOMPARE(granFunctionText(region, direction), label);
}

void TestGranPlot::scale_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("unit");

    // The factor brings the largest value to at least 1 and below 10, and the unit carries the
    // opposite power: 3e-4 × 1e4 = 3, in units of 10⁻⁴ mmol. A factor and its unit must change
    // together, or the axis would show wrong amounts.
    QTest::newRow("weak acid's buffer") << 3e-4 << 1e4 << QStringLiteral("10⁻⁴ mmol");
    QTest::newRow("just below a hundredth") << 0.0099 << 1e3 << QStringLiteral("10⁻³ mmol");
    // From 0.01 up to but not including 100 the plain unit stays. The rows on both sides of each
    // limit pin down which side it belongs to: 0.0099 becomes 9.9 and 100 becomes 1.
    QTest::newRow("a hundredth") << 0.01 << 1.0 << QStringLiteral("mmol");
    QTest::newRow("strong acid's excess") << 0.5 << 1.0 << QStringLiteral("mmol");
    QTest::newRow("below a hundred") << 99.0 << 1.0 << QStringLiteral("mmol");
    QTest::newRow("a hundred") << 100.0 << 0.01 << QStringLiteral("10² mmol");
    QTest::newRow("tiny") << 2.5e-12 << 1e12 << QStringLiteral("10⁻¹² mmol");
    // Zero has no power of ten to scale by, so it keeps the factor 1.
    QTest::newRow("nothing") << 0.0 << 1.0 << QStringLiteral("mmol");
}

void TestGranPlot::scale()
{
    QFETCH(double, largest);
    QFETCH(double, factor);
    QFETCH(QString, unit);
    const GranScale scale = granScale(largest);
    // QCOMPARE allows doubles a tiny relative difference, so a factor computed as a power of ten
    // need not match to the last bit.
    QCOMPARE(scale.factor, factor);
    QCOMPARE(scale.unit, unit);
}

void TestGranPlot::lines_data()
{
    QTest::addColumn<QList<std::optional<GranResult>>>("gran"); // one per equivalence point
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("lines");

    // The digits are chosen to show rounding: 25.0312 becomes 25.031 and 0.99912 becomes 0.9991,
    // while 0.999996 in the second result becomes 1.0000.
    GranResult agreeing;
    agreeing.volume = 25.0312;
    agreeing.r2 = 0.99912;
    GranResult warned = agreeing;
    warned.warning = QStringLiteral("recorded too coarsely");
    GranResult second = agreeing;
    second.volume = 42.1;
    second.r2 = 0.999996;
    const QString agreeingLine = QStringLiteral("25.031 mL, r² 0.9991");

    QTest::newRow("one") << QList<std::optional<GranResult>> { agreeing } << QString()
                         << QStringList { agreeingLine };
    QTest::newRow("with its warning")
        << QList<std::optional<GranResult>> { warned } << QString()
        << QStringList { agreeingLine, QStringLiteral("recorded too coarsely") };
    QTest::newRow("each numbered")
        << QList<std::optional<GranResult>> { agreeing, second } << QString()
        << QStringList { QStringLiteral("1: 25.031 mL, r² 0.9991"),
               QStringLiteral("2: 42.100 mL, r² 1.0000") };
    // The number is the position of the equivalence point, not a count of the results: with the
    // first one empty, the second is still called 2. A list with a single entry gets no number.
    QTest::newRow("the second only") << QList<std::optional<GranResult>> { std::nullopt,
        second } << QString() << QStringList { QStringLiteral("2: 42.100 mL, r² 1.0000") };
    QTest::newRow("none, with the reason")
        << QList<std::optional<GranResult>> { std::nullopt } << QStringLiteral("not straight")
        << QStringList { QStringLiteral("not straight") };
    // "None" stands only where there is neither a result nor a note.
    QTest::newRow("nothing to fit") << QList<std::optional<GranResult>>() << QString()
                                    << QStringList { QStringLiteral("None") };
}

void TestGranPlot::lines()
{
    QFETCH(QList<std::optional<GranResult>>, gran);
    QFETCH(QString, note);
    QFETCH(QStringList, lines);

    Analysis analysis;
    analysis.gran = gran;
    analysis.granNote = note;
    // The caller supplies the volume format, here three decimals, while granLines() itself writes
    // r² with four.
    QCOMPARE(
        granLines(analysis, [](double v) { return QString::number(v, 'f', 3) + " mL"; }), lines);
}

void TestGranPlot::besideTheDerivative_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<double>("stoichiometric"); // mL
    QTest::addColumn<GranRegion>("region");
    QTest::addColumn<Direction>("direction");

    QTest::newRow("acetic acid") << recorded(aceticAcid(), 0)
                                 << equivalenceVolumes(aceticAcid()).constFirst()
                                 << GranRegion::BeforeEquivalence << Direction::Rising;
    QTest::newRow("ammonia") << recorded(ammonia(), 0) << equivalenceVolumes(ammonia()).constFirst()
                             << GranRegion::BeforeEquivalence << Direction::Falling;
    QTest::newRow("hydrochloric acid")
        << recorded(strongAcid(), 0) << equivalenceVolumes(strongAcid()).constFirst()
        << GranRegion::AfterEquivalence << Direction::Rising;
    QTest::newRow("acetic acid in 2 mL steps")
        << recorded(aceticAcid(), 2) << equivalenceVolumes(aceticAcid()).constFirst()
        << GranRegion::BeforeEquivalence << Direction::Rising;
}

// Gran's volume and r² in the panel beside the derivative's result, and the Gran plot: the
// points used, the fitted line meeting zero at that volume, both volumes marked.
void TestGranPlot::besideTheDerivative()
{
    QFETCH(QList<Point>, points);
    QFETCH(double, stoichiometric);
    QFETCH(GranRegion, region);
    QFETCH(Direction, direction);

    const QString path = m_dir->filePath(QStringLiteral("titration.csv"));
    CurveWindow window;
    QVERIFY(openShown(window, path, points));

    const QStringList lines = resultLines(window, "gran");
    QCOMPARE(lines.size(), 1); // the two methods agree: no warning
    const QRegularExpressionMatch match = kGranLine.match(lines.constFirst());
    QVERIFY2(match.hasMatch(), qPrintable(lines.constFirst()));
    const double volume = match.captured(1).toDouble();
    QVERIFY2(std::abs(volume - stoichiometric) < 0.1, qPrintable(lines.constFirst()));
    QVERIFY(match.captured(2).toDouble() > 0.98);

    // The Gran plot, chosen from the keyboard.
    auto* views = window.findChild<QTabWidget*>(QStringLiteral("views"));
    // Its plot is made when the tab first shows.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("granView"))->isVisible());
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(views->currentIndex(), 1);
    auto* gran = window.findChild<QCustomPlot*>(QStringLiteral("granPlot"));
    QVERIFY(gran);
    QVERIFY(gran->isVisible());
    QVERIFY2(gran->yAxis->label().startsWith(granFunctionText(region, direction) + " ("),
        qPrintable(gran->yAxis->label()));

    QCOMPARE(gran->graphCount(), 4);
    const QCPGraph* used = gran->graph(0);
    const QCPGraph* line = gran->graph(1);
    QVERIFY(used->data()->size() >= 4);
    QCOMPARE(line->data()->size(), 2);
    const auto a = *line->data()->constBegin();
    const auto b = *(line->data()->constEnd() - 1);
    const double zero = a.key - a.value * (b.key - a.key) / (b.value - a.value);
    QCOMPARE(QString::number(zero, 'f', 2), match.captured(1));
    const QString equivalence = resultLines(window, "equivalencePoints")
                                    .constFirst()
                                    .section(QStringLiteral(" mL"), 0, 0);
    QCOMPARE(graphNames(gran),
        (QStringList { QStringLiteral("Points used"),
            QStringLiteral("Fitted line, r² %1").arg(match.captured(2)),
            QStringLiteral("Gran: %1 mL").arg(match.captured(1)),
            QStringLiteral("dpH/dV: %1 mL").arg(equivalence) }));
}

void TestGranPlot::noGranVolume_data()
{
    QTest::addColumn<QList<Point>>("points");
    QTest::addColumn<QString>("reason"); // in the panel and in the Gran plot's place; empty: the
                                         // derivative's reason, and "None" in the panel

    QTest::newRow("two jumps") << recorded(phosphoricAcid(),
        0) << QStringLiteral("Gran's plot is only drawn for a curve with one jump.");
    // The pH moves by no more than 0.02 over 15 mL, so there is no jump for either method to find.
    QTest::newRow("no jump") << QList<Point> { { 0, 7 }, { 5, 7.01 }, { 10, 7 }, { 15, 7.02 } }
                             << QString();
}

void TestGranPlot::noGranVolume()
{
    QFETCH(QList<Point>, points);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(QStringLiteral("titration.csv"));
    CurveWindow window;
    QVERIFY(openShown(window, path, points));
    QCOMPARE(resultLines(window, "gran"),
        QStringList { reason.isEmpty() ? QStringLiteral("None") : reason });

    // Widgets on a tab that is not current are invisible whatever their own state, so the tab is
    // chosen before visibility is checked.
    window.findChild<QTabWidget*>(QStringLiteral("views"))->setCurrentIndex(1);
    const auto* note = window.findChild<QLabel*>(QStringLiteral("granNote"));
    QVERIFY(note->isVisible());
    QVERIFY(!window.findChild<QCustomPlot*>(QStringLiteral("granPlot"))->isVisible());
    QCOMPARE(note->text(),
        reason.isEmpty() ? resultLines(window, "equivalencePoints").constFirst() : reason);

    // A file with a Gran volume puts the plot back in the note's place.
    QVERIFY(writeFile(path, csv(recorded(aceticAcid(), 0))));
    // The same window stays on the same tab, so the change of visibility below comes from the
    // newly opened file alone.
    QVERIFY(window.openFile(path));
    QVERIFY(!note->isVisible());
    QVERIFY(window.findChild<QCustomPlot*>(QStringLiteral("granPlot"))->isVisible());
}

// Gran's function after a strong acid's jump counts the whole volume in the beaker: the sample
// volume typed in the window. The right one gives the straightest line.
void TestGranPlot::sampleVolumeCountsForStrongTitrations()
{
    CurveWindow window;
    QVERIFY(openShown(
        window, m_dir->filePath(QStringLiteral("titration.csv")), recorded(strongAcid(), 0)));
    window.findChild<QTabWidget*>(QStringLiteral("views"))->setCurrentIndex(1);
    auto* sample = window.findChild<QLineEdit*>(QStringLiteral("sampleVolume"));
    const auto* plot = window.findChild<QCustomPlot*>(QStringLiteral("granPlot"));
    // r² as the panel gives it, -1 when the plot's fitted line does not say the same.
    const auto r2With = [&](double sampleMl) {
        // Selecting the old text makes the typed digits replace it; otherwise they would be added
        // to it.
        sample->selectAll();
        // The results are read right after the last key without waiting, so the window has to
        // refit while the keys are being handled.
        QTest::keyClicks(sample, QString::number(sampleMl));
        const QRegularExpressionMatch match
            = kGranLine.match(resultLines(window, "gran").constFirst());
        if (plot->graph(1)->name() != QStringLiteral("Fitted line, r² %1").arg(match.captured(2)))
            return -1.0;
        return match.captured(2).toDouble();
    };
    const double right = r2With(strongAcid().sampleMl);
    const double small = r2With(1);
    const double large = r2With(1000);
    // Strict comparisons of r² at four decimals: the volumes 1 and 1000 mL must be far enough off
    // to bend the line visibly.
    QVERIFY2(right > 0.99 && right > small && right > large,
        qPrintable(QStringLiteral("%1 %2 %3").arg(right).arg(small).arg(large)));
    // The −1 of a mismatch would pass as smaller than the right r², so it has to be ruled out
    // separately.
    QVERIFY(small > 0 && large > 0);
    // Typing the right volume again must bring back the same r²: the fit depends on the current
    // entry, not on those before it.
    QCOMPARE(r2With(strongAcid().sampleMl), right);
}

// The Fit tab beside the Gran plot: the points with the fitted curve, the residuals below,
// and the fit's line among the results; a curve it cannot fit says why in the tab.
void TestGranPlot::fitTab()
{
    const Titration titration = aceticAcid();
    const QString path = m_dir->filePath(QStringLiteral("fit.csv"));
    CurveWindow window;
    QVERIFY(openShown(window, path, recordAt(titration, evenSteps(0, 30, 0.5), 0.01, 5)));

    const QStringList lines = resultLines(window, "fit");
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.constFirst().startsWith(QStringLiteral("fit: Veq 25.3")),
        qPrintable(lines.constFirst()));
    QVERIFY2(lines.constFirst().contains(QStringLiteral("(weak monoprotic acid, RMS 0.0")),
        qPrintable(lines.constFirst()));

    auto* views = window.findChild<QTabWidget*>(QStringLiteral("views"));
    // Its plot is made when the tab first shows.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("fitView"))->isVisible());
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(views->currentIndex(), 2);
    auto* fit = window.findChild<QCustomPlot*>(QStringLiteral("fitPlot"));
    QVERIFY(fit);
    QVERIFY(fit->isVisible());
    QCOMPARE(fit->graphCount(), 4);
    QCOMPARE(fit->graph(0)->dataCount(), 61); // the points
    QVERIFY(fit->graph(1)->dataCount() >= 100); // the fitted curve
    QCOMPARE(fit->graph(2)->dataCount(), 61); // the residuals
    QVERIFY(fit->graph(2)->valueAxis() != fit->graph(0)->valueAxis());
    QVERIFY2(fit->graph(1)->name().contains(QStringLiteral("weak monoprotic acid")),
        qPrintable(fit->graph(1)->name()));

    // Six points: too few for the fit.
    QVERIFY(writeFile(path, csv(recordAt(titration, evenSteps(20, 30, 2), 0.01, 5))));
    QVERIFY(window.openFile(path));
    const auto* note = window.findChild<QLabel*>(QStringLiteral("fitNote"));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("at least 8 points")), qPrintable(note->text()));
    QVERIFY2(
        resultLines(window, "fit").constFirst().startsWith(QStringLiteral("fit: The fit needs")),
        qPrintable(resultLines(window, "fit").constFirst()));
}

QTEST_MAIN(TestGranPlot)
#include "tst_granplot.moc"
