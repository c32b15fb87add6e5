// SPDX-License-Identifier: MIT
#include "meterrequestdialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <stdexcept>

MeterRequestDialog::MeterRequestDialog(const MeterRequest& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("meterRequestDialog"));
    setWindowTitle(QStringLiteral("Request for the meter"));
    auto* form = new QFormLayout(this);

    m_text = new QLineEdit(requestText(current.request));
    m_text->setObjectName(QStringLiteral("requestText"));
    form->addRow(QStringLiteral("Request:"), m_text);

    auto* hint = new QLabel(
        QStringLiteral("As the meter's manual gives it: \\r for CR, \\n for LF, \\t for a tab, "
                       "\\xHH for any byte, \\\\ for a backslash."));
    hint->setWordWrap(true);
    form->addRow(hint);

    m_interval = new QDoubleSpinBox;
    m_interval->setObjectName(QStringLiteral("requestInterval"));
    m_interval->setRange(0.2, 3600);
    m_interval->setDecimals(1);
    m_interval->setSuffix(QStringLiteral(" s"));
    m_interval->setValue(double(current.intervalMsecs) / 1000.0);
    form->addRow(QStringLiteral("Every:"), m_interval);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

MeterRequest MeterRequestDialog::request() const
{
    QString error;
    const QByteArray bytes = requestBytes(m_text->text(), &error);
    if (bytes.isEmpty())
        throw std::runtime_error(error.toStdString());
    const auto interval = qint64(std::lround(m_interval->value() * 1000.0));
    return { QStringLiteral("Other: %1, every %2 s")
                 .arg(requestText(bytes), QString::number(m_interval->value())),
        bytes, interval };
}
