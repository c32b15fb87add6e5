// SPDX-License-Identifier: MIT
#include "inputbox.h"

#include <QDoubleSpinBox>

QDoubleSpinBox* inputBox(const QString& name, const QString& accessibleName, int decimals,
    double minimum, double maximum, double step)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}
