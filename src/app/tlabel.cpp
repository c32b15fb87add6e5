// SPDX-License-Identifier: MIT
#include "tlabel.h"

#include <QEvent>

// Pins a label's right edge: caption and font changes both end in fitToText(), which works the
// left edge out from m_right.
TLabel::TLabel(const QString& text, int right, int top, int height, QWidget* parent)
    : QLabel(parent)
    , m_right(right)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignTop);
    setGeometry(right, top, 0, height);
    setCaption(text);
}

void TLabel::setCaption(const QString& text)
{
    setText(text);
    fitToText();
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

void TLabel::fitToText()
{
    // With m_right 100, a 30-pixel text starts at x 70.
    const int width = fontMetrics().horizontalAdvance(text());
    setGeometry(m_right - width, y(), width, height());
}
