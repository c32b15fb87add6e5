// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "curvedisplay.h"
#include "pointsfile.h"

#include "qcustomplotinclude.h"

#include <memory>
#include <optional>

class RunsOverlay;

// The titration curve: pH and dpH/dV against volume, the equivalence points as dashed lines with
// their volume, the half-equivalence points as diamonds, the points left out hollow and those
// recorded while the reading drifted ringed. Several runs overlay in their colours. The user
// zooms and drags along the volume; a double click shows the whole curve again.
class CurvePlot : public QCustomPlot
{
    Q_OBJECT

public:
    explicit CurvePlot(QWidget* parent = nullptr);
    ~CurvePlot() override;

    // Shows the runs (analyses[i] of runs[i]) with `chosen`'s derivative and marks. keepZoom
    // keeps the volumes the user zoomed into; otherwise the whole curve is fitted.
    void showRuns(
        const QList<Run>& runs, const QList<Analysis>& analyses, qsizetype chosen, bool keepZoom);
    // Marks the chosen run's points left out of the analysis and those recorded while drifting.
    void markPoints(const QList<Point>& leftOut, const QList<Point>& drifting);

    // The volume range last fitted to the curve, and the one shown.
    AxisRange fittedVolumes() const { return m_fittedVolumes; }
    AxisRange shownVolumes() const;

    // Qt's layouts ask for it at every pass, and QCustomPlot measures its whole layout, the
    // legend's texts among it, each time: measured once for what the plot shows.
    QSize minimumSizeHint() const override;

protected:
    // A new size is drawn once from the event loop, with the data shown by then, rather than at
    // once at every resize as QCustomPlot does: the window's first layout resizes the plot
    // before its points arrive. A paint that comes first draws it then.
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showMarks(const Analysis& analysis, const PointTable& table);

    std::unique_ptr<RunsOverlay> m_runsOverlay;
    AxisRange m_fittedVolumes;
    bool m_resized = false; // since the last drawing
    mutable std::optional<QSize> m_minimumSizeHint; // of what is shown
};
