// SPDX-License-Identifier: MIT
#include "fitview.h"

#include "plotpoints.h"
#include "precision.h"
#include "qcustomplotinclude.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kPointColour(31, 119, 180);
const QColor kFitColour(255, 127, 14);

QCPGraph* scatter(QCPGraph* graph)
{
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kPointColour, kPointColour, 5));
    return graph;
}

} // namespace

FitView::FitView(QWidget* parent)
    : PlotPage(QStringLiteral("fitPlot"), QStringLiteral("fitNote"), parent)
{
    setObjectName(QStringLiteral("fitView"));
    setAccessibleName(QStringLiteral("Curve fit"));
}

void FitView::setUpPlot(QCustomPlot* view)
{
    view->yAxis->setLabel(QStringLiteral("pH"));
    view->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);

    // The residuals below, less tall, on the same volumes.
    m_residualRect = new QCPAxisRect(view);
    view->plotLayout()->addElement(1, 0, m_residualRect);
    view->plotLayout()->setRowStretchFactor(1, 0.4);
    m_residualRect->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("Residual (pH)"));
    connect(view->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
        m_residualRect->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::setRange));
}

void FitView::setFit(const FitOutcome& outcome, const QList<Point>& points, const VolumeUnit& unit)
{
    m_outcome = outcome;
    m_points = points;
    m_unit = unit;
    redraw();
}

void FitView::draw()
{
    QCustomPlot* const view = plot();
    view->clearGraphs();
    if (!m_outcome.fit) {
        showNote(
            m_outcome.refusal.isEmpty() ? QStringLiteral("No points to fit.") : m_outcome.refusal);
        return;
    }
    showPlot();
    const CurveFit& fit = *m_outcome.fit;
    const QString volumeLabel = QStringLiteral("Volume (%1)").arg(m_unit.text);
    view->xAxis->setLabel(QString());
    m_residualRect->axis(QCPAxis::atBottom)->setLabel(volumeLabel);

    QCPGraph* points = scatter(view->addGraph());
    points->setName(QStringLiteral("Points used"));
    setGraphPoints(points, m_points);
    QCPGraph* curve = view->addGraph();
    curve->setName(QStringLiteral("Fitted: %1").arg(fit.model.name()));
    curve->setPen(QPen(kFitColour, 2));
    setGraphPoints(curve, fit.fittedCurve);

    QCPGraph* residuals = scatter(view->addGraph(
        m_residualRect->axis(QCPAxis::atBottom), m_residualRect->axis(QCPAxis::atLeft)));
    residuals->removeFromLegend();
    QList<Point> shown;
    double largest = 0;
    for (const FitResidual& r : fit.residuals) {
        shown.append({ r.volume, r.residualPh });
        largest = std::max(largest, std::abs(r.residualPh));
    }
    setGraphPoints(residuals, shown);
    QCPGraph* zero = view->addGraph(
        m_residualRect->axis(QCPAxis::atBottom), m_residualRect->axis(QCPAxis::atLeft));
    zero->removeFromLegend();
    zero->setPen(QPen(kFitColour, 1));
    if (!fit.fittedCurve.isEmpty())
        zero->setData({ fit.fittedCurve.constFirst().volume, fit.fittedCurve.constLast().volume },
            { 0, 0 }, true);

    view->rescaleAxes();
    const QCPRange volumes = view->xAxis->range();
    const double span = std::max(volumes.size(), 1e-9);
    view->xAxis->setRange(volumes.lower - 0.03 * span, volumes.upper + 0.03 * span);
    const QCPRange ph = view->yAxis->range();
    view->yAxis->setRange(ph.lower - 0.3, ph.upper + 0.3);
    const double height = largest > 0 ? 1.2 * largest : 0.01;
    m_residualRect->axis(QCPAxis::atLeft)->setRange(-height, height);
    view->replot(QCustomPlot::rpQueuedReplot);
}
