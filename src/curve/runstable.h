// SPDX-License-Identifier: MIT
#pragma once

#include "runset.h"

#include <QGroupBox>

class QLabel;
class QPushButton;
class QTableWidget;

// The runs compared: one row per run (a check box that shows or hides it, its colour and name,
// its first equivalence volume and concentration), then the mean, standard deviation and
// relative standard deviation of the runs shown, and a note of what the statistics leave out.
// A run is removed with the button or the Delete key. Shown while there are several runs.
class RunsTable : public QGroupBox
{
    Q_OBJECT

public:
    explicit RunsTable(QWidget* parent = nullptr);

    void setComparison(const RunComparison& comparison);

Q_SIGNALS:
    // The user ticked or unticked the run at index (of the comparison's lines).
    void shownChanged(int index, bool shown);
    // The user asked for the run at index to be removed.
    void removeRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeCurrent();
    void updateRemoveButton();

    QTableWidget* m_table = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_note = nullptr;
    qsizetype m_runs = 0;
};
