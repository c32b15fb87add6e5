// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A label sized to its plain text that keeps its right edge: a longer text, or a larger font,
// grows it to the left. The text changes only through setCaption(): QLabel is a private base, so
// that no setText() or other QLabel call can change the text behind that rule. Screen readers
// still see a QLabel (its meta object is QLabel's), announced by its text.
class TLabel : private QLabel
{
    Q_OBJECT

public:
    TLabel(const QString& text, int right, int top, int height, QWidget* parent);

    void setCaption(const QString& text);

    using QLabel::text;
    using QObject::objectName;
    using QObject::setObjectName;
    using QWidget::font;
    using QWidget::palette;
    using QWidget::setFont;
    using QWidget::setPalette;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitToText();

    int m_right;
};
