// SPDX-License-Identifier: MIT
#pragma once

#include "recordingquality.h"

#include <QWidget>

class QLabel;

// The top of the live window, to be read from across the bench: the current pH in large
// figures, the indicator of how current and settled it is beside it, and one line of advice on
// the next step below.
class LiveReadout : public QWidget
{
    Q_OBJECT

public:
    explicit LiveReadout(QWidget* parent = nullptr);

    // The reading's value and the indicator's text and colour.
    void setReading(const ReadingState& reading, const StabilityRule& rule);
    void setAdvice(const QString& text);
    // What the meter sends beside the pH ("25.0 °C  ·  −12.3 mV"), beside the figures.
    void setSideValues(const QString& text);
    // The line under the advice while the run is shared with the class; empty hides it.
    void setSharing(const QString& text);

    // The pixel size of the readout's figures.
    static constexpr int kReadoutPixels = 56;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Look { Plain, Good, Warning, Muted };
    void setLook(Look look);

    QLabel* m_value = nullptr;
    QLabel* m_indicator = nullptr;
    QLabel* m_sideValues = nullptr;
    QLabel* m_advice = nullptr;
    QLabel* m_sharing = nullptr;
    Look m_look = Look::Plain;
    bool m_muted = false;
    bool m_fontsSet = false;
};
