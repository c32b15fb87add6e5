// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "pointsfile.h"

#include <QColor>
#include <QList>

class QCPGraph;
class QCustomPlot;

// The runs of a file overlaid on the plot, each in its colour with its name in the legend: the
// chosen run on the plot's own pH graph (with the derivative and the marks), the others as thin
// lines beside it. A single run keeps the plain "pH" curve.
class RunsOverlay
{
public:
    // ph is the plot's graph of the chosen run; its colour when there is a single run is
    // runColour(0).
    RunsOverlay(QCustomPlot* plot, QCPGraph* ph);

    // Shows the runs (analyses[i] of runs[i]) with `chosen` on the pH graph; the caller sets
    // that graph's data and redraws.
    void show(const QList<Run>& runs, const QList<Analysis>& analyses, qsizetype chosen);

    // The colour of the chosen run, for the marks of its points.
    QColor chosenColour() const { return m_chosenColour; }

private:
    void putRunsFirstInLegend(qsizetype chosen);

    QCustomPlot* m_plot = nullptr;
    QCPGraph* m_ph = nullptr;
    QList<QCPGraph*> m_others; // one per run, the chosen one's left empty
    QColor m_chosenColour;
};
