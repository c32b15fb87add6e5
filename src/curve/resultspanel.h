// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "doubtfulpoints.h"
#include "pointsfile.h"
#include "stepadvice.h"

#include <QScrollArea>

#include <optional>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class RunSelector;

// The results beside the curve, top to bottom: the run shown (for a file of several runs), the
// equivalence points, Gran's method, the half-equivalence points, the concentration with its
// inputs, the rows skipped when reading, and the doubtful points with their Use / Leave out
// buttons.
class ResultsPanel : public QScrollArea
{
    Q_OBJECT

public:
    explicit ResultsPanel(QWidget* parent = nullptr);

    // Lists the runs and returns the one chosen (see RunSelector::setRuns).
    int setRuns(const QStringList& names);
    int currentRun() const;

    // The results of the analysis of table's points; `advice` replaces the note of a curve
    // without an equivalence point when it tells how to reach one. Nothing is listed without
    // points.
    void showResults(const Analysis& analysis, const PointTable& table, const StepAdvice& advice);
    void setDoubtfulPoints(const QList<DoubtfulPoints::Line>& lines);
    void showConcentration(std::optional<double> molPerL);

    ConcentrationInput concentrationInput() const;
    void setConcentrationInput(const ConcentrationInput& input);

Q_SIGNALS:
    void runChosen(int index);
    // The user asked for the row to be taken in (excluded false) or left out.
    void exclusionRequested(int row, bool excluded);
    void concentrationInputChanged();
    // The volume in the beaker at the start, which Gran's plot of a strong acid or base needs.
    void sampleVolumeChanged();

private:
    RunSelector* m_runSelector = nullptr;
    QVBoxLayout* m_equivalenceList = nullptr;
    QVBoxLayout* m_granList = nullptr;
    QVBoxLayout* m_halfEquivalenceList = nullptr;
    QVBoxLayout* m_skippedList = nullptr;
    QGroupBox* m_skippedBox = nullptr;
    QLabel* m_concentration = nullptr;
    QDoubleSpinBox* m_titrant = nullptr;
    QDoubleSpinBox* m_sample = nullptr;
    QDoubleSpinBox* m_ratio = nullptr;
    DoubtfulPoints* m_doubtful = nullptr;
};
