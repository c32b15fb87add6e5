// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "doubtfulpoints.h"
#include "fileinputs.h"
#include "pointsfile.h"
#include "stepadvice.h"

#include <QScrollArea>

class QGroupBox;
class QVBoxLayout;
class RunSelector;
class SampleInputs;

// The results beside the curve, top to bottom: the run shown (for a file of several runs), the
// equivalence points, Gran's method, the half-equivalence points, the concentration with its
// inputs, the sample's description, the rows skipped when reading, and the doubtful points with
// their Use / Leave out buttons.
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
    void showConcentration(const QString& text);
    // The curve fit's lines (fitLines), or why there is none.
    void showFit(const QStringList& lines);

    // The sample's description and the concentration's inputs as typed (no excluded rows).
    FileInputs sampleInputs() const;
    void setSampleInputs(const FileInputs& inputs);
    // Shows the inputs and the doubtful points without a way to change them.
    void setReadOnly(bool readOnly);

Q_SIGNALS:
    void runChosen(int index);
    // The user asked for the row to be taken in (excluded false) or left out.
    void exclusionRequested(int row, bool excluded);
    // The user changed the titrant, the sample's volume (which Gran's plot of a strong acid or
    // base needs as the volume in the beaker at the start) or the ratio.
    void concentrationInputChanged();
    // The user changed the sample's name, the operator or the notes.
    void sampleDescriptionChanged();

private:
    RunSelector* m_runSelector = nullptr;
    QVBoxLayout* m_equivalenceList = nullptr;
    QVBoxLayout* m_granList = nullptr;
    QVBoxLayout* m_fitList = nullptr;
    QVBoxLayout* m_halfEquivalenceList = nullptr;
    QVBoxLayout* m_skippedList = nullptr;
    QGroupBox* m_skippedBox = nullptr;
    SampleInputs* m_inputs = nullptr;
    DoubtfulPoints* m_doubtful = nullptr;
};
