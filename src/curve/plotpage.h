// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QCustomPlot;
class QLabel;
class QStackedLayout;

// A view that shows a plot, or in its place a note saying why there is none, drawn only when
// shown: a hidden view costs nothing while the live curve changes at every reading. The plot and
// the note are made when the view first shows or its plot is first asked for, so a window whose
// page stays hidden never makes them.
class PlotPage : public QWidget
{
    Q_OBJECT

public:
    // The plot and the note are named by plotName and noteName.
    PlotPage(const QString& plotName, const QString& noteName, QWidget* parent = nullptr);

    // Made now if not yet.
    QCustomPlot* plot();
    // The plot drawn now (even while hidden), for a report; none when there is only a note.
    QCustomPlot* drawnPlot();
    void setVisible(bool visible) override;

protected:
    // Draws now when shown, else at the next showing.
    void redraw();
    // Draws the plot (showPlot()) or says why there is none (showNote()).
    virtual void draw() = 0;
    // The plot's own axes and labels, once it is made.
    virtual void setUpPlot(QCustomPlot* plot) = 0;
    void showPlot();
    void showNote(const QString& text);
    void showEvent(QShowEvent* event) override;

private:
    void build();

    QString m_plotName;
    QString m_noteName;
    bool m_drawn = true;
    QCustomPlot* m_plot = nullptr;
    QLabel* m_note = nullptr;
    QStackedLayout* m_pages = nullptr;
};
