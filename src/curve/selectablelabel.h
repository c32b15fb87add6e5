// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A plain-text, word-wrapped line the user can select with the mouse. Selection turns on at the
// first press of a mouse button on it: until then the label lays out and paints from the font's
// metrics, without the text document a selectable label keeps (a window of result lines shows
// sooner).
class SelectableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SelectableLabel(const QString& text = {}, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
