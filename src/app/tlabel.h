// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A label sized to its plain text that keeps its right edge: a longer text grows to the left.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    TLabel(const QString& text, int right, int top, int height, QWidget* parent);

    void setCaption(const QString& text);

private:
    int m_right;
};
