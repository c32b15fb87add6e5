// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "points.h"

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QTimer>

#include <functional>

class QAction;
class QCustomPlot;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

// The titration curve of a set of points: pH and dpH/dV against volume with the equivalence and
// half-equivalence points marked, the results beside it, and exports of plot and points. The
// points come from a file (openFile, which is then watched and reloaded when it changes) or from
// any other source (showPoints, e.g. the logger's table).
class CurveWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CurveWindow(QWidget* parent = nullptr);
    ~CurveWindow() override;

    // Shows the file's curve and watches the file; a file that cannot be read keeps the shown
    // curve in place and says why. Returns whether the file is shown.
    bool openFile(const QString& path);

    // Shows points from a source other than a file, titled with sourceName; stops watching the
    // file shown before, if any.
    void showPoints(const PointTable& table, const QString& sourceName);

    // The exports of what is shown; each writes the whole file or nothing, and a failure is
    // shown with its reason. False when nothing is shown or the file could not be written.
    bool exportPng(const QString& path);
    bool exportPdf(const QString& path);
    bool exportCsv(const QString& path);

    ConcentrationInput concentrationInput() const;
    void setConcentrationInput(const ConcentrationInput& input);

    // Receives the failures that would open a message box; tests capture them with it. An empty
    // presenter restores the box.
    using MessagePresenter = std::function<void(const QString& text)>;
    void setMessagePresenter(MessagePresenter presenter);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Failure {
        Interrupting, // the user asked for it: a message box
        Background, // a reload: the status bar, the curve stays
    };

    void buildMenu();
    QWidget* buildResultsPanel();
    void buildPlot();

    void showTable(const PointTable& table, const QString& sourceName);
    void updatePlot();
    void updateResults();
    void updateConcentration();
    void watch(const QString& path);
    void stopWatching();
    void reload();
    void showFailure(const QString& message, Failure kind);
    void showStatus(const QString& text);

    void chooseFileToOpen();
    void chooseExportPath(const QString& title, const QString& filter, const QString& suffix,
        bool (CurveWindow::*write)(const QString&));
    QString suggestedExportPath(const QString& ending) const;
    void rememberFolder(const QString& path);
    void saveInputs() const;
    void restoreInputs();

    PointTable m_table;
    Analysis m_analysis;
    QString m_sourceName;
    QString m_path; // the watched file; empty when the points come from elsewhere

    QFileSystemWatcher m_watcher;
    QTimer m_reloadTimer;
    MessagePresenter m_presenter;

    QCustomPlot* m_plot = nullptr;
    QVBoxLayout* m_equivalenceList = nullptr;
    QVBoxLayout* m_halfEquivalenceList = nullptr;
    QVBoxLayout* m_skippedList = nullptr;
    QGroupBox* m_skippedBox = nullptr;
    QLabel* m_concentration = nullptr;
    QDoubleSpinBox* m_titrant = nullptr;
    QDoubleSpinBox* m_sample = nullptr;
    QDoubleSpinBox* m_ratio = nullptr;
    QLabel* m_status = nullptr;
    QList<QAction*> m_exportActions;
};
