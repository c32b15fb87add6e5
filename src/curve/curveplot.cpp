// SPDX-License-Identifier: MIT
#include "curveplot.h"

#include "plotpoints.h"
#include "runsdisplay.h"
#include "runsoverlay.h"

namespace {

// Legend entries side by side before the next row.
constexpr int kLegendColumns = 5;

// The plot's graphs, in the order they are added.
constexpr int kPhGraph = 0;
constexpr int kDerivativeGraph = 1;
constexpr int kHalfEquivalenceGraph = 2;
constexpr int kLeftOutGraph = 3;
constexpr int kDriftingGraph = 4;
// The potential axis's ticks, in mV (a pH unit is about 59 mV), in multiples where the span is
// wide.
constexpr double kPotentialTickStep = 50;

// The colours of the plot's parts (Tableau 10: well apart, also for most colour-blind eyes).
const QColor kDerivativeColour(255, 127, 14);
const QColor kEquivalenceColour(214, 39, 40);
const QColor kHalfEquivalenceColour(44, 160, 44);
// Doubtful points: hollow in a warning red when left out, ringed in amber when recorded while
// the reading drifted.
const QColor kLeftOutColour(192, 0, 0);
const QColor kDriftingColour(230, 159, 0);

void setRange(QCPAxis* axis, const AxisRange& range)
{
    axis->setRange(range.lower, range.upper);
}

// A graph of marks shows in the legend only while it has points.
void showInLegend(QCPGraph* graph, bool shown)
{
    graph->removeFromLegend();
    if (shown)
        graph->addToLegend();
}

} // namespace

CurvePlot::CurvePlot(QWidget* parent)
    : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("plot"));
    // Small enough that the live window fits above the logger's controls on a 1024 x 768 screen.
    setMinimumSize(400, 260);
    setLocale(QLocale::c()); // "." decimals, as in the results
    // Lines as polylines rather than one path: several times faster for a curve of many points.
    setPlottingHint(QCP::phFastPolylines, true);
    xAxis->setLabel(QStringLiteral("Volume (mL)"));
    yAxis->setLabel(QStringLiteral("pH"));
    yAxis2->setLabel(QStringLiteral("dpH/dV"));
    yAxis2->setVisible(true);
    yAxis2->setTickLabels(true);
    yAxis2->setTickLabelColor(kDerivativeColour.darker(130));
    yAxis2->setLabelColor(kDerivativeColour.darker(130));
    auto phTicks = QSharedPointer<QCPAxisTickerFixed>::create();
    phTicks->setTickStep(2); // whole pH units, wider steps for an unusually wide range
    phTicks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    yAxis->setTicker(phTicks);
    setRange(xAxis, volumeRange({}));
    setRange(yAxis, phRange({}));
    setRange(yAxis2, derivativeRange({}));

    QCPGraph* ph = addGraph(xAxis, yAxis);
    ph->setName(QStringLiteral("pH"));
    ph->setPen(QPen(runColour(0), 2)); // the colour of the chosen run when there are several

    QCPGraph* derivative = addGraph(xAxis, yAxis2);
    derivative->setName(QStringLiteral("dpH/dV"));
    // A thin line: the meter's noise makes the derivative zigzag at every point, and a wide
    // antialiased zigzag costs tens of milliseconds a drawing at 1 000 points.
    derivative->setPen(QPen(kDerivativeColour, 1));
    // Behind the pH curve, which its peak crosses. Every layer draws into one paint buffer: the
    // overlay's own buffer serves a selection rectangle, which this plot never draws, and would
    // cost a window-sized buffer filled at every drawing. The buffers are made anew for a tiny
    // viewport meanwhile: at the widget's first size they would be filled for nothing.
    const QRect viewport = this->viewport();
    setViewport(QRect(0, 0, 1, 1));
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    addLayer(QStringLiteral("derivative"), layer(QStringLiteral("main")), QCustomPlot::limBelow);
    setViewport(viewport);
    derivative->setLayer(QStringLiteral("derivative"));

    QCPGraph* half = addGraph(xAxis, yAxis);
    half->setName(QStringLiteral("Half-equivalence"));
    half->setLineStyle(QCPGraph::lsNone);
    half->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssDiamond, kHalfEquivalenceColour, kHalfEquivalenceColour, 11));

    QCPGraph* leftOut = addGraph(xAxis, yAxis);
    leftOut->setName(QStringLiteral("Left out"));
    leftOut->setLineStyle(QCPGraph::lsNone);
    leftOut->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kLeftOutColour, 2), Qt::white, 9));

    QCPGraph* drifting = addGraph(xAxis, yAxis);
    drifting->setName(QStringLiteral("Recorded while drifting"));
    drifting->setLineStyle(QCPGraph::lsNone);
    drifting->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kDriftingColour, 2), Qt::NoBrush, 13));

    m_runsOverlay = std::make_unique<RunsOverlay>(this, ph);

    // The legend in a row of its own under the axes, never over a point or a label.
    auto* legendRow = new QCPLayoutGrid;
    plotLayout()->addElement(1, 0, legendRow);
    legendRow->setMargins(QMargins(6, 0, 6, 4));
    legendRow->addElement(0, 0, legend);
    plotLayout()->setRowStretchFactor(1, 0.001);
    legend->setFillOrder(QCPLegend::foColumnsFirst);
    legend->setWrap(kLegendColumns);
    legend->setBorderPen(Qt::NoPen);
    legend->setVisible(true);
    // Zoom and drag along the volume only, e.g. into the jump.
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    connect(this, &QCustomPlot::afterReplot, this, [this] { m_resized = false; });
    // A double click shows the whole curve again after zooming.
    connect(this, &QCustomPlot::mouseDoubleClick, this, [this] {
        setRange(xAxis, m_fittedVolumes);
        replot(QCustomPlot::rpQueuedReplot);
    });
}

CurvePlot::~CurvePlot() = default;

void CurvePlot::resizeEvent(QResizeEvent*)
{
    setViewport(rect());
    m_resized = true;
    replot(QCustomPlot::rpQueuedReplot);
}

void CurvePlot::paintEvent(QPaintEvent* event)
{
    if (m_resized)
        replot(QCustomPlot::rpQueuedRefresh);
    QCustomPlot::paintEvent(event);
}

QSize CurvePlot::minimumSizeHint() const
{
    if (!m_minimumSizeHint)
        m_minimumSizeHint = QCustomPlot::minimumSizeHint();
    return *m_minimumSizeHint;
}

AxisRange CurvePlot::shownVolumes() const
{
    return { xAxis->range().lower, xAxis->range().upper };
}

void CurvePlot::showRuns(
    const QList<Run>& runs, const QList<Analysis>& analyses, qsizetype chosen, bool keepZoom)
{
    const PointTable& table = runs.at(chosen).table;
    const Analysis& analysis = analyses.at(chosen);
    m_runsOverlay->show(runs, analyses, chosen);
    QCPGraph* ph = graph(kPhGraph);
    const QColor colour = m_runsOverlay->chosenColour();
    ph->setScatterStyle(marksEachPoint(analysis.curve.size())
            ? QCPScatterStyle(QCPScatterStyle::ssCircle, colour, Qt::white, 5)
            : QCPScatterStyle(QCPScatterStyle::ssNone));
    setGraphPoints(ph, analysis.curve);
    setGraphPoints(graph(kDerivativeGraph), analysis.firstDerivative);
    QList<Point> half;
    for (const CurveMark& mark : analysis.halfEquivalence)
        half.append({ mark.volume, mark.ph });
    setGraphPoints(graph(kHalfEquivalenceGraph), half);
    showInLegend(graph(kHalfEquivalenceGraph), !half.isEmpty());
    showMarks(analysis, table);

    // Every recorded point of every run on the same axes, those left out of the analysis too.
    QList<Point> shown;
    for (const Run& run : runs)
        shown += run.table.points;
    m_fittedVolumes = volumeRange(shown);
    if (!keepZoom)
        setRange(xAxis, m_fittedVolumes);
    setRange(yAxis, readingRange(analysis.signal, shown));
    setRange(yAxis2, derivativeRange(analysis.firstDerivative));
    xAxis->setLabel(QStringLiteral("Volume (%1)").arg(table.volumeUnit.text));
    yAxis->setLabel(readingTitle(analysis.signal));
    yAxis2->setLabel(derivativeTitle(analysis.signal, table.volumeUnit));
    // Whole pH units, or steps of the ticker's own choosing over the potential's span.
    auto ticks = QSharedPointer<QCPAxisTickerFixed>::create();
    ticks->setTickStep(analysis.signal == Signal::Potential ? kPotentialTickStep : 2);
    ticks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    yAxis->setTicker(ticks);
    graph(kDerivativeGraph)->setName(derivativeTitle(analysis.signal, table.volumeUnit));
    m_minimumSizeHint.reset(); // the legend and the axes' labels are new
    // Drawn once from the event loop, however many changes come before it (the plot's own
    // first drawing included).
    replot(QCustomPlot::rpQueuedReplot);
}

void CurvePlot::markPoints(const QList<Point>& leftOut, const QList<Point>& drifting)
{
    for (const auto& [index, points] :
        { std::pair { kLeftOutGraph, leftOut }, std::pair { kDriftingGraph, drifting } }) {
        setGraphPoints(graph(index), points);
        showInLegend(graph(index), !points.isEmpty());
    }
    m_minimumSizeHint.reset();
    replot(QCustomPlot::rpQueuedReplot);
}

// The equivalence points' lines with their volumes, and "½" beside each half-equivalence point.
void CurvePlot::showMarks(const Analysis& analysis, const PointTable& table)
{
    clearItems();
    for (const CurveMark& mark : analysis.equivalencePoints) {
        auto* line = new QCPItemStraightLine(this);
        line->point1->setCoords(mark.volume, 0);
        line->point2->setCoords(mark.volume, 1);
        line->setPen(QPen(kEquivalenceColour, 1.5, Qt::DashLine));

        // The volume at the top of the line, whatever the pH axis shows.
        auto* label = new QCPItemText(this);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(mark.volume, 0);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setPadding(QMargins(4, 3, 4, 3));
        label->setText(volumeText(mark.volume, table.volumeDecimals, table.volumeUnit));
        label->setColor(kEquivalenceColour.darker(120));
        label->setBrush(QColor(255, 255, 255, 200));
    }
    for (const CurveMark& mark : analysis.halfEquivalence) {
        auto* label = new QCPItemText(this);
        label->position->setCoords(mark.volume, mark.ph);
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 6, 6));
        label->setText(QStringLiteral("½"));
        label->setColor(kHalfEquivalenceColour.darker(140));
    }
}
