// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "grandisplay.h"

#include <QWidget>

class QCustomPlot;
class QLabel;

// Gran's plot of an analysis: the function at the points used, its fitted line down to (or up
// from) zero at Gran's equivalence volume, and the derivative's equivalence volume beside it, so
// a difference between the two shows at a glance. Without a Gran volume it says why.
class GranPlotView : public QWidget
{
    Q_OBJECT

public:
    explicit GranPlotView(QWidget* parent = nullptr);

    // Shows the analysis's Gran results, the volumes in labels written by volume.
    void setAnalysis(const Analysis& analysis, const VolumeFormat& volume);

    QCustomPlot* plot() const { return m_plot; }

private:
    QCustomPlot* m_plot = nullptr;
    QLabel* m_note = nullptr; // why there is no plot, in its place
};
