// SPDX-License-Identifier: MIT
#include "doubtfulpoints.h"

#include "selectablelabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

DoubtfulPoints::DoubtfulPoints(QWidget* parent)
    : QGroupBox(QStringLiteral("Doubtful points"), parent)
{
    setObjectName(QStringLiteral("doubtfulPoints"));
    m_grid = new QGridLayout(this);
    m_grid->setColumnStretch(0, 1);
    setVisible(false);
}

void DoubtfulPoints::setLines(const QList<Line>& lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        auto* label = new SelectableLabel(line.text);
        label->setObjectName(QStringLiteral("doubtfulRow%1").arg(line.row));
        auto* button
            = new QPushButton(line.excluded ? QStringLiteral("Use") : QStringLiteral("Leave out"));
        button->setObjectName(QStringLiteral("doubtfulButton%1").arg(line.row));
        button->setAccessibleName(
            (line.excluded ? QStringLiteral("Use row %1") : QStringLiteral("Leave out row %1"))
                .arg(line.row));
        button->setToolTip(line.excluded ? QStringLiteral("Take this point into the analysis")
                                         : QStringLiteral("Leave this point out of the analysis"));
        const int row = line.row;
        const bool excluded = line.excluded;
        // Queued: the answer replaces the lines, this button among them.
        connect(
            button, &QPushButton::clicked, this,
            [this, row, excluded] { Q_EMIT exclusionRequested(row, !excluded); },
            Qt::QueuedConnection);
        m_grid->addWidget(label, int(i), 0);
        m_grid->addWidget(button, int(i), 1, Qt::AlignTop);
        button->setVisible(!m_readOnly);
    }
    setVisible(!lines.isEmpty());
}

void DoubtfulPoints::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (auto* button : findChildren<QPushButton*>())
        button->setVisible(!readOnly);
}
