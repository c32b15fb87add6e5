// SPDX-License-Identifier: MIT
#pragma once

#include "fileinputs.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What the user tells of a titration beyond its points, in two groups: the concentration's
// inputs (the titrant's concentration, the sample's volume and the ratio) with the concentration
// they give, and the sample's name, the operator and notes. Every field may be empty: an empty
// ratio is 1, shown as the placeholder.
class SampleInputs : public QWidget
{
    Q_OBJECT

public:
    explicit SampleInputs(QWidget* parent = nullptr);

    // The fields as typed; numbers that are not above 0 count as not given. Rows are never
    // excluded here: excludedRows stays empty.
    FileInputs inputs() const;
    // Fills the fields (excludedRows is ignored) without emitting a signal.
    void setInputs(const FileInputs& inputs);
    // The analyte's concentration as the results give it.
    void showConcentration(const QString& text);
    // Fields that show but do not take typing.
    void setReadOnly(bool readOnly);

Q_SIGNALS:
    // The user changed the titrant, the sample's volume or the ratio.
    void numbersEdited();
    // The user changed the sample's name, the operator or the notes.
    void descriptionEdited();

private:
    QLineEdit* m_sampleName = nullptr;
    QLineEdit* m_operator = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLineEdit* m_titrant = nullptr;
    QLineEdit* m_sample = nullptr;
    QLineEdit* m_ratio = nullptr;
    QLabel* m_concentration = nullptr;
};
