// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;

// The choice of the run whose results the results panel shows; hidden while there is only one.
class RunSelector : public QWidget
{
    Q_OBJECT

public:
    explicit RunSelector(QWidget* parent = nullptr);

    // Lists the runs and returns the one chosen: the run of the name chosen before while it is
    // listed (the file reloaded, a run added or hidden beside it), else the first. Emits nothing.
    int setRuns(const QStringList& names);
    int current() const;

Q_SIGNALS:
    // The user chose another run.
    void runChosen(int index);

private:
    QComboBox* m_runs = nullptr;
    QStringList m_names;
};
