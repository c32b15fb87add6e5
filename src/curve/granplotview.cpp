// SPDX-License-Identifier: MIT
#include "granplotview.h"

#include "plotpoints.h"
#include "qcustomplotinclude.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QColor kPointColour(31, 119, 180);
const QColor kLineColour(255, 127, 14);
const QColor kGranColour(148, 103, 189);
const QColor kDerivativeColour(214, 39, 40); // the equivalence points' colour on the curve

// A dashed line across the plot at volume, labelled at the top (or further down, for a second
// label beside it).
void volumeLine(QCustomPlot* plot, double volume, const QColor& colour, const QString& text,
    double labelHeight, Qt::Alignment side)
{
    auto* line = new QCPItemStraightLine(plot);
    line->point1->setCoords(volume, 0);
    line->point2->setCoords(volume, 1);
    line->setPen(QPen(colour, 1.5, Qt::DashLine));

    auto* label = new QCPItemText(plot);
    label->position->setTypeX(QCPItemPosition::ptPlotCoords);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(volume, labelHeight);
    label->setPositionAlignment(side | Qt::AlignTop);
    label->setPadding(QMargins(4, 3, 4, 3));
    label->setText(text);
    label->setColor(colour.darker(120));
    label->setBrush(QColor(255, 255, 255, 200));
}

} // namespace

GranPlotView::GranPlotView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("granView"));
    m_plot = new QCustomPlot;
    m_plot->setObjectName(QStringLiteral("granPlot"));
    m_plot->setMinimumSize(400, 300);
    m_plot->setLocale(QLocale::c());
    m_plot->xAxis->setLabel(QStringLiteral("Volume (mL)"));
    m_plot->legend->setVisible(true);
    m_plot->legend->setBrush(QColor(255, 255, 255, 220));
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("granNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setMargin(24);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_note, 1);
}

void GranPlotView::setAnalysis(const Analysis& analysis, const VolumeFormat& volume)
{
    m_plot->clearGraphs();
    m_plot->clearItems();

    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    double low = 0;
    double high = 0;
    bool shown = false;
    for (qsizetype k = 0; k < analysis.gran.size(); ++k) {
        const std::optional<GranResult>& gran = analysis.gran.at(k);
        if (!gran || gran->points.isEmpty())
            continue;
        const double equivalence = analysis.equivalencePoints.at(k).volume;
        if (!shown)
            m_plot->yAxis->setLabel(granAxisLabel(gran->region, analysis.direction));

        QCPGraph* points = m_plot->addGraph();
        points->setName(QStringLiteral("Points used"));
        points->setLineStyle(QCPGraph::lsNone);
        points->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, kPointColour, kPointColour, 6));
        setGraphPoints(points, gran->points);

        // The fitted line from zero at Gran's volume across the points used.
        double from = std::min(gran->volume, gran->points.constFirst().volume);
        double to = std::max(gran->volume, gran->points.constLast().volume);
        const auto fitted = [&gran](double v) { return gran->slope * v + gran->intercept; };
        QCPGraph* line = m_plot->addGraph();
        line->setName(QStringLiteral("Fitted line, r² %1").arg(gran->r2, 0, 'f', 4));
        line->setPen(QPen(kLineColour, 1.5));
        setGraphPoints(line, { { from, fitted(from) }, { to, fitted(to) } });
        if (shown) {
            points->removeFromLegend();
            line->removeFromLegend();
        }

        // The two volumes side by side: the lower one labelled to its left.
        const bool granFirst = gran->volume <= equivalence;
        volumeLine(m_plot, gran->volume, kGranColour,
            QStringLiteral("Gran: %1 mL").arg(volume(gran->volume)), 0,
            granFirst ? Qt::AlignRight : Qt::AlignLeft);
        volumeLine(m_plot, equivalence, kDerivativeColour,
            QStringLiteral("dpH/dV: %1 mL").arg(volume(equivalence)), 0.08,
            granFirst ? Qt::AlignLeft : Qt::AlignRight);

        from = std::min(from, equivalence);
        to = std::max(to, equivalence);
        left = std::min(left, from);
        right = std::max(right, to);
        for (const Point& p : gran->points) {
            low = std::min(low, p.ph);
            high = std::max(high, p.ph);
        }
        shown = true;
    }

    m_plot->setVisible(shown);
    m_note->setVisible(!shown);
    if (!shown) {
        // Without a jump there is nothing to straighten: the derivative's reason says why.
        const QString reason = analysis.granNote.isEmpty() ? analysis.note : analysis.granNote;
        m_note->setText(reason.isEmpty() ? QStringLiteral("No points to plot.") : reason);
        return;
    }
    const double span = std::max(right - left, 1e-9);
    m_plot->xAxis->setRange(left - 0.08 * span, right + 0.08 * span);
    const double height = high > low ? high - low : 1;
    m_plot->yAxis->setRange(low - 0.05 * height, high + 0.12 * height);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}
