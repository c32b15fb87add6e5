// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "fileinputs.h"
#include "keptinputs.h"
#include "keptstore.h"
#include "pointexclusion.h"
#include "pointsfile.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QSettings;

// What the curve window shows and keeps, without widgets: the runs shown, their analyses and the
// points left out of them, with the undo of the user's last choice; and of the files shown, each
// file's points as read, the sample's inputs and the points left out, and their persistence in the
// settings. Inputs
// follow the titration (see keptinputs.h): a file at a known path that holds another titration
// starts empty, and the session says so.
//
// Writes are batched: a change is written at most once a second, and whatever waits when the
// session goes (or on flush()). At most kKeptFiles files are kept, the least recently used
// dropped first. A failure to write is reported once, with its reason, until a write succeeds.
class CurveSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kKeptFiles = ::kKeptFiles;
    static constexpr int kWriteDelayMs = 1000;

    // The settings it keeps in: by default openKeptInputs().
    using SettingsFactory = std::function<std::unique_ptr<QSettings>()>;
    explicit CurveSession(SettingsFactory settings = {}, QObject* parent = nullptr);
    ~CurveSession() override;

    // A file opened (or reloaded) holding `runs`: the inputs kept for its titration, the rows left
    // out by run among them; where nothing is kept for it, the rows the file marks left out
    // (`marked`, by run) are. The session follows the file from now on.
    FileInputs openFile(
        const QString& path, const RunPoints& runs, const QMap<int, QList<int>>& marked = {});
    // A file whose runs are shown beside the one opened: the rows left out by run kept for it (or
    // marked, as for openFile).
    QMap<int, QList<int>> addFile(
        const QString& path, const RunPoints& runs, const QMap<int, QList<int>>& marked = {});
    // The file read anew: the rows left out of its old points, by run, as rows of the new points
    // (a point that moved keeps its state; so do the doubtful points taken in, in inputsOf); none
    // when the file now holds another titration, whose inputs then start empty but for the rows it
    // marks left out (and newTitration, when given, is set).
    QMap<int, QList<int>> reloadFile(const QString& path, const RunPoints& runs,
        bool* newTitration = nullptr, const QMap<int, QList<int>>& marked = {});
    // No file shown: nothing is kept until the next file.
    void clear();

    FileInputs inputsOf(const QString& path) const { return m_files.value(path).inputs; }

    // The sample's description and numbers typed for the file (its rows left out stay).
    void setDescription(const QString& path, const FileInputs& inputs);
    // The rows left out of the file's runs, by run.
    void setExcludedRows(const QString& path, const QMap<int, QList<int>>& rows);
    // The rows the user took in, by run (FileInputs::includedRows).
    void setIncludedRows(const QString& path, const QMap<int, QList<int>>& rows);

    // Writes what waits now.
    void flush();
    bool hasPendingWrites() const { return !m_dirty.isEmpty(); }

    // The runs shown, analysed at once: each run's points left out of the exclusion's run
    // exclusionRuns[i] (its index where absent), each point's row given by rows (empty: numbered
    // 1, 2, … in its run), the sample's volume taken as the volume in the beaker at the start.
    void showRuns(const QList<Run>& runs, const QList<int>& exclusionRuns, const QList<int>& rows,
        std::optional<double> sampleMl);
    // Every run analysed anew with the sample's volume.
    void analyse(std::optional<double> sampleMl);
    const QList<Run>& runs() const { return m_runs; }
    const QList<Analysis>& analyses() const { return m_analyses; } // one per run
    const QList<int>& rows() const { return m_rows; }

    // Which points are left out. The user's choice for a row of a run (the exclusion's run) and
    // its undo change what is used: the runs are analysed anew and exclusionChanged says so.
    const PointExclusion& exclusion() const { return m_exclusion; }
    void setExcluded(int row, bool excluded, int run);
    bool undoExclusion();
    // Starting anew, neither undoable nor signalled: the choices restored, rows left out and rows
    // taken in by run (nothing to undo), or none, or the rows left out unless the user decides
    // otherwise (see PointExclusion).
    void restoreExclusions(
        const QMap<int, QList<int>>& rows, const QMap<int, QList<int>>& included = {});
    void clearExclusions();
    // The rows left out unless the user decides otherwise, by run; those of earlier runs go.
    void setLeftOutByDefault(const QHash<int, QSet<int>>& rowsByRun);

Q_SIGNALS:
    // The user's choices changed (a choice or its undo), and with them the analyses.
    void exclusionChanged();
    // "data.txt holds a new titration: inputs start empty", or why the inputs could not be kept.
    void message(const QString& text);

private:
    struct File
    {
        RunPoints runs;
        FileInputs inputs;
        bool marks = false; // the file marks points left out
    };

    std::unique_ptr<QSettings> settings() const;
    void changed(const QString& path);
    FileInputs load(
        const QString& path, const RunPoints& runs, const QMap<int, QList<int>>& marked);

    void analyseRuns();

    QList<Run> m_runs;
    QList<int> m_exclusionRuns;
    QList<int> m_rows;
    std::optional<double> m_sampleMl;
    QList<Analysis> m_analyses;
    PointExclusion m_exclusion;

    SettingsFactory m_settings;
    QHash<QString, File> m_files;
    QSet<QString> m_dirty;
    QTimer m_writeTimer;
    bool m_failureShown = false;
};
