// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

#include <deque>

class QPlainTextEdit;

// A multi-line plain-text log holding at most lineLimit lines; past it the oldest line goes.
// While it has never been shown, the lines live in a plain store: appending one costs no text
// editor, document or layout. The editor is made and filled the first time the memo is shown;
// from then on it holds the lines, as a QPlainTextEdit with that block limit.
class TMemo : public QWidget
{
    Q_OBJECT

public:
    explicit TMemo(int lineLimit, QWidget* parent = nullptr);

    int lineLimit() const { return m_lineLimit; }
    // Replaces the content; past the limit only the last lines are kept.
    void setLines(const QStringList& lines);
    void appendLine(const QString& line);
    // The lines held, oldest first, and their number.
    QStringList lines() const;
    int lineCount() const;
    // The editor once the memo has been shown, else null.
    QPlainTextEdit* editor() const { return m_editor; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeEditor();

    int m_lineLimit;
    std::deque<QString> m_lines; // until the editor exists
    QPlainTextEdit* m_editor = nullptr;
};
