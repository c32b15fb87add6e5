// SPDX-License-Identifier: MIT
#include "plotpage.h"

#include "qcustomplotinclude.h"

#include <QLabel>
#include <QStackedLayout>

PlotPage::PlotPage(const QString& plotName, const QString& noteName, QWidget* parent)
    : QWidget(parent)
{
    m_plot = new QCustomPlot;
    m_plot->setObjectName(plotName);
    m_plot->setMinimumSize(400, 260);
    m_plot->setLocale(QLocale::c());
    m_plot->legend->setVisible(true);
    m_plot->legend->setBrush(QColor(255, 255, 255, 220));
    m_note = new QLabel;
    m_note->setObjectName(noteName);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setMargin(24);
    // One of the two at a time: the view is no taller than the plot.
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_plot);
    m_pages->addWidget(m_note);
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
    if (!m_drawn) {
        m_drawn = true;
        draw();
    }
    return m_pages->currentWidget() == m_plot ? m_plot : nullptr;
}

void PlotPage::showPlot()
{
    m_pages->setCurrentWidget(m_plot);
}

void PlotPage::showNote(const QString& text)
{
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
