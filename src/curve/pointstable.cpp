// SPDX-License-Identifier: MIT
#include "pointstable.h"

#include "tabseparated.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

constexpr int kLinesShown = 5;

} // namespace

PointsTable::PointsTable(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("pointsTable"));
    setAccessibleName(QStringLiteral("Points"));
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false); // the points carry their own row numbers
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(
        PointsTableModel::UsedColumn, QHeaderView::ResizeToContents);
    connect(
        &m_model, &PointsTableModel::exclusionRequested, this, &PointsTable::exclusionRequested);

    auto* copyAction = new QAction(QStringLiteral("&Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction, &QAction::triggered, this, &PointsTable::copy);
    addAction(copyAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QSize PointsTable::sizeHint() const
{
    const int height = horizontalHeader()->sizeHint().height()
        + kLinesShown * verticalHeader()->defaultSectionSize() + 2 * frameWidth();
    return { QTableView::sizeHint().width(), height };
}

void PointsTable::setContent(const PointsTableContent& content)
{
    m_model.setContent(content);
}

QString PointsTable::selectedText() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    return tabSeparatedRows(m_model, rows);
}

void PointsTable::copy()
{
    QApplication::clipboard()->setText(selectedText());
}

void PointsTable::keyPressEvent(QKeyEvent* event)
{
    // The view's own Copy takes the current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
