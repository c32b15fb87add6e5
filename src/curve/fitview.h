// SPDX-License-Identifier: MIT
#pragma once

#include "curvefit.h"
#include "plotpage.h"
#include "volumeunit.h"

class QCPAxisRect;

// The curve fit: the points with the fitted curve over them, and below, on the same volumes,
// each point's residual in pH; where the fit cannot be trusted, why, in its place.
class FitView : public PlotPage
{
    Q_OBJECT

public:
    explicit FitView(QWidget* parent = nullptr);

    // The fit of the points used (sorted by volume), in `unit`.
    void setFit(const FitOutcome& outcome, const QList<Point>& points, const VolumeUnit& unit);

protected:
    void draw() override;
    void setUpPlot(QCustomPlot* plot) override;

private:
    FitOutcome m_outcome;
    QList<Point> m_points;
    VolumeUnit m_unit;
    QCPAxisRect* m_residualRect = nullptr;
};
