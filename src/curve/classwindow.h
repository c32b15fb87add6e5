// SPDX-License-Identifier: MIT
#pragma once

#include "classlistener.h"
#include "classstate.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

class BenchTile;
class CurveWindow;
class QGridLayout;
class QLabel;
class QTableWidget;

// The teacher's view of a class: a grid of the benches (BenchTile), and below it the class's
// results as replicate runs. The class's state is ClassState's, fed by a ClassListener; this
// window only shows it. A tile clicked opens the bench's curve, as shared then, in the usual
// window.
class ClassWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ClassWindow(const QString& className, QWidget* parent = nullptr);

    // Starts listening; false with the reason shown when the settings are refused. Refusals and
    // an unreachable broker later are shown in the status bar.
    bool listen(const BrokerAddress& address, const BrokerLogin& login);

    // The status bar's line: listening, unreachable, or why the broker refused.
    QString statusText() const;
    const ClassState& state() const { return m_state; }
    BenchTile* tile(const QString& bench) const { return m_tiles.value(bench); }
    // Opens the bench's curve in full (what a click on its tile does); the window, or null.
    CurveWindow* openBench(const QString& bench);
    // Writes the class report (File › Export class report…) to path: every bench's lab report,
    // then the class's summary. False with the reason in the status bar when it could not.
    bool exportReport(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns() const;
    void placeTiles();
    void benchChanged(const QString& bench);
    void updateResults();
    void showStatus(const QString& text);
    void chooseReportFile();

    ClassState m_state;
    ClassListener m_listener;
    QHash<QString, BenchTile*> m_tiles;
    QGridLayout* m_grid = nullptr;
    int m_columns = 1;
    QTableWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    // The results table follows the runs at most this often: readings come twice a second.
    QTimer m_resultsTimer;
};
