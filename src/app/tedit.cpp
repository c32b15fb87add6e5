// SPDX-License-Identifier: MIT
#include "tedit.h"

#include <QValidator>

#include <algorithm>

namespace {

qsizetype firstLineEnd(const QString& text)
{
    const auto found = std::find_if(
        text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    return found == text.cend() ? -1 : found - text.cbegin();
}

// QLineEdit hands every change to its validator, which may rewrite the text and the cursor.
class SingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        cutInsertionAtLineEnd(input, pos);
        return Acceptable;
    }
};

} // namespace

void cutInsertionAtLineEnd(QString& text, int& cursor)
{
    const qsizetype lineEnd = firstLineEnd(text);
    if (lineEnd < 0)
        return;
    if (cursor > lineEnd) {
        text.remove(lineEnd, cursor - lineEnd);
        cursor = int(lineEnd);
    }
    // A line end that the insertion did not bring (a text set as a whole): it ends the text.
    const qsizetype stray = firstLineEnd(text);
    if (stray >= 0) {
        text.truncate(stray);
        cursor = std::min(cursor, int(stray));
    }
}

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new SingleLineValidator(this));
}
