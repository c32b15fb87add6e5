// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QCustomPlot;
class QLabel;
class QStackedLayout;

// A view that shows a plot, or in its place a note saying why there is none, drawn only when
// shown: a hidden view costs nothing while the live curve changes at every reading.
class PlotPage : public QWidget
{
    Q_OBJECT

public:
    // The plot and the note are named by plotName and noteName.
    PlotPage(const QString& plotName, const QString& noteName, QWidget* parent = nullptr);

    QCustomPlot* plot() const { return m_plot; }
    // The plot drawn now (even while hidden), for a report; none when there is only a note.
    QCustomPlot* drawnPlot();

protected:
    // Draws now when shown, else at the next showing.
    void redraw();
    // Draws the plot (showPlot()) or says why there is none (showNote()).
    virtual void draw() = 0;
    void showPlot();
    void showNote(const QString& text);
    void showEvent(QShowEvent* event) override;

private:
    bool m_drawn = true;
    QCustomPlot* m_plot = nullptr;
    QLabel* m_note = nullptr;
    QStackedLayout* m_pages = nullptr;
};
