// SPDX-License-Identifier: MIT
#include "granplotview.h"

#include "plotpoints.h"
#include "precision.h"
#include "qcustomplotinclude.h"

#include <algorithm>

namespace {

const QColor kPointColour(31, 119, 180);
const QColor kLineColour(255, 127, 14);
const QColor kGranColour(148, 103, 189);
const QColor kDerivativeColour(214, 39, 40); // the equivalence points' colour on the curve

QCPGraph* addGraph(QCustomPlot* plot, const QString& name, const QPen& pen)
{
    QCPGraph* graph = plot->addGraph();
    graph->setName(name);
    graph->setPen(pen);
    return graph;
}

// A dashed line across the values from low to high at volume, named in the legend.
void volumeLine(QCustomPlot* plot, double volume, double low, double high, const QColor& colour,
    const QString& name)
{
    QCPGraph* line = addGraph(plot, name, QPen(colour, 1.5, Qt::DashLine));
    line->setData({ volume, volume }, { low, high }, true);
}

} // namespace

GranPlotView::GranPlotView(QWidget* parent)
    : PlotPage(QStringLiteral("granPlot"), QStringLiteral("granNote"), parent)
{
    setObjectName(QStringLiteral("granView"));
    setAccessibleName(QStringLiteral("Gran plot"));
}

void GranPlotView::setUpPlot(QCustomPlot* plot)
{
    plot->xAxis->setLabel(QStringLiteral("Volume (mL)"));
}

void GranPlotView::setAnalysis(
    const Analysis& analysis, const VolumeFormat& volume, const VolumeUnit& unit)
{
    m_analysis = analysis;
    m_volume = volume;
    m_unit = unit;
    redraw();
}

void GranPlotView::draw()
{
    QCustomPlot* const view = plot();
    const Analysis& analysis = m_analysis;
    const VolumeFormat& volume = m_volume;
    view->clearGraphs();
    view->xAxis->setLabel(QStringLiteral("Volume (%1)").arg(m_unit.text));
    // The first Gran volume's plot: a curve has one where it has a single jump.
    qsizetype shown = 0;
    while (shown < analysis.gran.size()
        && (!analysis.gran.at(shown) || analysis.gran.at(shown)->points.isEmpty()))
        ++shown;
    const bool plotted = shown < analysis.gran.size();
    if (!plotted) {
        // Without a jump there is nothing to straighten: the derivative's reason says why.
        const QString reason = analysis.granNote.isEmpty() ? analysis.note : analysis.granNote;
        showNote(reason.isEmpty() ? QStringLiteral("No points to plot.") : reason);
        return;
    }
    showPlot();
    const GranResult& gran = *analysis.gran.at(shown);
    const double equivalence = analysis.equivalencePoints.at(shown).volume;

    // The function's volumes in millilitres make its values millimoles, whatever the unit.
    double largest = 0;
    for (const Point& p : gran.points)
        largest = std::max(largest, std::abs(p.ph) * m_unit.millilitres);
    const GranScale granUnit = granScale(largest);
    const GranScale scale { granUnit.factor * m_unit.millilitres, granUnit.unit };
    view->yAxis->setLabel(QStringLiteral("%1 (%2)").arg(
        granFunctionText(gran.region, analysis.direction), scale.unit));

    QCPGraph* used = addGraph(view, QStringLiteral("Points used"), Qt::NoPen);
    used->setLineStyle(QCPGraph::lsNone);
    used->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kPointColour, kPointColour, 6));
    QList<Point> scaled;
    for (const Point& p : gran.points)
        scaled.append({ p.volume, p.ph * scale.factor });
    setGraphPoints(used, scaled);

    // The fitted line from zero at Gran's volume across the points used.
    const double from = std::min(gran.volume, gran.points.constFirst().volume);
    const double to = std::max(gran.volume, gran.points.constLast().volume);
    const auto fitted = [&](double v) { return (gran.slope * v + gran.intercept) * scale.factor; };
    QCPGraph* line = addGraph(view,
        QStringLiteral("Fitted line, r² %1").arg(formatNumber(gran.r2, 4)), QPen(kLineColour, 1.5));
    setGraphPoints(line, { { from, fitted(from) }, { to, fitted(to) } });

    double low = 0;
    double high = 0;
    for (const Point& p : std::as_const(scaled)) {
        low = std::min(low, p.ph);
        high = std::max(high, p.ph);
    }
    const double height = high > low ? high - low : 1;
    low -= 0.05 * height;
    high += 0.05 * height;
    volumeLine(view, gran.volume, low, high, kGranColour,
        QStringLiteral("Gran: %1").arg(volume(gran.volume)));
    volumeLine(view, equivalence, low, high, kDerivativeColour,
        QStringLiteral("dpH/dV: %1").arg(volume(equivalence)));

    const double left = std::min(from, equivalence);
    const double right = std::max(to, equivalence);
    const double span = std::max(right - left, 1e-9);
    view->xAxis->setRange(left - 0.05 * span, right + 0.05 * span);
    view->yAxis->setRange(low, high);
    // The corner the points leave empty: they fall towards the volume before it, rise after it.
    view->axisRect()->insetLayout()->setInsetAlignment(0,
        Qt::AlignTop
            | (gran.region == GranRegion::BeforeEquivalence ? Qt::AlignRight : Qt::AlignLeft));
    view->replot(QCustomPlot::rpQueuedReplot);
}
