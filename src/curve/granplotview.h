// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "grandisplay.h"
#include "volumeunit.h"

#include <QWidget>

class QCustomPlot;
class QLabel;
class QStackedLayout;

// Gran's plot of an analysis: the function at the points used, its fitted line down to (or up
// from) zero at Gran's equivalence volume, and the derivative's equivalence volume beside it, so
// a difference between the two shows at a glance. Without a Gran volume it says why.
class GranPlotView : public QWidget
{
    Q_OBJECT

public:
    explicit GranPlotView(QWidget* parent = nullptr);

    // Shows the analysis's Gran results, its volumes in `unit` and written in labels by volume.
    // Drawn when shown: a hidden view costs nothing while the live curve changes at every reading.
    void setAnalysis(
        const Analysis& analysis, const VolumeFormat& volume, const VolumeUnit& unit = {});

    QCustomPlot* plot() const { return m_plot; }
    // The plot drawn for the analysis (even while hidden), for a report; none when the analysis
    // has no Gran plot.
    QCustomPlot* drawnPlot();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void draw();

    Analysis m_analysis;
    VolumeFormat m_volume;
    VolumeUnit m_unit;
    bool m_drawn = true; // whether the plot shows m_analysis
    QCustomPlot* m_plot = nullptr;
    QLabel* m_note = nullptr; // why there is no plot, in its place
    QStackedLayout* m_pages = nullptr;
};
