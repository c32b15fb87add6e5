// SPDX-License-Identifier: MIT
#include "plotpage.h"

#include "qcustomplotinclude.h"

#include <QLabel>
#include <QStackedLayout>

namespace {

constexpr QSize kPlotMinimum(400, 260);

} // namespace

PlotPage::PlotPage(const QString& plotName, const QString& noteName, QWidget* parent)
    : QWidget(parent)
    , m_plotName(plotName)
    , m_noteName(noteName)
{
    // One of the two at a time: the view is no taller than the plot.
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    // The plot's least size, before the plot is made: the window is laid out the same.
    setMinimumSize(kPlotMinimum);
}

void PlotPage::build()
{
    if (m_plot)
        return;
    m_plot = new QCustomPlot;
    m_plot->setObjectName(m_plotName);
    m_plot->setMinimumSize(kPlotMinimum);
    m_plot->setLocale(QLocale::c());
    m_plot->legend->setVisible(true);
    m_plot->legend->setBrush(QColor(255, 255, 255, 220));
    m_note = new QLabel;
    m_note->setObjectName(m_noteName);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setMargin(24);
    m_pages->addWidget(m_plot);
    m_pages->addWidget(m_note);
    setUpPlot(m_plot);
}

QCustomPlot* PlotPage::plot()
{
    build();
    return m_plot;
}

void PlotPage::setVisible(bool visible)
{
    // Made before Qt shows the children, so they show with the page.
    if (visible)
        build();
    QWidget::setVisible(visible);
}

void PlotPage::redraw()
{
    m_drawn = false;
    if (isVisible()) {
        m_drawn = true;
        draw();
    }
}

QCustomPlot* PlotPage::drawnPlot()
{
    build();
    if (!m_drawn) {
        m_drawn = true;
        draw();
    }
    return m_pages->currentWidget() == m_plot ? m_plot : nullptr;
}

void PlotPage::showPlot()
{
    build();
    m_pages->setCurrentWidget(m_plot);
}

void PlotPage::showNote(const QString& text)
{
    build();
    m_note->setText(text);
    m_pages->setCurrentWidget(m_note);
}

void PlotPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_drawn) {
        m_drawn = true;
        draw();
    }
}
