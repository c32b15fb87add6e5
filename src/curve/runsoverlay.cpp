// SPDX-License-Identifier: MIT
#include "runsoverlay.h"

#include "plotpoints.h"
#include "runsdisplay.h"

#include "qcustomplotinclude.h"

RunsOverlay::RunsOverlay(QCustomPlot* plot, QCPGraph* ph)
    : m_plot(plot)
    , m_ph(ph)
    , m_chosenColour(runColour(0))
{
}

void RunsOverlay::show(const QList<Run>& runs, const QList<Analysis>& analyses, qsizetype chosen)
{
    const bool several = runs.size() > 1;
    while (m_others.size() > (several ? runs.size() : 0))
        m_plot->removeGraph(m_others.takeLast());
    while (m_others.size() < (several ? runs.size() : 0)) {
        QCPGraph* graph = m_plot->addGraph(m_ph->keyAxis(), m_ph->valueAxis());
        graph->setLayer(m_ph->layer());
        m_others.append(graph);
    }
    for (qsizetype i = 0; i < m_others.size(); ++i) {
        QCPGraph* graph = m_others.at(i);
        graph->setName(runName(runs, i));
        graph->setPen(QPen(runColour(i), 1.2));
        setGraphPoints(graph, i == chosen ? QList<Point>() : analyses.at(i).curve);
    }

    m_chosenColour = runColour(several ? chosen : 0);
    QPen pen = m_ph->pen();
    pen.setColor(m_chosenColour);
    m_ph->setPen(pen);
    m_ph->setName(several
            ? runName(runs, chosen)
            : (analyses.at(chosen).signal == Signal::Potential ? QStringLiteral("Potential (mV)")
                                                               : QStringLiteral("pH")));
    if (several)
        putRunsFirstInLegend(chosen);
}

// The legend lists the runs in file order, the chosen one on the pH graph, then the rest of
// the plot's entries as they were.
void RunsOverlay::putRunsFirstInLegend(qsizetype chosen)
{
    QCPLegend* legend = m_plot->legend;
    QList<QCPAbstractPlottable*> rest;
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
        if (item && item->plottable() != m_ph
            && !m_others.contains(qobject_cast<QCPGraph*>(item->plottable())))
            rest.append(item->plottable());
    }
    legend->clearItems();
    for (qsizetype i = 0; i < m_others.size(); ++i)
        (i == chosen ? m_ph : m_others.at(i))->addToLegend();
    for (QCPAbstractPlottable* plottable : std::as_const(rest))
        plottable->addToLegend();
}
