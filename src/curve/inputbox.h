// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QDoubleSpinBox;

// A number input named for tests and for screen readers.
QDoubleSpinBox* inputBox(const QString& name, const QString& accessibleName, int decimals,
    double minimum, double maximum, double step);
