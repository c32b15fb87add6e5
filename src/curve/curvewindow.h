// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "curvesource.h"
#include "labreport.h"
#include "pointexclusion.h"
#include "points.h"
#include "pointsfile.h"
#include "readinghistory.h"
#include "recordingquality.h"
#include "sharesettings.h"
#include "stability.h"
#include "titrationshape.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QTimer>

#include <functional>
#include <future>
#include <optional>

class ClassSharing;
class ClassWindow;
class CurvePlot;
class CurveSession;
class FileFollower;
class FitView;
class GranPlotView;
class LiveReadout;
class MeterLog;
class PointClicks;
class PointsTable;
class QAction;
class QLabel;
class QMenu;
class QScreen;
class QSettings;
class QSplitter;
class QPrinter;
class ResultsPanel;
class RunsTable;
class StabilityPanel;

// The titration curve of a set of points: pH and dpH/dV against volume with the equivalence and
// half-equivalence points marked, the results beside it, and exports of plot and points. The
// points come from a file (openFile, which is then watched and reloaded when it changes) or from
// any other source (showPoints, e.g. the logger's table).
//
// Live mode, while the window follows a readings history (followReadings): the logger's window
// beside it feeds the points and the readings. The stability strip and indicator show under the
// plot, the current reading in large figures with advice on the next step above it, File > Open
// and dropped files are off so the curve stays the logger's table, and Quit becomes Close
// (Ctrl+W), since closing the curve does not end the logger. A point recorded on a reading that
// was not current is drawn hollow, listed and left out of the analysis until the user takes it
// in; one recorded while the reading drifted is marked and listed.
class CurveWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CurveWindow(QWidget* parent = nullptr);
    ~CurveWindow() override;

    // Shows the file's curve and watches the file; a file that cannot be read keeps the shown
    // curve in place and says why. Returns whether the file is shown.
    bool openFile(const QString& path);
    // Shows the files' runs beside those shown, compared in the runs table (File › Add run…);
    // with `replace`, or when nothing is shown, in place of them: the first file that opens is
    // opened and followed as by openFile. Files that cannot be read, or are shown already, are
    // reported in one message. True when every file is shown.
    bool addRuns(const QStringList& paths, bool replace = false);

    // Shows points from a source other than a file, titled with sourceName; stops watching the
    // file shown before, if any. rows gives each point's table row (without them the points are
    // numbered 1, 2, …), notes what was known of the reading when a row was recorded.
    void showPoints(const PointTable& table, const QString& sourceName, const QList<int>& rows = {},
        const QHash<int, RecordingNote>& notes = {});

    // Shows a bench's run as its class shares it, read-only: the points with those the bench
    // left out (by their place among the points, 1 for the first, with why) and no others, and
    // the bench's inputs. Its points, exclusions and inputs cannot be changed, nothing can be
    // opened into it and nothing is shared from it.
    void showSharedRun(const PointTable& table, const QString& sourceName,
        const QMap<int, QString>& leftOut, const FileInputs& inputs);
    bool isReadOnly() const { return m_readOnly; }

    // Shows the stability strip fed from history (owned by the caller, outliving the window or
    // until followReadings(nullptr)) and turns live mode on; nullptr hides it and turns live
    // mode off.
    void followReadings(const ReadingHistory* history);
    bool isLive() const { return m_history != nullptr; }
    // The meter's line: the indicator says "Not connected" while it is closed and "No reading
    // for N s" when it is open and silent.
    void setLine(const LineState& line);
    // The line open since a moment not known, or closed.
    void setConnected(bool connected) { setLine({ connected }); }
    // The followed history got a reading or a recording: redraw the strip and the indicator.
    void readingsChanged();
    // The log of the meter's lines (owned by the caller, as the history): its temperature and
    // potential beside the reading, and its readings exported from the strip's menu.
    void followMeter(const MeterLog* log);

    // The stability rule as the window's two inputs set it.
    StabilityRule stabilityRule() const;
    // The rule as the user last set it, for a recording made while no window is open.
    static StabilityRule savedStabilityRule();

    // Opens a file of File › Open Recent; one that no longer exists leaves the list, with a
    // message. False when nothing was opened.
    bool openRecentFile(const QString& path);

    // Takes the screen as curveLayout decides for its free area: size, place, the results
    // column's width and the plot's least size. The live window is placed by the logger instead.
    void fitScreen(const QScreen* screen);

    // The exports of what is shown; each writes the whole file or nothing, and a failure is
    // shown with its reason. False when nothing is shown or the file could not be written.
    bool exportPng(const QString& path);
    bool exportPdf(const QString& path);
    bool exportCsv(const QString& path);
    // The meter's readings of the session (see meterReadingsCsv).
    bool exportReadings(const QString& path);
    // The lab report of the chosen run: a PDF on the locale's paper, or on the printer as set up.
    bool exportReport(const QString& path);
    // The points and results as an .xlsx workbook (see spreadsheetexport.h).
    bool exportSpreadsheet(const QString& path);
    bool printReport(QPrinter& printer);

    // The sample's description and the concentration's inputs, as typed: a file's are its own,
    // kept in the settings; a source without a file starts empty and keeps them while shown.
    FileInputs sampleInputs() const;
    // As if typed (the excluded rows are not among them).
    void setSampleInputs(const FileInputs& inputs);
    void setConcentrationInput(const ConcentrationInput& input);

    // The points of the run shown that are left out of its analysis, in recorded order, each
    // with its row and why: the reading's note for a live point recorded on a doubtful reading,
    // else "left out".
    QList<LeftOutPoint> leftOutPoints() const;

    // The inputs and points left out kept for the files shown.
    CurveSession& session() { return *m_session; }

    // Live mode: shares the run shown and the readings with a class (File › Share with class…
    // asks for the settings), until stopSharing() or the end of live mode. False, with the reason
    // shown, when the settings are refused. The fields typed are remembered, the password only in
    // the keyring.
    bool shareWithClass(const ShareSettings& typed, const QString& password);
    void stopSharing();
    ClassSharing& sharing() { return *m_sharing; }

    // Opens the teacher's grid of a class (File › Class view… asks for the settings, not in live
    // mode): the names are checked before anything connects. The window, or null with the reason
    // shown. The fields typed are remembered, the password only in the keyring.
    ClassWindow* openClassView(const ShareSettings& typed, const QString& password);

    // Receives the failures that would open a message box; tests capture them with it. An empty
    // presenter restores the box.
    using MessagePresenter = std::function<void(const QString& text)>;
    void setMessagePresenter(MessagePresenter presenter);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Failure {
        Interrupting, // the user asked for it: a message box
        Background, // a reload: the status bar, the curve stays
    };

    void buildMenu();
    QWidget* buildViews();

    // Shows the runs of one source, overlaid, with the results of the chosen one.
    void showRuns(const QList<Run>& runs, const CurveSource& source);
    // Shows the runs the runs table holds, after the user showed, hid, added or removed some.
    void showRunSet();
    void chooseRun(int index);
    // Analyses every run anew, with the sample volume as the volume in the beaker at the start.
    void analyseRuns();
    // Shows the analyses; the volumes the user zoomed into stay while the source stays the same.
    void updatePlot(const CurveSource& shown, bool shownHadPoints);
    void updateResults();
    void updateConcentration();
    // The concentration's inputs changed: analysed anew, kept for a file.
    void concentrationInputChanged();
    void keepSampleInputs();
    LabReportSource reportSource() const;
    // The lab report of what is shown; none, and `failure` with the reason shown, when a result
    // is not a finite number.
    std::optional<LabReport> labReport(const QString& failure);
    void choosePrinter();
    void reload();
    void showFailure(const QString& message, Failure kind);
    void showStatus(const QString& text);
    void updateLiveMode();
    void updateStability();
    // The user's choice of the points left out changed, and the analyses with it.
    void reanalysed();
    void updateMarkedPoints();
    void setExcluded(int row, bool excluded);
    void undoExclusion();
    void storeExclusionOfFile();
    void restoreExclusionsOfFiles();
    int exclusionRun(int shown) const;
    // The exclusion's run of each of `count` runs shown.
    QList<int> exclusionRuns(qsizetype count) const;

    void chooseClassSharing();
    void chooseClassView();
    // Hands the run shown to the class's sharing, while shared.
    void shareShown();

    void moveTablesToTabs();
    // In `width`, the width of the plot's column.
    void placeTablesSideBySide(int width);
    void chooseFileToOpen();
    void listRecentFiles();
    void chooseRunsToAdd();
    void chooseExportPath(const QString& title, const QString& filter, ExportKind kind,
        bool (CurveWindow::*write)(const QString&));
    // Shows a failed export's reason; true when the file was written.
    bool exported(const QString& path, const QString& error);
    void rememberFolder(const QString& path);
    // The file opened last, as the folder and first of the recent files, if not written yet.
    void writeRecentFile();
    // The settings, the file opened last written to them first: for the folder and recent files.
    QSettings recentSettings();
    void saveInputs() const;
    void restoreInputs();

    // The chosen run's points and analysis (the runs shown and their analyses are the session's).
    PointTable m_table;
    Analysis m_analysis;
    FitOutcome m_fit; // of m_analysis
    // The fit being made on another core while the rest of the window is brought up to date;
    // taken into m_fit where its results are shown.
    std::future<FitOutcome> m_fitting;
    CurveSource m_source;
    // When the live table's first point was shown: the titration's own date on its report.
    QDateTime m_firstRecorded;

    const ReadingHistory* m_history = nullptr;
    const MeterLog* m_meterLog = nullptr;
    QAction* m_exportReadingsAction = nullptr;
    LineState m_line;
    // Time passes without readings too: the indicator follows it while live and shown.
    QTimer m_stabilityTimer;
    // Each point's row, and what was known of the reading when each row was recorded.
    QList<int> m_rows;
    QHash<int, RecordingNote> m_notes;
    // Each run's points that break the titration's shape, by the run of the exclusion and row:
    // left out by default.
    QHash<int, QHash<int, DoubtfulPoint>> m_doubtful;

    // A shared run's points left out, with the bench's reasons; read-only while shown.
    QHash<int, QString> m_sharedReasons;
    bool m_readOnly = false;

    FileFollower* m_follower = nullptr;
    // The runs shown, their analyses and points left out; the inputs kept for the files shown.
    CurveSession* m_session = nullptr;
    QString m_sessionNote; // what the session said while a file was opened or reloaded
    ClassSharing* m_sharing = nullptr;
    MessagePresenter m_presenter;

    QSplitter* m_splitter = nullptr; // the curve and the results beside it
    CurvePlot* m_plot = nullptr;
    GranPlotView* m_granView = nullptr;
    FitView* m_fitView = nullptr;
    ResultsPanel* m_results = nullptr;
    PointsTable* m_pointsTable = nullptr;
    PointClicks* m_pointClicks = nullptr;
    RunsTable* m_runsTable = nullptr;
    StabilityPanel* m_stabilityPanel = nullptr;
    LiveReadout* m_readout = nullptr;
    QLabel* m_status = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_addRunAction = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_shareAction = nullptr;
    QAction* m_stopSharingAction = nullptr;
    QAction* m_classViewAction = nullptr;
    QList<QAction*> m_exportActions;
    // The file opened whose folder and place among the recent files are not written yet.
    QString m_pendingRecentFile;
    bool m_painted = false; // the window's first frame, after which the settings are written
};
