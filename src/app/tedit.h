// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

// The text of a single-line box after an insertion (typed, pasted or dropped) that ends at
// `cursor`: what the insertion brought from its first line end (CR or LF) on is dropped, and the
// cursor stays where the kept part ends. The box never holds a line end, so one found can only
// come from the insertion, which runs up to the cursor.
void cutInsertionAtLineEnd(QString& text, int& cursor);

// A single-line text box that takes inserted text up to its first line end, as the single-line
// edit control of the form's original platform does: "5.5\n" pasted from a spreadsheet cell gives
// "5.5". Every way in (keys, paste, middle-click, drop, input method, setText) passes through it.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);
};
