// SPDX-License-Identifier: MIT
#pragma once

#include "stability.h"

#include <QWidget>

class QDoubleSpinBox;
class StabilityStrip;

// Under the live curve: the stability rule's two inputs ("Stable within 0.02 pH over 5 s") and
// the strip of the last two minutes' readings.
class StabilityPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StabilityPanel(QWidget* parent = nullptr);

    StabilityRule rule() const;
    void setRule(const StabilityRule& rule);
    StabilityStrip* strip() const { return m_strip; }

Q_SIGNALS:
    void ruleChanged();

private:
    QDoubleSpinBox* m_window = nullptr;
    QDoubleSpinBox* m_span = nullptr;
    StabilityStrip* m_strip = nullptr;
};
