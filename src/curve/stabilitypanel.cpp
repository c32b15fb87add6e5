// SPDX-License-Identifier: MIT
#include "stabilitypanel.h"

#include "curvedisplay.h"
#include "inputbox.h"
#include "stabilitystrip.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Lays out two number boxes above a strip and turns the boxes' values into a StabilityRule and
// back. The boxes hold the only copy of the rule, starting from a default StabilityRule, and a
// change in either is passed on as ruleChanged, which carries no value: the receiver calls rule().
StabilityPanel::StabilityPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("live"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);

    auto* row = new QHBoxLayout;
    row->addStretch();

    const StabilityRule defaults;
    m_span = inputBox(QStringLiteral("stabilitySpan"),
        QStringLiteral("Stable when the readings change at most (pH)"), 2, 0.01, 2, 0.01);
    m_span->setSuffix(QStringLiteral(" pH"));
    m_span->setValue(defaults.maxSpanPh);
    m_window = inputBox(QStringLiteral("stabilityWindow"),
        QStringLiteral("Stable over the last (seconds)"), 0, 1, kStripSecs, 1);
    m_window->setSuffix(QStringLiteral(" s"));
    m_window->setValue(defaults.windowSecs);
    auto* within = new QLabel(QStringLiteral("Stable &within"));
    within->setBuddy(m_span);
    auto* over = new QLabel(QStringLiteral("&over"));
    over->setBuddy(m_window);
    row->addWidget(within);
    row->addWidget(m_span);
    row->addWidget(over);
    row->addWidget(m_window);
    layout->addLayout(row);

    m_strip = new StabilityStrip;
    layout->addWidget(m_strip);

    for (QDoubleSpinBox* box : { m_window, m_span })
        connect(box, &QDoubleSpinBox::valueChanged, this, &StabilityPanel::ruleChanged);
}

StabilityRule StabilityPanel::rule() const
{
    // The window comes first, then the span; both are doubles, so swapping them would still
    // compile.
    return { m_window->value(), m_span->value() };
}

// Each box whose value changes sends its own ruleChanged, the window's before the span is set.
void StabilityPanel::setRule(const StabilityRule& rule)
{
    m_window->setValue(rule.windowSecs);
    m_span->setValue(rule.maxSpanPh);
}
