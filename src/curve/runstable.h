// SPDX-License-Identifier: MIT
#pragma once

#include "curvesource.h"
#include "runset.h"

#include <QGroupBox>

class QLabel;
class QPushButton;
class QTableWidget;

// The runs compared: one row per run (a check box that shows or hides it, its colour and name,
// its first equivalence volume and concentration), then the mean, standard deviation and
// relative standard deviation of the runs shown, and a note of what the statistics leave out.
// A run is removed with the button or the Delete key. Holds the set of runs the plot shows, and
// is shown while there are several.
class RunsTable : public QGroupBox
{
    Q_OBJECT

public:
    explicit RunsTable(QWidget* parent = nullptr);

    const RunSet& runSet() const { return m_set; }
    // See RunSet: the runs of the file opened, in place of all; the file opened read anew; a
    // file's runs beside the others (false when it is shown already); nothing at all.
    void open(const QString& path, const QList<Run>& runs);
    void reload(const QList<Run>& runs);
    bool add(const QString& path, const QList<Run>& runs);
    void clear();

    // The runs shown, in order, named as the plot's legend names them.
    QList<Run> shownRuns() const;
    // The source the shown runs count as: the file opened, or once its runs were removed the
    // file of the first run left.
    CurveSource source() const;

    // The analyses of the shown runs (in the order of shownRuns), for their numbers and
    // statistics; the concentration of each with the inputs, when given.
    void showAnalyses(
        const QList<Analysis>& analyses, const std::optional<ConcentrationInput>& input);
    void setComparison(const RunComparison& comparison);

Q_SIGNALS:
    // The user showed, hid or removed a run: the runs shown have changed.
    void runsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeCurrent();
    void updateRemoveButton();

    RunSet m_set;
    QTableWidget* m_table = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_note = nullptr;
    qsizetype m_runs = 0;
};
