// SPDX-License-Identifier: MIT
#include "runselector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

RunSelector::RunSelector(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("runSelector"));
    m_runs = new QComboBox;
    m_runs->setAccessibleName(QStringLiteral("Run shown in the results"));
    auto* label = new QLabel(QStringLiteral("R&un:"));
    label->setBuddy(m_runs);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_runs, 1);
    connect(m_runs, &QComboBox::activated, this, &RunSelector::runChosen);
    setVisible(false);
}

int RunSelector::setRuns(const QStringList& names)
{
    if (names != m_names) {
        const QSignalBlocker blocker(m_runs);
        const qsizetype kept = names.indexOf(m_runs->currentText());
        m_names = names;
        m_runs->clear();
        m_runs->addItems(names);
        m_runs->setCurrentIndex(names.isEmpty() ? -1 : int(std::max<qsizetype>(0, kept)));
    }
    setVisible(names.size() > 1);
    return current();
}

int RunSelector::current() const
{
    return std::max(0, m_runs->currentIndex());
}
