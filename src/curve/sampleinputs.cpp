// SPDX-License-Identifier: MIT
#include "sampleinputs.h"

#include "number.h"
#include "selectablelabel.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A form whose fields inputs() reads into a FileInputs and setInputs() fills from one. Typed text
// becomes a number in positive(), which drops values that cannot be used, and numberText() turns a
// stored number back into text. Typing sends numbersEdited or descriptionEdited, while filling the
// form from code sends neither. The concentration is only displayed here: showConcentration()
// takes finished text.
constexpr int kNotesLines = 3;

QLineEdit* textField(const QString& name, const QString& accessibleName)
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    // The clear button, which shows only over text, comes with the first text: the style's icon
    // costs about a millisecond a field, which the window would otherwise pay before it appears.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        if (!text.isEmpty() && !field->isClearButtonEnabled())
            field->setClearButtonEnabled(true);
    });
    return field;
}

// Digits with "." or "," as the decimal separator, as the tables are typed.
QLineEdit* numberField(const QString& name, const QString& accessibleName, QObject* parent)
{
    QLineEdit* field = textField(name, accessibleName);
    // Each part of the pattern is optional, so an empty field, "5," and ".5" pass, while a sign or
    // an exponent cannot be typed. A line edit does not own its validator, hence the parent.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*\\d*([.,]\\d*)?\\s*")), parent));
    return field;
}

// Zero, a negative number, NaN and infinity all become nullopt, as does text for which parseNumber
// has no value, so a typed 0 is never passed on.
std::optional<double> positive(const QLineEdit* field)
{
    const std::optional<double> value = parseNumber(field->text());
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The C locale writes "." whatever the system's locale, and the shortest form still reads back as
// the same double: 0.1 gives "0.1". No value gives an empty text, which clears the field.
QString numberText(const std::optional<double>& value)
{
    return value ? QLocale::c().toString(*value, 'g', QLocale::FloatingPointShortest) : QString();
}

} // namespace

SampleInputs::SampleInputs(QWidget* parent)
    : QWidget(parent)
{
    m_sampleName = textField(QStringLiteral("sampleName"), QStringLiteral("Sample name"));
    m_operator = textField(QStringLiteral("operatorName"), QStringLiteral("Operator"));
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(
        m_notes->fontMetrics().lineSpacing() * kNotesLines + 2 * m_notes->frameWidth() + 8);
    m_titrant = numberField(QStringLiteral("titrantConcentration"),
        QStringLiteral("Titrant concentration (mol/L)"), this);
    m_sample
        = numberField(QStringLiteral("sampleVolume"), QStringLiteral("Sample volume (mL)"), this);
    m_ratio = numberField(QStringLiteral("ratio"), QStringLiteral("Ratio titrant : analyte"), this);
    m_ratio->setPlaceholderText(QStringLiteral("1"));
    m_concentration = new SelectableLabel;
    m_concentration->setObjectName(QStringLiteral("concentration"));
    // Two lines kept, so the boxes below stay put while "enter titrant and sample volume"
    // (two lines in a narrow column) becomes a one-line result as the user types.
    m_concentration->setMinimumHeight(2 * m_concentration->fontMetrics().lineSpacing());
    m_concentration->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* concentration = new QGroupBox(QStringLiteral("Concentration"));
    auto* numbers = new QFormLayout(concentration);
    numbers->addRow(QStringLiteral("&Titrant (mol/L):"), m_titrant);
    numbers->addRow(QStringLiteral("&Sample volume (mL):"), m_sample);
    numbers->addRow(QStringLiteral("&Ratio titrant : analyte:"), m_ratio);
    numbers->addRow(m_concentration);

    auto* sample = new QGroupBox(QStringLiteral("Sample"));
    sample->setObjectName(QStringLiteral("sample"));
    auto* description = new QFormLayout(sample);
    description->addRow(QStringLiteral("Sample &name:"), m_sampleName);
    description->addRow(QStringLiteral("&Operator:"), m_operator);
    description->addRow(QStringLiteral("Not&es:"), m_notes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(concentration);
    layout->addWidget(sample);

    for (QLineEdit* field : { m_titrant, m_sample, m_ratio })
        connect(field, &QLineEdit::textEdited, this, &SampleInputs::numbersEdited);
    for (QLineEdit* field : { m_sampleName, m_operator })
        connect(field, &QLineEdit::textEdited, this, &SampleInputs::descriptionEdited);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &SampleInputs::descriptionEdited);
}

FileInputs SampleInputs::inputs() const
{
    FileInputs inputs;
    inputs.sampleName = m_sampleName->text();
    inputs.operatorName = m_operator->text();
    inputs.notes = m_notes->toPlainText();
    inputs.titrantMolPerL = positive(m_titrant);
    inputs.sampleMl = positive(m_sample);
    inputs.ratio = positive(m_ratio);
    return inputs;
}

void SampleInputs::setInputs(const FileInputs& inputs)
{
    // setPlainText emits textChanged just as typing does, which would reach descriptionEdited; the
    // block ends with the function.
    const QSignalBlocker blockNotes(m_notes);
    m_sampleName->setText(inputs.sampleName);
    m_operator->setText(inputs.operatorName);
    m_notes->setPlainText(inputs.notes);
    m_titrant->setText(numberText(inputs.titrantMolPerL));
    m_sample->setText(numberText(inputs.sampleMl));
    m_ratio->setText(numberText(inputs.ratio));
}

void SampleInputs::showConcentration(const QString& text)
{
    m_concentration->setText(text);
}

void SampleInputs::setReadOnly(bool readOnly)
{
    for (QLineEdit* field : { m_sampleName, m_operator, m_titrant, m_sample, m_ratio })
        field->setReadOnly(readOnly);
    m_notes->setReadOnly(readOnly);
}
