// SPDX-License-Identifier: MIT
#include "curvelayout.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr double kResultsShare = 0.28;
constexpr int kLeastResultsWidth = 240;
constexpr int kMostResultsWidth = 420;
constexpr QSize kUsualPlotMinimum(400, 260);
constexpr int kRunsShownWhole = 6;
constexpr int kStatisticsRows = 3;
// Room beside the plot for the splitter's handle and the layouts' margins.
constexpr int kPlotMargin = 24;
// Below this height the plot and the tables under it cannot all keep a useful height.
constexpr int kCompactHeight = 480;

} // namespace

CurveLayout curveLayout(const QRect& available, const QMargins& margins)
{
    const QSize area = available.size().expandedTo(QSize(0, 0));
    const bool large = area.width() * kSmallScreenShare >= kComfortableFrame.width()
        && area.height() * kSmallScreenShare >= kComfortableFrame.height();
    const QSize frame = large ? kComfortableFrame
                              : QSize(int(std::floor(area.width() * kSmallScreenShare)),
                                  int(std::floor(area.height() * kSmallScreenShare)));

    CurveLayout layout;
    const QSize bounded = frame.boundedTo(area);
    layout.frame = QRect(available.topLeft()
            + QPoint((area.width() - bounded.width()) / 2, (area.height() - bounded.height()) / 2),
        bounded);
    layout.size = layout.frame.size().shrunkBy(margins).expandedTo(QSize(0, 0));
    layout.resultsWidth = qBound(kLeastResultsWidth,
        int(std::lround(layout.size.width() * kResultsShare)), kMostResultsWidth);
    layout.plotMinimum = QSize(qBound(0, layout.size.width() - layout.resultsWidth - kPlotMargin,
                                   kUsualPlotMinimum.width()),
        qMin(layout.size.height() / 2, kUsualPlotMinimum.height()));
    layout.compact = layout.size.height() < kCompactHeight;
    layout.tablesSideBySide = !layout.compact;
    return layout;
}

int runsTableRows(qsizetype runs)
{
    return int(qMin<qsizetype>(runs, kRunsShownWhole)) + kStatisticsRows;
}
