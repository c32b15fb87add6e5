// SPDX-License-Identifier: MIT
#include "tmemo.h"

#include <QPlainTextEdit>
#include <QTextBlock>

// Keeps log lines in a deque until the first show event, then moves them into a QPlainTextEdit.
// Whether m_editor is null decides in each method which of the two stores is used. The limit is
// raised to at least 1.
TMemo::TMemo(int lineLimit, QWidget* parent)
    : QWidget(parent)
    , m_lineLimit(qMax(1, lineLimit))
{
}

void TMemo::setLines(const QStringList& lines)
{
    if (m_editor) {
        m_editor->setPlainText(lines.join(u'\n'));
        return;
    }
    m_lines.clear();
    for (const QString& line : lines)
        appendLine(line);
}

void TMemo::appendLine(const QString& line)
{
    if (m_editor) {
        m_editor->appendPlainText(line);
        return;
    }
    m_lines.push_back(line);
    // Lines arrive singly, so dropping one is enough: at a limit of 3, the fourth pushes out the
    // first.
    if (int(m_lines.size()) > m_lineLimit)
        m_lines.pop_front();
}

QStringList TMemo::lines() const
{
    QStringList result;
    if (!m_editor) {
        result.reserve(qsizetype(m_lines.size()));
        for (const QString& line : m_lines)
            result.append(line);
        return result;
    }
    // Block by block: toPlainText() would turn no-break spaces into spaces.
    result.reserve(m_editor->blockCount());
    for (QTextBlock block = m_editor->document()->firstBlock(); block.isValid();
         block = block.next())
        result.append(block.text());
    return result;
}

int TMemo::lineCount() const
{
    // An empty document still has one block, so an empty memo counts 0 before the editor exists
    // and 1 after.
    return m_editor ? m_editor->blockCount() : int(m_lines.size());
}

void TMemo::showEvent(QShowEvent* event)
{
    if (!m_editor)
        makeEditor();
    QWidget::showEvent(event);
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    if (m_editor)
        m_editor->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TMemo::makeEditor()
{
    // Read before m_editor is set, because lines() turns to the editor as soon as there is one.
    const QStringList held = lines();
    m_lines.clear();
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(objectName() + QStringLiteral("Editor"));
    m_editor->setGeometry(rect());
    m_editor->setMaximumBlockCount(m_lineLimit);
    m_editor->setPlainText(held.join(u'\n'));
    // A child added to a parent already visible stays hidden until it is shown.
    m_editor->show();
    setFocusProxy(m_editor);
    setFocusPolicy(m_editor->focusPolicy());
}
