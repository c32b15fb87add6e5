// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "grandisplay.h"
#include "plotpage.h"
#include "volumeunit.h"

// Gran's plot of an analysis: the function at the points used, its fitted line down to (or up
// from) zero at Gran's equivalence volume, and the derivative's equivalence volume beside it, so
// a difference between the two shows at a glance. Without a Gran volume it says why.
class GranPlotView : public PlotPage
{
    Q_OBJECT

public:
    explicit GranPlotView(QWidget* parent = nullptr);

    // Shows the analysis's Gran results, its volumes in `unit` and written in labels by volume.
    // Drawn when shown: a hidden view costs nothing while the live curve changes at every reading.
    void setAnalysis(
        const Analysis& analysis, const VolumeFormat& volume, const VolumeUnit& unit = {});

protected:
    void draw() override;
    void setUpPlot(QCustomPlot* plot) override;

private:
    Analysis m_analysis;
    VolumeFormat m_volume;
    VolumeUnit m_unit;
};
