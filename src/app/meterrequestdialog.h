// SPDX-License-Identifier: MIT
#pragma once

#include "meterrequest.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;

// The operator's own request for a meter that answers only when asked: the text to send, with
// escapes for the bytes that cannot be typed, and how often.
class MeterRequestDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MeterRequestDialog(const MeterRequest& current, QWidget* parent = nullptr);

    // The request as typed; throws std::runtime_error with the reason when it cannot be sent.
    MeterRequest request() const;

private:
    QLineEdit* m_text = nullptr;
    QDoubleSpinBox* m_interval = nullptr;
};
