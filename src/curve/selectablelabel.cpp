// SPDX-License-Identifier: MIT
#include "selectablelabel.h"

#include <QMouseEvent>

SelectableLabel::SelectableLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // The I-beam of selectable text, shown before the pointer first enters.
    setCursor(Qt::IBeamCursor);
}

void SelectableLabel::mousePressEvent(QMouseEvent* event)
{
    // Made selectable before the label handles the press, which then starts the selection.
    if (textInteractionFlags() != Qt::TextSelectableByMouse)
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel::mousePressEvent(event);
}
