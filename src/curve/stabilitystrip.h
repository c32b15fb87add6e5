// SPDX-License-Identifier: MIT
#pragma once

#include "curvedisplay.h"

#include <QWidget>

// The readings of the last two minutes as a line against time, the moments of recording as
// vertical marks and the stability window shaded. Painted by hand: it is redrawn with every
// reading, and a plotting widget's layout and ticks would cost many times the drawing itself.
class StabilityStrip : public QWidget
{
    Q_OBJECT

public:
    explicit StabilityStrip(QWidget* parent = nullptr);

    // What to draw; windowSecs is the stability rule's window, shaded at the right-hand end.
    void setPicture(const StripPicture& picture, double windowSecs);
    const StripPicture& picture() const { return m_picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StripPicture m_picture;
    double m_windowSecs = 0;
};
