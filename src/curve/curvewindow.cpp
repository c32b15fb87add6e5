// SPDX-License-Identifier: MIT
#include "curvewindow.h"

#include "classsharing.h"
#include "classwindow.h"
#include "curveexports.h"
#include "curvelayout.h"
#include "curveplot.h"
#include "curvesession.h"
#include "filefollower.h"
#include "filerun.h"
#include "fitprefetch.h"
#include "fitreport.h"
#include "fitview.h"
#include "granplotview.h"
#include "inputvalues.h"
#include "labreportexport.h"
#include "livereadout.h"
#include "meterlog.h"
#include "papersize.h"
#include "passwordstore.h"
#include "plotcaption.h"
#include "pointclicks.h"
#include "pointsfile.h"
#include "pointstable.h"
#include "precision.h"
#include "recentfiles.h"
#include "report.h"
#include "resultspanel.h"
#include "runsdisplay.h"
#include "runstable.h"
#include "savefile.h"
#include "sharedialog.h"
#include "spreadsheetexport.h"
#include "stabilitypanel.h"
#include "stabilitystrip.h"
#include "stepadvice.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("Titration curve");

QSettings settings()
{
    return QSettings(QStringLiteral("Vornak"), QStringLiteral("titration-curve"));
}

const QString kFolderKey = QStringLiteral("lastFolder");
const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kStabilityWindowKey = QStringLiteral("stability/windowSecs");
const QString kStabilitySpanKey = QStringLiteral("stability/maxSpanPh");

// Often enough that "Stable" goes when the readings stop, seldom enough to cost nothing.
constexpr int kStabilityRefreshMs = 500;

// A restored input: the stored value when it is a positive number, else the default.
double storedInput(const QSettings& store, const QString& key, double fallback)
{
    bool ok = false;
    const double value = store.value(key).toDouble(&ok);
    return ok && value > 0 ? value : fallback;
}

const QString kTitrationFiles
    = QStringLiteral("Titration data (*.txt *.csv *.tsv *.dat *.xlsx *.ods);;Spreadsheets (*.xlsx "
                     "*.ods);;All files (*)");

QString reasonOf(const std::exception& error)
{
    return QString::fromUtf8(error.what()); // a PointsFileError's message, for the user
}

// The fields remembered, and the password kept for them in the keyring unless one is typed first.
void fillDialog(ShareDialog& dialog, const ShareSettings& remembered)
{
    dialog.setSettings(remembered);
    const QString key = passwordKeyOf(remembered);
    if (!key.isEmpty()) {
        PasswordStore::read(key, &dialog, [&dialog](const QString& password) {
            if (dialog.password().isEmpty())
                dialog.setPassword(password);
        });
    }
}

} // namespace

CurveWindow::CurveWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(kTitle);
    setAcceptDrops(true);
    resize(880, 560);

    auto* curve = new QWidget;
    auto* curveLayout = new QVBoxLayout(curve);
    curveLayout->setContentsMargins(0, 0, 0, 0);
    m_readout = new LiveReadout;
    curveLayout->addWidget(m_readout);
    // Under the plot: the points, for a glance at what is used, and the runs compared while
    // there are several. The plot keeps the room.
    m_pointsTable = new PointsTable;
    // No room of its own in the window's least size: the table gives way to the plot.
    m_pointsTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_runsTable = new RunsTable;
    auto* underPlot = new QSplitter(Qt::Vertical);
    underPlot->setObjectName(QStringLiteral("underPlot"));
    underPlot->addWidget(buildViews());
    underPlot->addWidget(m_pointsTable);
    underPlot->addWidget(m_runsTable);
    underPlot->setStretchFactor(0, 1);
    underPlot->setCollapsible(0, false);
    underPlot->setCollapsible(2, false);
    curveLayout->addWidget(underPlot, 1);
    m_stabilityPanel = new StabilityPanel;
    curveLayout->addWidget(m_stabilityPanel);
    // The strip's own menu exports what the meter sent, while a meter is followed.
    m_exportReadingsAction = new QAction(QStringLiteral("Export readings as CSV…"), this);
    m_exportReadingsAction->setObjectName(QStringLiteral("exportReadingsAction"));
    m_exportReadingsAction->setEnabled(false);
    connect(m_exportReadingsAction, &QAction::triggered, this, [this] {
        chooseExportPath(QStringLiteral("Export readings as CSV"),
            QStringLiteral("CSV file (*.csv)"), ExportKind::ReadingsCsv,
            &CurveWindow::exportReadings);
    });
    m_stabilityPanel->strip()->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_stabilityPanel->strip()->addAction(m_exportReadingsAction);
    m_results = new ResultsPanel;
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(curve);
    m_splitter->addWidget(m_results);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    setCentralWidget(m_splitter);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_status, 1);
    showStatus(QStringLiteral("Open a titration file with File > Open…, or drop one here."));

    m_session = new CurveSession({}, this);
    connect(m_session, &CurveSession::message, this, [this](const QString& text) {
        m_sessionNote = text;
        showStatus(text);
    });

    m_sharing = new ClassSharing(this);
    connect(m_sharing, &ClassSharing::statusChanged, this,
        [this] { m_readout->setSharing(m_sharing->statusText()); });
    connect(m_sharing, &ClassSharing::message, this,
        [this](const QString& text) { showFailure(text, Failure::Interrupting); });

    buildMenu();
    restoreInputs();
    connect(m_results, &ResultsPanel::runChosen, this, &CurveWindow::chooseRun);
    connect(m_results, &ResultsPanel::exclusionRequested, this, &CurveWindow::setExcluded);
    connect(m_pointsTable, &PointsTable::exclusionRequested, this, &CurveWindow::setExcluded);
    m_pointClicks = new PointClicks(m_plot);
    connect(m_pointClicks, &PointClicks::pointClicked, this, [this](qsizetype index) {
        const int row = rowOfPoint(m_rows, index);
        setExcluded(
            row, !m_session->exclusion().isExcluded(row, exclusionRun(m_results->currentRun())));
    });
    connect(m_results, &ResultsPanel::concentrationInputChanged, this,
        &CurveWindow::concentrationInputChanged);
    connect(
        m_results, &ResultsPanel::sampleDescriptionChanged, this, &CurveWindow::keepSampleInputs);
    connect(m_runsTable, &RunsTable::runsChanged, this, &CurveWindow::showRunSet);
    connect(m_stabilityPanel, &StabilityPanel::ruleChanged, this, [this] {
        updateStability();
        saveInputs();
    });

    m_follower = new FileFollower(this);
    connect(m_follower, &FileFollower::changed, this, &CurveWindow::reload);
    connect(m_session, &CurveSession::exclusionChanged, this, [this] {
        storeExclusionOfFile();
        reanalysed();
    });

    m_stabilityTimer.setInterval(kStabilityRefreshMs);
    connect(&m_stabilityTimer, &QTimer::timeout, this, &CurveWindow::updateStability);

    updateResults();
    updateLiveMode();
}

CurveWindow::~CurveWindow()
{
    writeRecentFile();
    // Says "offline" while the readout it updates is still there.
    delete m_sharing;
    m_sharing = nullptr;
}

// The curve with its derivative, and Gran's plot, one at a time.
QWidget* CurveWindow::buildViews()
{
    m_plot = new CurvePlot;
    m_granView = new GranPlotView;
    auto* views = new QTabWidget;
    views->setObjectName(QStringLiteral("views"));
    views->setDocumentMode(true);
    views->addTab(m_plot, QStringLiteral("&Curve"));
    views->addTab(m_granView, QStringLiteral("&Gran plot"));
    m_fitView = new FitView;
    views->addTab(m_fitView, QStringLiteral("F&it"));
    return views;
}

void CurveWindow::buildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    m_openAction = file->addAction(QStringLiteral("&Open…"), this, &CurveWindow::chooseFileToOpen);
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_recentMenu = file->addMenu(QStringLiteral("Open Rece&nt"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &CurveWindow::listRecentFiles);
    listRecentFiles();
    m_addRunAction
        = file->addAction(QStringLiteral("Add &run…"), this, &CurveWindow::chooseRunsToAdd);
    m_addRunAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    file->addSeparator();
    m_exportActions = {
        file->addAction(QStringLiteral("Export plot as &PNG…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export plot as PNG"),
                    QStringLiteral("PNG image (*.png)"), ExportKind::PlotPng,
                    &CurveWindow::exportPng);
            }),
        file->addAction(QStringLiteral("Export plot as P&DF…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export plot as PDF"),
                    QStringLiteral("PDF document (*.pdf)"), ExportKind::PlotPdf,
                    &CurveWindow::exportPdf);
            }),
        file->addAction(QStringLiteral("Export points as &CSV…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export points as CSV"),
                    QStringLiteral("CSV file (*.csv)"), ExportKind::PointsCsv,
                    &CurveWindow::exportCsv);
            }),
        file->addAction(QStringLiteral("Export as &spreadsheet…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export as spreadsheet"),
                    QStringLiteral("Excel workbook (*.xlsx)"), ExportKind::Spreadsheet,
                    &CurveWindow::exportSpreadsheet);
            }),
        file->addAction(QStringLiteral("Export r&eport as PDF…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export report as PDF"),
                    QStringLiteral("PDF document (*.pdf)"), ExportKind::ReportPdf,
                    &CurveWindow::exportReport);
            }),
        file->addAction(
            QStringLiteral("Pr&int…"), QKeySequence::Print, this, &CurveWindow::choosePrinter),
    };
    for (QAction* action : std::as_const(m_exportActions))
        action->setEnabled(false); // until there are points to export
    file->addSeparator();
    m_shareAction = file->addAction(
        QStringLiteral("&Share with class…"), this, &CurveWindow::chooseClassSharing);
    m_stopSharingAction
        = file->addAction(QStringLiteral("S&top sharing"), this, &CurveWindow::stopSharing);
    m_stopSharingAction->setEnabled(false);
    connect(m_sharing, &ClassSharing::statusChanged, this,
        [this] { m_stopSharingAction->setEnabled(m_sharing->isSharing()); });
    m_classViewAction
        = file->addAction(QStringLiteral("C&lass view…"), this, &CurveWindow::chooseClassView);
    file->addSeparator();
    m_closeAction = file->addAction(QString(), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_undoAction = edit->addAction(QStringLiteral("&Undo"), this, &CurveWindow::undoExclusion);
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setEnabled(false);
}

void CurveWindow::fitScreen(const QScreen* screen)
{
    if (!screen)
        return;
    // The window manager's frame is known once the window is framed; before, a usual one.
    const QRect framed = frameGeometry();
    const QMargins margins = isVisible() && framed != geometry()
        ? QMargins(geometry().left() - framed.left(), geometry().top() - framed.top(),
            framed.right() - geometry().right(), framed.bottom() - geometry().bottom())
        : kAssumedFrame;
    const CurveLayout layout = curveLayout(screen->availableGeometry(), margins);
    m_plot->setMinimumSize(layout.plotMinimum);
    m_results->setMinimumWidth(qMin(m_results->minimumWidth(), layout.resultsWidth));
    if (layout.compact)
        moveTablesToTabs();
    else if (layout.tablesSideBySide)
        placeTablesSideBySide(layout.size.width() - layout.resultsWidth);
    // Never larger than the screen: the panels give way (the results column scrolls) rather
    // than the window growing past the screen's edge.
    setMinimumSize(minimumSize().boundedTo(layout.size));
    resize(layout.size);
    move(layout.frame.topLeft());
    m_splitter->setSizes({ layout.size.width() - layout.resultsWidth, layout.resultsWidth });
}

// Each table on a page of its own beside the plot, where the plot and the tables cannot all
// keep a useful height. The page holds the table, which shows and hides itself as before.
void CurveWindow::moveTablesToTabs()
{
    auto* views = findChild<QTabWidget*>(QStringLiteral("views"));
    if (views->indexOf(m_pointsTable->parentWidget()) >= 0)
        return; // moved already
    for (const auto& [table, title] :
        { std::pair<QWidget*, QString> { m_pointsTable, QStringLiteral("&Points") },
            std::pair<QWidget*, QString> { m_runsTable, QStringLiteral("Runs t&able") } }) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        layout->addStretch();
        table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        views->addTab(page, title);
    }
}

// The points beside the runs compared, under the plot: the points table is as tall as the runs
// table rather than squeezed between it and the plot. Alone, it takes the whole width.
void CurveWindow::placeTablesSideBySide(int width)
{
    auto* underPlot = findChild<QSplitter*>(QStringLiteral("underPlot"));
    if (m_pointsTable->parentWidget() != underPlot)
        return; // placed already, or on a page of its own
    auto* tables = new QSplitter(Qt::Horizontal);
    tables->setObjectName(QStringLiteral("tablesSideBySide"));
    tables->setChildrenCollapsible(false);
    underPlot->insertWidget(1, tables);
    tables->addWidget(m_pointsTable);
    tables->addWidget(m_runsTable);
    // The points' five columns take two fifths; the runs' names and results the rest.
    tables->setStretchFactor(0, 2);
    tables->setStretchFactor(1, 3);
    tables->setSizes({ width * 2 / 5, width - width * 2 / 5 });
    underPlot->setCollapsible(1, false);
}

bool CurveWindow::openFile(const QString& path)
{
    if (m_readOnly)
        return false; // the window stays the bench's
    const CurveSource source = fileSource(path);
    PointsFile file;
    try {
        file = readPointsFile(path);
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Could not open %1: %2").arg(source.name, reasonOf(error)),
            Failure::Interrupting);
        return false;
    }
    m_rows.clear(); // a file's points are numbered in their order, and carry no notes
    m_notes.clear();
    m_runsTable->open(source.key, file.runs);
    m_sessionNote.clear();
    // The file's own inputs, before the analysis that takes the sample's volume from them.
    // What a block of method data above the table names fills the inputs the file has none for.
    const MethodData method = file.runs.isEmpty() ? MethodData {} : file.runs.first().table.method;
    const FileInputs kept
        = m_session->openFile(source.key, pointsOfRuns(file.runs), markedExclusions(file.runs));
    const FileInputs inputs = withMethodData(kept, method);
    m_results->setSampleInputs(inputs);
    if (source == m_source) {
        const FileInputs kept = m_session->inputsOf(source.key);
        m_session->restoreExclusions(excludedRowsByRun(kept), kept.includedRows);
    }
    showRuns(file.runs, source);
    m_follower->follow(source.key);
    m_pendingRecentFile = source.key;
    // A window shown and not yet painted writes the settings after its first frame.
    if (!isVisible() || m_painted)
        writeRecentFile();
    QString summary = pointsSummary(m_session->runs(), displayPath(source.key, QDir::homePath()));
    if (inputs != kept)
        summary += QStringLiteral("; the inputs the file names above its table are filled in");
    showStatus(summary);
    if (!m_sessionNote.isEmpty())
        showStatus(std::exchange(m_sessionNote, {}));
    return true;
}

void CurveWindow::showPoints(const PointTable& table, const QString& sourceName,
    const QList<int>& rows, const QHash<int, RecordingNote>& notes)
{
    m_follower->stop();
    m_runsTable->clear();
    m_session->clear();
    m_sharedReasons.clear();
    m_rows = rows;
    m_notes = notes;
    // A source without a file starts empty, and keeps what is typed while its points come.
    if (namedSource(sourceName) != m_source) {
        m_results->setSampleInputs({});
        m_firstRecorded = QDateTime();
    }
    if (!m_firstRecorded.isValid() && !table.points.isEmpty())
        m_firstRecorded = QDateTime::currentDateTime();
    showRuns({ Run { QString(), table } }, namedSource(sourceName));
    showStatus(pointsSummary(m_session->runs(), sourceName));
}

void CurveWindow::showSharedRun(const PointTable& table, const QString& sourceName,
    const QMap<int, QString>& leftOut, const FileInputs& inputs)
{
    m_readOnly = true;
    m_results->setReadOnly(true);
    updateLiveMode();
    showPoints(table, sourceName);
    // Exactly the bench's choice: its points left out, every other point taken in, whatever
    // this window would leave out by default.
    QList<int> takenIn;
    for (int row = 1; row <= int(table.points.size()); ++row) {
        if (!leftOut.contains(row))
            takenIn.append(row);
    }
    m_session->restoreExclusions({ { 0, leftOut.keys() } }, { { 0, takenIn } });
    for (auto point = leftOut.cbegin(); point != leftOut.cend(); ++point)
        m_sharedReasons.insert(point.key(), point.value());
    setSampleInputs(inputs); // analysed anew with the exclusions and the sample's volume
}

void CurveWindow::showRuns(const QList<Run>& runs, const CurveSource& source)
{
    const CurveSource shown = m_source;
    const bool shownHadPoints = !m_table.points.isEmpty();
    if (source != m_source) {
        m_session->clearExclusions();
        m_undoAction->setEnabled(false);
        if (source.isFile())
            restoreExclusionsOfFiles();
    }
    QSet<int> leftOut;
    for (auto note = m_notes.cbegin(); note != m_notes.cend(); ++note) {
        if (note->leftOutByDefault())
            leftOut.insert(note.key());
    }
    // The points that break the titration's shape are left out by default, in every run.
    m_doubtful.clear();
    QHash<int, QSet<int>> defaults;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const int run = exclusionRun(int(i));
        const QHash<int, DoubtfulPoint> doubtful = doubtfulRows(
            runs[i].table, m_rows.size() == runs[i].table.points.size() ? m_rows : QList<int>());
        QSet<int> rows = run == 0 ? leftOut : QSet<int>();
        for (auto point = doubtful.cbegin(); point != doubtful.cend(); ++point)
            rows.insert(point.key());
        defaults.insert(run, rows);
        m_doubtful.insert(run, doubtful);
    }
    m_session->setLeftOutByDefault(defaults);
    QStringList names;
    for (qsizetype i = 0; i < runs.size(); ++i)
        names.append(runName(runs, i));
    const int chosen = m_results->setRuns(names);
    m_table = runs.at(chosen).table;
    m_session->showRuns(runs, exclusionRuns(runs.size()), m_rows, sampleInputs().sampleMl);
    m_analysis = m_session->analyses().at(chosen);
    m_source = source;
    setWindowTitle(source.name.isEmpty() ? kTitle : kTitle + QStringLiteral(" — ") + source.name);
    for (QAction* action : std::as_const(m_exportActions))
        action->setEnabled(!m_table.points.isEmpty());
    updatePlot(shown, shownHadPoints);
    updateResults();
}

bool CurveWindow::addRuns(const QStringList& paths, bool replace)
{
    if (isLive() || m_readOnly)
        return false; // the curve stays the logger's table
    QStringList rest = paths;
    bool all = true;
    // The first file that opens takes the place of what is shown, as File › Open does.
    if (replace || m_runsTable->runSet().isEmpty()) {
        while (!rest.isEmpty() && !openFile(rest.takeFirst()))
            all = false;
    }
    if (m_runsTable->runSet().isEmpty())
        return false;
    RunFiles files = readRunFiles(rest);
    for (const auto& [path, runs] : std::as_const(files.files)) {
        if (!m_runsTable->add(path, runs))
            files.failures.append(QFileInfo(path).fileName() + QStringLiteral(": shown already"));
        else
            m_session->addFile(path, pointsOfRuns(runs), markedExclusions(runs));
        rememberFolder(path);
    }
    // The points left out of the added files' runs, as stored with each file.
    restoreExclusionsOfFiles();
    showRunSet();
    if (!files.failures.isEmpty())
        showFailure(
            QStringLiteral("Could not add:\n") + files.failures.join(u'\n'), Failure::Interrupting);
    return all && files.failures.isEmpty();
}

void CurveWindow::showRunSet()
{
    if (m_runsTable->runSet().openedPath().isEmpty())
        m_follower->stop(); // the runs of the file opened were removed
    showRuns(m_runsTable->shownRuns(), m_runsTable->source());
    const qsizetype files = m_runsTable->runSet().shownFiles();
    showStatus(pointsSummary(
        m_session->runs(), files == 1 ? m_source.name : QStringLiteral("%1 files").arg(files)));
}

void CurveWindow::reanalysed()
{
    m_analysis = m_session->analyses().at(m_results->currentRun());
    m_undoAction->setEnabled(m_session->exclusion().canUndo());
    updatePlot(m_source, true);
    updateResults();
}

void CurveWindow::chooseRun(int index)
{
    m_table = m_session->runs().at(index).table;
    m_analysis = m_session->analyses().at(index);
    updatePlot(m_source, true);
    updateResults();
}

void CurveWindow::setExcluded(int row, bool excluded)
{
    if (m_readOnly)
        return;
    m_session->setExcluded(row, excluded, exclusionRun(m_results->currentRun()));
}

void CurveWindow::undoExclusion()
{
    if (m_readOnly)
        return;
    m_session->undoExclusion();
}

// A file's points left out are kept with its other inputs; a live table's stay in the window.
void CurveWindow::storeExclusionOfFile()
{
    if (!m_source.isFile())
        return;
    const RunSet& set = m_runsTable->runSet();
    const RunSet::RowsByRun chosen = m_session->exclusion().chosenExclusions();
    const RunSet::RowsByRun included = m_session->exclusion().chosenInclusions();
    for (const QString& path : set.files()) {
        m_session->setExcludedRows(path, set.ofFile(chosen, path));
        m_session->setIncludedRows(path, set.ofFile(included, path));
    }
}

void CurveWindow::restoreExclusionsOfFiles()
{
    const RunSet& set = m_runsTable->runSet();
    m_session->restoreExclusions(set.byRunKey([this](const QString& path) {
        return excludedRowsByRun(m_session->inputsOf(path));
    }),
        set.byRunKey(
            [this](const QString& path) { return m_session->inputsOf(path).includedRows; }));
}

// The run of the exclusion that the shown run's points are left out of: the key of its place in
// its file, so that it follows the run while others are hidden, removed or added. The live
// table's single run is run 0.
int CurveWindow::exclusionRun(int shown) const
{
    return exclusionRuns(m_session->runs().size()).value(shown, shown);
}

QList<int> CurveWindow::exclusionRuns(qsizetype count) const
{
    const RunSet& set = m_runsTable->runSet();
    const QList<qsizetype> indexes = set.shownIndexes();
    QList<int> runs;
    for (qsizetype shown = 0; shown < count; ++shown)
        runs.append(indexes.size() == count ? set.runKey(indexes.at(shown)) : int(shown));
    return runs;
}

QList<LeftOutPoint> CurveWindow::leftOutPoints() const
{
    QHash<int, QString> reasons;
    for (auto note = m_notes.cbegin(); note != m_notes.cend(); ++note) {
        if (note->listed())
            reasons.insert(note.key(), note->describe());
    }
    const int run = exclusionRun(m_results->currentRun());
    const QHash<int, DoubtfulPoint> doubtful = m_doubtful.value(run);
    for (auto point = doubtful.cbegin(); point != doubtful.cend(); ++point) {
        if (!reasons.contains(point.key()))
            reasons.insert(point.key(), point->detail);
    }
    for (auto point = m_sharedReasons.cbegin(); point != m_sharedReasons.cend(); ++point)
        reasons.insert(point.key(), point.value());
    return ::leftOutPoints(m_table.points.size(), m_rows, m_session->exclusion(), run, reasons);
}

// The points left out, hollow, and those recorded while the reading drifted, ringed.
void CurveWindow::updateMarkedPoints()
{
    QList<Point> leftOut;
    QList<Point> drifting;
    const int run = exclusionRun(m_results->currentRun());
    for (qsizetype i = 0; i < m_table.points.size(); ++i) {
        const int row = rowOfPoint(m_rows, i);
        if (m_session->exclusion().isExcluded(row, run))
            leftOut.append(m_table.points.at(i));
        else if (m_notes.value(row).reading.drifting())
            drifting.append(m_table.points.at(i));
    }
    m_plot->markPoints(leftOut, drifting);
    m_pointClicks->setPoints(m_table.points);
}

void CurveWindow::analyseRuns()
{
    m_session->analyse(sampleInputs().sampleMl);
    m_analysis = m_session->analyses().at(m_results->currentRun());
}

void CurveWindow::updatePlot(const CurveSource& shown, bool shownHadPoints)
{
    const FileInputs inputs = sampleInputs();
    const FitInputs given = fitInputs(inputs.titrantMolPerL, inputs.sampleMl, m_table.volumeUnit);
    // The fit begun for the file the program was started with, else one made on another core.
    std::optional<FitOutcome> begun;
    if (!m_table.points.isEmpty())
        begun = FitPrefetch::take(m_analysis, given);
    m_fit = begun ? std::move(*begun) : FitOutcome {};
    if (m_table.points.isEmpty() || begun)
        m_fitView->setFit(m_fit, m_analysis.curve, m_table.volumeUnit);
    else
        m_fitting = std::async(std::launch::async, fitCurve, m_analysis, given);
    const bool keepZoom = keepsZoom(
        shown, shownHadPoints, m_source, m_plot->fittedVolumes(), m_plot->shownVolumes());
    m_plot->showRuns(m_session->runs(), m_session->analyses(), m_results->currentRun(), keepZoom);
    updateMarkedPoints();
    m_granView->setAnalysis(
        m_analysis,
        [decimals = m_table.volumeDecimals, unit = m_table.volumeUnit](
            double volume) { return volumeWithUnit(volume, decimals, unit); },
        m_table.volumeUnit);
}

void CurveWindow::updateResults()
{
    // While recording, what to do next.
    const StepAdvice advice = isLive() ? stepAdvice(m_analysis) : StepAdvice {};
    m_readout->setAdvice(advice.text());
    m_results->showResults(m_analysis, m_table, advice);

    // The points left out first: they change the results.
    const int run = exclusionRun(m_results->currentRun());
    QList<DoubtfulPoints::Line> doubtful;
    const QHash<int, DoubtfulPoint> shapeOfRun = m_doubtful.value(run);
    for (const LeftOutPoint& point : leftOutPoints())
        doubtful.append({ point.row, point.describe(), true });
    for (qsizetype i = 0; i < m_table.points.size(); ++i) {
        const int row = rowOfPoint(m_rows, i);
        const auto note = m_notes.constFind(row);
        if (note != m_notes.cend() && note->listed()
            && !m_session->exclusion().isExcluded(row, run))
            doubtful.append({ row, SkippedRow { row, note->describe() }.describe(), false });
        // Taken in by the user: listed still, with Leave out.
        const auto shape = shapeOfRun.constFind(row);
        if (shape != shapeOfRun.cend() && !m_session->exclusion().isExcluded(row, run))
            doubtful.append({ row, shape->describe(row), false });
    }
    m_results->setDoubtfulPoints(doubtful);
    shareShown();
    // Hidden while live: the logger's table lists the points.
    if (!isLive())
        m_pointsTable->showPoints(m_table, m_rows, m_session->exclusion(), run, m_analysis.curve);
    updateConcentration();
    if (m_fitting.valid()) {
        m_fit = m_fitting.get();
        m_fitView->setFit(m_fit, m_analysis.curve, m_table.volumeUnit);
    }
    m_results->showFit(m_table.points.isEmpty() ? QStringList() : fitLines(m_fit, m_table));
}

void CurveWindow::updateConcentration()
{
    m_results->showConcentration(concentrationText(m_analysis, sampleInputs(), m_table.volumeUnit));
    m_runsTable->showAnalyses(m_session->analyses(), concentrationInput(sampleInputs()));
}

void CurveWindow::concentrationInputChanged()
{
    keepSampleInputs();
    if (m_session->runs().isEmpty()) {
        updateConcentration();
        return;
    }
    // Gran's plot of a strong acid or base counts the sample in the volume of the beaker.
    analyseRuns();
    updatePlot(m_source, true);
    updateResults();
}

void CurveWindow::keepSampleInputs()
{
    if (m_source.isFile())
        m_session->setDescription(m_source.key, sampleInputs());
    shareShown();
}

FileInputs CurveWindow::sampleInputs() const
{
    return m_results->sampleInputs();
}

void CurveWindow::setSampleInputs(const FileInputs& inputs)
{
    m_results->setSampleInputs(inputs);
    concentrationInputChanged();
}

void CurveWindow::setConcentrationInput(const ConcentrationInput& input)
{
    FileInputs inputs = sampleInputs();
    inputs.titrantMolPerL = input.titrantMolPerL;
    inputs.sampleMl = input.sampleMl;
    inputs.ratio = input.ratio;
    setSampleInputs(inputs);
}

void CurveWindow::reload()
{
    const QString path = m_follower->path();
    if (path.isEmpty())
        return;
    m_follower->rewatch();
    const CurveSource source = fileSource(path);
    m_sessionNote.clear();
    try {
        const QList<Run> runs = readPointsFile(path).runs;
        // The points left out follow the points, wherever they moved in the file.
        RunSet::RowsByRun chosen = m_session->exclusion().chosenExclusions();
        RunSet::RowsByRun included = m_session->exclusion().chosenInclusions();
        const auto ofOpened = [](const auto& run) { return run.key() < RunSet::kRunsPerFile; };
        chosen.removeIf(ofOpened);
        included.removeIf(ofOpened);
        bool newTitration = false;
        const RunSet::RowsByRun rows = m_session->reloadFile(
            path, pointsOfRuns(runs), &newTitration, markedExclusions(runs));
        for (auto run = rows.cbegin(); run != rows.cend(); ++run)
            chosen.insert(run.key(), *run);
        const RunSet::RowsByRun takenIn = m_session->inputsOf(path).includedRows;
        for (auto run = takenIn.cbegin(); run != takenIn.cend(); ++run)
            included.insert(run.key(), *run);
        m_session->restoreExclusions(chosen, included);
        if (newTitration)
            m_results->setSampleInputs({});
        m_runsTable->reload(runs);
        showRuns(m_runsTable->shownRuns(), source);
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Could not reload %1, the curve is unchanged: %2")
                        .arg(source.name, reasonOf(error)),
            Failure::Background);
        return;
    }
    showStatus(pointsSummary(m_session->runs(), displayPath(path, QDir::homePath()))
        + QStringLiteral(", reloaded at %1")
              .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    if (!m_sessionNote.isEmpty())
        showStatus(std::exchange(m_sessionNote, {}));
}

void CurveWindow::showFailure(const QString& message, Failure kind)
{
    if (kind == Failure::Background) {
        showStatus(message);
    } else if (m_presenter) {
        m_presenter(message);
    } else {
        QMessageBox::warning(this, kTitle, message);
    }
}

void CurveWindow::showStatus(const QString& text)
{
    m_status->setText(text);
}

void CurveWindow::setMessagePresenter(MessagePresenter presenter)
{
    m_presenter = std::move(presenter);
}

bool CurveWindow::exported(const QString& path, const QString& error)
{
    if (!error.isEmpty())
        showFailure(
            QStringLiteral("Could not export to %1: %2").arg(path, error), Failure::Interrupting);
    return error.isEmpty();
}

bool CurveWindow::exportPng(const QString& path)
{
    if (m_table.points.isEmpty())
        return false;
    // Beside added files each run's name tells its file.
    const bool named = m_runsTable->runSet().hasAddedRuns();
    const QStringList caption = plotCaption(named ? QString() : m_source.name,
        m_session->runs().at(m_results->currentRun()).name, m_table, m_analysis,
        analyteConcentration(m_analysis, sampleInputs(), m_table.volumeUnit),
        leftOutRows(leftOutPoints()));
    return exported(path, writePlotPng(*m_plot, path, caption, m_runsTable->runSet().files()));
}

bool CurveWindow::exportPdf(const QString& path)
{
    return !m_table.points.isEmpty()
        && exported(
            path, writePlotPdf(*m_plot, path, windowTitle(), m_runsTable->runSet().files()));
}

bool CurveWindow::exportCsv(const QString& path)
{
    return !m_table.points.isEmpty()
        && exported(path,
            writePointsCsv(m_table, path, m_rows, leftOutRows(leftOutPoints()),
                m_runsTable->runSet().files()));
}

std::optional<LabReport> CurveWindow::labReport(const QString& failure)
{
    try {
        return buildLabReport(reportSource());
    } catch (const ReportError& error) {
        showFailure(failure + error.message(), Failure::Interrupting);
        return std::nullopt;
    }
}

bool CurveWindow::exportReadings(const QString& path)
{
    if (!m_meterLog)
        return false;
    const QByteArray csv = meterReadingsCsv(*m_meterLog);
    return exported(
        path, saveFile(path, [&](QIODevice& file) { return file.write(csv) == csv.size(); }));
}

bool CurveWindow::exportReport(const QString& path)
{
    if (m_table.points.isEmpty())
        return false;
    const std::optional<LabReport> report
        = labReport(QStringLiteral("Could not export to %1: ").arg(path));
    return report
        && exported(path,
            writeLabReportPdf(path, *report, *m_plot, QLocale(), m_runsTable->runSet().files(),
                m_granView->drawnPlot()));
}

bool CurveWindow::exportSpreadsheet(const QString& path)
{
    return !m_table.points.isEmpty() && exported(path, writeTitrationXlsx(reportSource(), path));
}

bool CurveWindow::printReport(QPrinter& printer)
{
    if (m_table.points.isEmpty())
        return false;
    const std::optional<LabReport> report = labReport(QStringLiteral("Could not print: "));
    if (!report)
        return false;
    if (!printLabReport(printer, *report, *m_plot, m_granView->drawnPlot())) {
        showFailure(QStringLiteral("Could not print the report on %1.").arg(printer.printerName()),
            Failure::Interrupting);
        return false;
    }
    return true;
}

void CurveWindow::choosePrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(reportPageSize(QLocale())));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print report"));
    if (dialog.exec() == QDialog::Accepted)
        printReport(printer);
}

LabReportSource CurveWindow::reportSource() const
{
    LabReportSource source;
    // The logger's table has a name in the title bar, but no file to name on paper.
    source.fileName = m_source.isFile() ? m_source.name : QString();
    if (m_session->runs().size() > 1)
        source.runName = runName(m_session->runs(), m_results->currentRun());
    source.made = QDateTime::currentDateTime();
    if (m_source.isFile()) {
        source.filePath = QFileInfo(m_source.key).absoluteFilePath();
        source.measured = QFileInfo(m_source.key).lastModified();
    } else {
        source.measured = m_firstRecorded;
    }
    source.inputs = sampleInputs();
    source.table = m_table;
    source.rows = m_rows;
    source.analysis = m_analysis;
    source.fit = m_fit;
    const QHash<int, DoubtfulPoint> doubtful
        = m_doubtful.value(exclusionRun(m_results->currentRun()));
    for (const LeftOutPoint& point : leftOutPoints()) {
        const auto shape = doubtful.constFind(point.row);
        source.excluded.insert(point.row,
            shape != doubtful.cend() ? shape->why() + QStringLiteral(": ") + shape->detail
                                     : point.reason);
    }
    return source;
}

void CurveWindow::chooseFileToOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open titration"),
        recentSettings().value(kFolderKey).toString(), kTitrationFiles);
    if (!path.isEmpty())
        openFile(path);
}

void CurveWindow::writeRecentFile()
{
    if (m_pendingRecentFile.isEmpty())
        return;
    const QString path = std::exchange(m_pendingRecentFile, {});
    // One writing of the settings file for both: each costs a flush to disk.
    QSettings store = settings();
    store.setValue(kFolderKey, QFileInfo(path).absolutePath());
    store.setValue(
        kRecentFilesKey, withRecentFile(store.value(kRecentFilesKey).toStringList(), path));
}

QSettings CurveWindow::recentSettings()
{
    writeRecentFile();
    return settings();
}

void CurveWindow::listRecentFiles()
{
    m_recentMenu->clear();
    const QStringList recent = recentSettings().value(kRecentFilesKey).toStringList();
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString& path = recent.at(i);
        // "&1 data.txt  (~/titrations/3B)": the number chooses it from the keyboard; an "&"
        // of the name is shown as itself.
        const QString shown = QStringLiteral("%1  (%2)")
                                  .arg(QFileInfo(path).fileName(),
                                      displayPath(QFileInfo(path).path(), QDir::homePath()))
                                  .replace(u'&', QStringLiteral("&&"));
        const QString text = QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(shown);
        m_recentMenu->addAction(text, this, [this, path] { openRecentFile(path); });
    }
    m_recentMenu->setEnabled(!recent.isEmpty());
}

bool CurveWindow::openRecentFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return openFile(path);
    QSettings store = recentSettings();
    QStringList recent = store.value(kRecentFilesKey).toStringList();
    recent.removeAll(path);
    store.setValue(kRecentFilesKey, recent);
    listRecentFiles();
    showFailure(QStringLiteral("%1 no longer exists: it is removed from the recent files.")
                    .arg(displayPath(path, QDir::homePath())),
        Failure::Interrupting);
    return false;
}

void CurveWindow::chooseRunsToAdd()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Add run"),
        recentSettings().value(kFolderKey).toString(), kTitrationFiles);
    if (!paths.isEmpty())
        addRuns(paths);
}

void CurveWindow::chooseExportPath(const QString& title, const QString& filter, ExportKind kind,
    bool (CurveWindow::*write)(const QString&))
{
    const QString folder = recentSettings().value(kFolderKey, QDir::homePath()).toString();
    const QString suggested = suggestedExportPath(m_source.name, kind, folder);
    QFileDialog dialog(this, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    rememberFolder(path);
    (this->*write)(path);
}

void CurveWindow::rememberFolder(const QString& path)
{
    recentSettings().setValue(kFolderKey, QFileInfo(path).absolutePath());
}

void CurveWindow::saveInputs() const
{
    QSettings store = settings();
    const StabilityRule rule = stabilityRule();
    store.setValue(kStabilityWindowKey, rule.windowSecs);
    store.setValue(kStabilitySpanKey, rule.maxSpanPh);
}

void CurveWindow::restoreInputs()
{
    m_stabilityPanel->setRule(savedStabilityRule());
}
void CurveWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (isLive() || m_readOnly)
        return; // the curve stays the logger's table, or the bench's run
    if (!localFiles(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

// One file opens in place of what is shown; several are shown as runs compared, in place of what
// was shown too: the first opened and followed, the others added beside it.
void CurveWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = localFiles(event->mimeData()->urls());
    if (isLive() || m_readOnly || paths.isEmpty())
        return;
    event->acceptProposedAction();
    if (paths.size() == 1)
        openFile(paths.constFirst());
    else
        addRuns(paths, true);
}

void CurveWindow::followReadings(const ReadingHistory* history)
{
    m_history = history;
    updateLiveMode();
}

void CurveWindow::followMeter(const MeterLog* log)
{
    m_meterLog = log;
    m_exportReadingsAction->setEnabled(log != nullptr);
    updateStability();
}

void CurveWindow::setLine(const LineState& line)
{
    m_line = line;
    updateStability();
}

void CurveWindow::readingsChanged()
{
    updateStability();
}

StabilityRule CurveWindow::stabilityRule() const
{
    return m_stabilityPanel->rule();
}

StabilityRule CurveWindow::savedStabilityRule()
{
    const QSettings store = settings();
    const StabilityRule rule;
    return { storedInput(store, kStabilityWindowKey, rule.windowSecs),
        storedInput(store, kStabilitySpanKey, rule.maxSpanPh) };
}

void CurveWindow::updateLiveMode()
{
    const bool live = isLive();
    const bool opens = !live && !m_readOnly;
    m_stabilityPanel->setVisible(live);
    m_readout->setVisible(live);
    // The logger's own table beside the live window lists the points; the plot keeps the room.
    m_pointsTable->setVisible(!live);
    m_openAction->setVisible(opens);
    m_openAction->setEnabled(opens);
    m_addRunAction->setVisible(opens);
    m_recentMenu->menuAction()->setVisible(opens);
    m_addRunAction->setEnabled(opens);
    setAcceptDrops(opens);
    m_shareAction->setVisible(live);
    m_stopSharingAction->setVisible(live);
    m_classViewAction->setVisible(opens);
    if (!live)
        m_sharing->stop();
    m_closeAction->setText(live ? QStringLiteral("&Close") : QStringLiteral("&Quit"));
    m_closeAction->setShortcut(QKeySequence(live ? Qt::CTRL | Qt::Key_W : Qt::CTRL | Qt::Key_Q));
    if (live && isVisible())
        m_stabilityTimer.start();
    else
        m_stabilityTimer.stop();
    updateStability();
    updateResults();
}

void CurveWindow::updateStability()
{
    if (!m_history) {
        m_readout->setReading({}, {});
        m_stabilityPanel->strip()->setPicture({}, 0);
        return;
    }
    const qint64 now = ReadingHistory::now();
    const StabilityRule rule = stabilityRule();
    const ReadingState reading = readingStateOf(*m_history, m_line, now, rule);
    m_readout->setReading(reading, rule);
    // Temperature and potential while the pH is current, from the lines of the last few seconds.
    m_readout->setSideValues(m_meterLog && reading.fresh()
            ? sideValuesText(m_meterLog->latestCelsius(now, kFreshReadingMsecs),
                m_meterLog->latestMillivolts(now, kFreshReadingMsecs))
            : QString());
    if (m_sharing->isSharing()) {
        const auto& readings = m_history->readings();
        m_sharing->setReading(
            sharedReadingOf(reading, readings.empty() ? 0 : now - readings.back().msecs));
    }
    m_stabilityPanel->strip()->setPicture(stripPicture(*m_history, now), rule.windowSecs);
}

void CurveWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (isLive()) {
        updateStability();
        m_stabilityTimer.start();
    }
}

void CurveWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!m_painted) {
        m_painted = true;
        // After this frame is on the screen.
        QTimer::singleShot(0, this, &CurveWindow::writeRecentFile);
    }
}

void CurveWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    m_stabilityTimer.stop();
}

void CurveWindow::chooseClassView()
{
    ShareDialog dialog(this, ShareDialog::Purpose::ClassView);
    fillDialog(dialog, loadClassViewSettings(settings()));
    if (dialog.exec() == QDialog::Accepted)
        openClassView(dialog.settings(), dialog.password());
}

ClassWindow* CurveWindow::openClassView(const ShareSettings& typed, const QString& password)
{
    QString error;
    const std::optional<ClassViewLogin> checked = checkClassViewSettings(typed, password, &error);
    if (!checked) {
        showFailure(
            QStringLiteral("Cannot open the class view: %1.").arg(error), Failure::Interrupting);
        return nullptr;
    }
    QSettings store = settings();
    saveClassViewSettings(store, typed);
    auto* window = new ClassWindow(checked->className);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->listen(checked->address, checked->login)) {
        showFailure(window->statusText(), Failure::Interrupting);
        delete window;
        return nullptr;
    }
    if (!password.isEmpty()) {
        PasswordStore::write(passwordKeyOf(typed), password, this, [this](const QString& failure) {
            if (!failure.isEmpty())
                showFailure(QStringLiteral("The password was not kept, %1: it will be asked "
                                           "for next time, and is stored nowhere else.")
                                .arg(failure),
                    Failure::Background);
        });
    }
    window->show();
    return window;
}

void CurveWindow::chooseClassSharing()
{
    ShareDialog dialog(this);
    fillDialog(dialog, loadShareSettings(settings()));
    if (dialog.exec() == QDialog::Accepted)
        shareWithClass(dialog.settings(), dialog.password());
}

bool CurveWindow::shareWithClass(const ShareSettings& typed, const QString& password)
{
    if (!isLive() || m_readOnly)
        return false;
    QSettings store = settings();
    saveShareSettings(store, typed);
    if (!m_sharing->start(typed, password)) {
        showFailure(QStringLiteral("Cannot share with the class: %1.").arg(m_sharing->error()),
            Failure::Interrupting);
        return false;
    }
    shareShown();
    updateStability();
    return true;
}

void CurveWindow::stopSharing()
{
    m_sharing->stop();
}

void CurveWindow::shareShown()
{
    if (m_readOnly || !m_sharing || !m_sharing->isSharing() || m_table.points.isEmpty())
        return;
    try {
        m_sharing->setRun(
            sharedRunOfTable(m_source.name, m_table, leftOutPoints(), sampleInputs()));
    } catch (const ReportError& error) {
        showStatus(QStringLiteral("Not shared with the class: %1").arg(error.message()));
    }
}
