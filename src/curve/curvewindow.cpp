// SPDX-License-Identifier: MIT
#include "curvewindow.h"

#include "doubtfulpoints.h"
#include "granplotview.h"
#include "livereadout.h"
#include "plotpoints.h"
#include "pointsfile.h"
#include "precision.h"
#include "report.h"
#include "runsdisplay.h"
#include "runselector.h"
#include "savefile.h"
#include "stabilitystrip.h"
#include "stepadvice.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

#include "qcustomplotinclude.h"

#include <algorithm>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("Titration curve");
constexpr int kReloadDelayMs = 150; // a save seldom comes alone: wait until the writes settle
constexpr int kSkippedRowsListed = 20;
constexpr double kPngScale = 2.0; // exported pictures at twice the screen's detail
const QSize kExportSizeWhenHidden(900, 560);

// The plot's graphs, in the order they are added.
constexpr int kPhGraph = 0;
constexpr int kDerivativeGraph = 1;
constexpr int kHalfEquivalenceGraph = 2;
constexpr int kLeftOutGraph = 3;
constexpr int kDriftingGraph = 4;

// The colours of the plot's parts (Tableau 10: well apart, also for most colour-blind eyes).
const QColor kDerivativeColour(255, 127, 14);
const QColor kEquivalenceColour(214, 39, 40);
const QColor kHalfEquivalenceColour(44, 160, 44);
// Doubtful points: hollow in a warning red when left out, ringed in amber when recorded while
// the reading drifted.
const QColor kLeftOutColour(192, 0, 0);
const QColor kDriftingColour(230, 159, 0);

QSettings settings()
{
    return QSettings(QStringLiteral("Vornak"), QStringLiteral("titration-curve"));
}

const QString kTitrantKey = QStringLiteral("inputs/titrantMolPerL");
const QString kSampleKey = QStringLiteral("inputs/sampleMl");
const QString kRatioKey = QStringLiteral("inputs/ratio");
const QString kFolderKey = QStringLiteral("lastFolder");
const QString kStabilityWindowKey = QStringLiteral("stability/windowSecs");
const QString kStabilitySpanKey = QStringLiteral("stability/maxSpanPh");

// Often enough that "Stable" goes when the readings stop, seldom enough to cost nothing.
constexpr int kStabilityRefreshMs = 500;

QDoubleSpinBox* inputBox(const QString& name, const QString& accessibleName, int decimals,
    double minimum, double maximum, double step)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

// One plain-text label per line. The list's labels are kept and only their texts set (QLabel
// skips an unchanged text), so a live update that changes no result costs no layout.
void setLines(QVBoxLayout* list, const QStringList& lines)
{
    while (list->count() > lines.size()) {
        QLayoutItem* item = list->takeAt(list->count() - 1);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < list->count()) {
            static_cast<QLabel*>(list->itemAt(int(i))->widget())->setText(lines.at(i));
            continue;
        }
        auto* label = new QLabel(lines.at(i));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        list->addWidget(label);
    }
}

QStringList markLines(const QList<CurveMark>& marks, const PointTable& table)
{
    QStringList lines;
    for (const CurveMark& mark : marks)
        lines.append(markText(mark, table.volumeDecimals, table.phDecimals, table.volumeUnit));
    return lines;
}

// Volumes with the precision and the unit of the table's.
VolumeFormat volumeFormat(const PointTable& table)
{
    return [decimals = table.volumeDecimals, unit = table.volumeUnit](
               double volume) { return volumeWithUnit(volume, decimals, unit); };
}

// A restored input: the stored value when it is a positive number, else the default.
double storedInput(const QSettings& store, const QString& key, double fallback)
{
    bool ok = false;
    const double value = store.value(key).toDouble(&ok);
    return ok && value > 0 ? value : fallback;
}

QString reasonOf(const std::exception& error)
{
    return QString::fromUtf8(error.what()); // a PointsFileError's message, for the user
}

void setRange(QCPAxis* axis, const AxisRange& range)
{
    axis->setRange(range.lower, range.upper);
}

} // namespace

CurveWindow::CurveWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(kTitle);
    setAcceptDrops(true);
    resize(880, 560);

    buildPlot();
    auto* curve = new QWidget;
    auto* curveLayout = new QVBoxLayout(curve);
    curveLayout->setContentsMargins(0, 0, 0, 0);
    m_readout = new LiveReadout;
    curveLayout->addWidget(m_readout);
    curveLayout->addWidget(buildViews(), 1);
    curveLayout->addWidget(buildLivePanel());
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(curve);
    splitter->addWidget(buildResultsPanel());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    setCentralWidget(splitter);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_status, 1);
    showStatus(QStringLiteral("Open a titration file with File > Open…, or drop one here."));

    buildMenu();
    restoreInputs();
    for (QDoubleSpinBox* box : { m_titrant, m_sample, m_ratio }) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            updateConcentration();
            saveInputs();
        });
    }
    // Gran's plot of a strong acid or base counts the sample in the volume of the beaker.
    connect(m_sample, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_runs.isEmpty())
            return;
        analyseRuns();
        updatePlot(true);
        updateResults();
    });
    for (QDoubleSpinBox* box : { m_stabilityWindow, m_stabilitySpan }) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            updateStability();
            saveInputs();
        });
    }

    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kReloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &CurveWindow::reload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_reloadTimer.start(); });
    // The logger replaces the file by renaming a new one over it, and an editor may remove it
    // before writing it anew: the folder tells when a file that was gone is back. The watch is on
    // the file a path leads to, so a path turned into a symbolic link, or back into a plain file,
    // is seen in the folder too: it names another file than the one read last.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_path.isEmpty() || !QFileInfo::exists(m_path))
            return;
        if (!m_watcher.files().contains(m_path) || fileIdentity(m_path) != m_watchedIdentity)
            m_reloadTimer.start();
    });

    m_stabilityTimer.setInterval(kStabilityRefreshMs);
    connect(&m_stabilityTimer, &QTimer::timeout, this, &CurveWindow::updateStability);

    updateResults();
    updateLiveMode();
}

CurveWindow::~CurveWindow() = default;

void CurveWindow::buildPlot()
{
    m_plot = new QCustomPlot;
    m_plot->setObjectName(QStringLiteral("plot"));
    // Small enough that the live window fits above the logger's controls on a 1024 x 768 screen.
    m_plot->setMinimumSize(400, 260);
    m_plot->setLocale(QLocale::c()); // "." decimals, as in the results
    // Lines as polylines rather than one path: several times faster for a curve of many points.
    m_plot->setPlottingHint(QCP::phFastPolylines, true);
    m_plot->xAxis->setLabel(QStringLiteral("Volume (mL)"));
    m_plot->yAxis->setLabel(QStringLiteral("pH"));
    m_plot->yAxis2->setLabel(QStringLiteral("dpH/dV"));
    m_plot->yAxis2->setVisible(true);
    m_plot->yAxis2->setTickLabels(true);
    m_plot->yAxis2->setTickLabelColor(kDerivativeColour.darker(130));
    m_plot->yAxis2->setLabelColor(kDerivativeColour.darker(130));
    auto phTicks = QSharedPointer<QCPAxisTickerFixed>::create();
    phTicks->setTickStep(2); // whole pH units, wider steps for an unusually wide range
    phTicks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    m_plot->yAxis->setTicker(phTicks);
    setRange(m_plot->xAxis, volumeRange({}));
    setRange(m_plot->yAxis, phRange({}));
    setRange(m_plot->yAxis2, derivativeRange({}));

    QCPGraph* ph = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
    ph->setName(QStringLiteral("pH"));
    ph->setPen(QPen(runColour(0), 2)); // the colour of the chosen run when there are several

    QCPGraph* derivative = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis2);
    derivative->setName(QStringLiteral("dpH/dV"));
    // A thin line: the meter's noise makes the derivative zigzag at every point, and a wide
    // antialiased zigzag costs tens of milliseconds a drawing at 1 000 points.
    derivative->setPen(QPen(kDerivativeColour, 1));
    // Behind the pH curve, which its peak crosses.
    m_plot->addLayer(
        QStringLiteral("derivative"), m_plot->layer(QStringLiteral("main")), QCustomPlot::limBelow);
    derivative->setLayer(QStringLiteral("derivative"));

    QCPGraph* half = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
    half->setName(QStringLiteral("Half-equivalence"));
    half->setLineStyle(QCPGraph::lsNone);
    half->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssDiamond, kHalfEquivalenceColour, kHalfEquivalenceColour, 11));

    QCPGraph* leftOut = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
    leftOut->setName(QStringLiteral("Left out"));
    leftOut->setLineStyle(QCPGraph::lsNone);
    leftOut->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kLeftOutColour, 2), Qt::white, 9));

    QCPGraph* drifting = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
    drifting->setName(QStringLiteral("Recorded while drifting"));
    drifting->setLineStyle(QCPGraph::lsNone);
    drifting->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kDriftingColour, 2), Qt::NoBrush, 13));

    m_runsOverlay = std::make_unique<RunsOverlay>(m_plot, ph);

    m_plot->legend->setVisible(true);
    m_plot->legend->setBrush(QColor(255, 255, 255, 220));
    // Zoom and drag along the volume only, e.g. into the jump.
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    // A double click shows the whole curve again after zooming.
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this] {
        setRange(m_plot->xAxis, m_fittedVolumes);
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    });
}

// The curve with its derivative, and Gran's plot, one at a time.
QWidget* CurveWindow::buildViews()
{
    m_granView = new GranPlotView;
    auto* views = new QTabWidget;
    views->setObjectName(QStringLiteral("views"));
    views->setDocumentMode(true);
    views->addTab(m_plot, QStringLiteral("&Curve"));
    views->addTab(m_granView, QStringLiteral("&Gran plot"));
    return views;
}

QWidget* CurveWindow::buildLivePanel()
{
    m_livePanel = new QWidget;
    m_livePanel->setObjectName(QStringLiteral("live"));
    auto* layout = new QVBoxLayout(m_livePanel);
    layout->setContentsMargins(6, 0, 6, 0);

    auto* row = new QHBoxLayout;
    row->addStretch();

    const StabilityRule defaults;
    m_stabilitySpan = inputBox(QStringLiteral("stabilitySpan"),
        QStringLiteral("Stable when the readings change at most (pH)"), 2, 0.01, 2, 0.01);
    m_stabilitySpan->setSuffix(QStringLiteral(" pH"));
    m_stabilitySpan->setValue(defaults.maxSpanPh);
    m_stabilityWindow = inputBox(QStringLiteral("stabilityWindow"),
        QStringLiteral("Stable over the last (seconds)"), 0, 1, kStripSecs, 1);
    m_stabilityWindow->setSuffix(QStringLiteral(" s"));
    m_stabilityWindow->setValue(defaults.windowSecs);
    auto* within = new QLabel(QStringLiteral("Stable &within"));
    within->setBuddy(m_stabilitySpan);
    auto* over = new QLabel(QStringLiteral("&over"));
    over->setBuddy(m_stabilityWindow);
    row->addWidget(within);
    row->addWidget(m_stabilitySpan);
    row->addWidget(over);
    row->addWidget(m_stabilityWindow);
    layout->addLayout(row);

    m_strip = new StabilityStrip;
    layout->addWidget(m_strip);
    return m_livePanel;
}

QWidget* CurveWindow::buildResultsPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);

    m_runSelector = new RunSelector;
    connect(m_runSelector, &RunSelector::runChosen, this, &CurveWindow::chooseRun);
    layout->addWidget(m_runSelector);

    auto* equivalence = new QGroupBox(QStringLiteral("Equivalence points"));
    m_equivalenceList = new QVBoxLayout(equivalence);
    equivalence->setObjectName(QStringLiteral("equivalencePoints"));
    layout->addWidget(equivalence);

    auto* gran = new QGroupBox(QStringLiteral("Gran's method"));
    gran->setObjectName(QStringLiteral("gran"));
    m_granList = new QVBoxLayout(gran);
    layout->addWidget(gran);

    auto* half = new QGroupBox(QStringLiteral("Half-equivalence points"));
    m_halfEquivalenceList = new QVBoxLayout(half);
    half->setObjectName(QStringLiteral("halfEquivalencePoints"));
    layout->addWidget(half);

    auto* concentration = new QGroupBox(QStringLiteral("Concentration"));
    auto* form = new QFormLayout(concentration);
    m_titrant = inputBox(QStringLiteral("titrantConcentration"),
        QStringLiteral("Titrant concentration (mol/L)"), 4, 0.0001, 100, 0.01);
    m_sample = inputBox(
        QStringLiteral("sampleVolume"), QStringLiteral("Sample volume (mL)"), 2, 0.01, 100000, 1);
    m_ratio = inputBox(
        QStringLiteral("ratio"), QStringLiteral("Ratio titrant : analyte"), 3, 0.001, 100, 0.5);
    form->addRow(QStringLiteral("&Titrant (mol/L):"), m_titrant);
    form->addRow(QStringLiteral("&Sample volume (mL):"), m_sample);
    form->addRow(QStringLiteral("&Ratio titrant : analyte:"), m_ratio);
    m_concentration = new QLabel;
    m_concentration->setObjectName(QStringLiteral("concentration"));
    m_concentration->setTextFormat(Qt::PlainText);
    m_concentration->setWordWrap(true);
    m_concentration->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(m_concentration);
    layout->addWidget(concentration);

    m_skippedBox = new QGroupBox(QStringLiteral("Skipped rows"));
    m_skippedBox->setObjectName(QStringLiteral("skippedRows"));
    m_skippedList = new QVBoxLayout(m_skippedBox);
    layout->addWidget(m_skippedBox);

    m_doubtful = new DoubtfulPoints;
    connect(m_doubtful, &DoubtfulPoints::exclusionRequested, this, &CurveWindow::setExcluded);
    layout->addWidget(m_doubtful);
    layout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(260);
    return scroll;
}

void CurveWindow::buildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    m_openAction = file->addAction(QStringLiteral("&Open…"), this, &CurveWindow::chooseFileToOpen);
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    m_exportActions = {
        file->addAction(QStringLiteral("Export plot as &PNG…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export plot as PNG"),
                    QStringLiteral("PNG image (*.png)"), QStringLiteral("png"),
                    &CurveWindow::exportPng);
            }),
        file->addAction(QStringLiteral("Export plot as P&DF…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export plot as PDF"),
                    QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf"),
                    &CurveWindow::exportPdf);
            }),
        file->addAction(QStringLiteral("Export points as &CSV…"), this,
            [this] {
                chooseExportPath(QStringLiteral("Export points as CSV"),
                    QStringLiteral("CSV file (*.csv)"), QStringLiteral("csv"),
                    &CurveWindow::exportCsv);
            }),
    };
    for (QAction* action : std::as_const(m_exportActions))
        action->setEnabled(false); // until there are points to export
    file->addSeparator();
    m_closeAction = file->addAction(QString(), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_undoAction = edit->addAction(QStringLiteral("&Undo"), this, &CurveWindow::undoExclusion);
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setEnabled(false);
}

bool CurveWindow::openFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    PointsFile file;
    try {
        file = readPointsFile(path);
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Could not open %1: %2").arg(name, reasonOf(error)),
            Failure::Interrupting);
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_rows.clear(); // a file's points are numbered in their order, and carry no notes
    m_notes.clear();
    showRuns(file.runs, name);
    watch(absolute);
    rememberFolder(absolute);
    showStatus(pointsSummary(m_runs, displayPath(absolute, QDir::homePath())));
    return true;
}

void CurveWindow::showPoints(const PointTable& table, const QString& sourceName,
    const QList<int>& rows, const QHash<int, RecordingNote>& notes)
{
    stopWatching();
    m_rows = rows;
    m_notes = notes;
    showRuns({ Run { QString(), table } }, sourceName);
    showStatus(pointsSummary(m_runs, sourceName));
}

void CurveWindow::showRuns(const QList<Run>& runs, const QString& sourceName)
{
    const bool sameSource = sourceName == m_sourceName && !m_table.points.isEmpty();
    if (sourceName != m_sourceName) {
        m_exclusion.clear();
        m_undoAction->setEnabled(false);
    }
    QSet<int> leftOut;
    for (auto note = m_notes.cbegin(); note != m_notes.cend(); ++note) {
        if (note->leftOutByDefault())
            leftOut.insert(note.key());
    }
    m_exclusion.setLeftOutByDefault(leftOut);
    m_runs = runs;
    QStringList names;
    for (qsizetype i = 0; i < runs.size(); ++i)
        names.append(runName(runs, i));
    const int chosen = m_runSelector->setRuns(names);
    m_table = m_runs.at(chosen).table;
    analyseRuns();
    m_sourceName = sourceName;
    setWindowTitle(sourceName.isEmpty() ? kTitle : kTitle + QStringLiteral(" — ") + sourceName);
    for (QAction* action : std::as_const(m_exportActions))
        action->setEnabled(!m_table.points.isEmpty());
    updatePlot(sameSource);
    updateResults();
}

void CurveWindow::reanalyse()
{
    analyseRuns();
    m_undoAction->setEnabled(m_exclusion.canUndo());
    updatePlot(true);
    updateResults();
}

void CurveWindow::chooseRun(int index)
{
    m_table = m_runs.at(index).table;
    m_analysis = m_analyses.at(index);
    updatePlot(true);
    updateResults();
}

void CurveWindow::setExcluded(int row, bool excluded)
{
    m_exclusion.setExcluded(row, excluded);
    reanalyse();
}

void CurveWindow::undoExclusion()
{
    if (m_exclusion.undo())
        reanalyse();
}

// The points left out, hollow, and those recorded while the reading drifted, ringed.
void CurveWindow::updateMarkedPoints()
{
    QList<Point> leftOut;
    QList<Point> drifting;
    for (qsizetype i = 0; i < m_table.points.size(); ++i) {
        const int row = rowOfPoint(m_rows, i);
        if (m_exclusion.isExcluded(row))
            leftOut.append(m_table.points.at(i));
        else if (m_notes.value(row).reading.drifting())
            drifting.append(m_table.points.at(i));
    }
    for (const auto& [graph, points] :
        { std::pair { kLeftOutGraph, leftOut }, std::pair { kDriftingGraph, drifting } }) {
        setGraphPoints(m_plot->graph(graph), points);
        m_plot->graph(graph)->removeFromLegend();
        if (!points.isEmpty())
            m_plot->graph(graph)->addToLegend();
    }
}

void CurveWindow::analyseRuns()
{
    // Points are left out only on a live source, which is one run numbered by its table rows.
    m_analyses.clear();
    for (const Run& run : std::as_const(m_runs)) {
        m_analyses.append(analyse(usedPoints(run.table.points, m_rows, m_exclusion),
            run.table.volumeUnit.fromMillilitres(m_sample->value()),
            { run.table.volumeDecimals, run.table.volumeUnit }));
    }
    m_analysis = m_analyses.at(m_runSelector->current());
}

void CurveWindow::updatePlot(bool keepZoom)
{
    m_runsOverlay->show(m_runs, m_analyses, m_runSelector->current());
    QCPGraph* ph = m_plot->graph(kPhGraph);
    const QColor colour = m_runsOverlay->chosenColour();
    ph->setScatterStyle(marksEachPoint(m_analysis.curve.size())
            ? QCPScatterStyle(QCPScatterStyle::ssCircle, colour, Qt::white, 5)
            : QCPScatterStyle(QCPScatterStyle::ssNone));
    setGraphPoints(ph, m_analysis.curve);
    setGraphPoints(m_plot->graph(kDerivativeGraph), m_analysis.firstDerivative);
    QList<Point> half;
    for (const CurveMark& mark : std::as_const(m_analysis.halfEquivalence))
        half.append({ mark.volume, mark.ph });
    setGraphPoints(m_plot->graph(kHalfEquivalenceGraph), half);
    m_plot->graph(kHalfEquivalenceGraph)->removeFromLegend();
    if (!half.isEmpty())
        m_plot->graph(kHalfEquivalenceGraph)->addToLegend();

    updateMarkedPoints();

    m_plot->clearItems();
    for (const CurveMark& mark : std::as_const(m_analysis.equivalencePoints)) {
        auto* line = new QCPItemStraightLine(m_plot);
        line->point1->setCoords(mark.volume, 0);
        line->point2->setCoords(mark.volume, 1);
        line->setPen(QPen(kEquivalenceColour, 1.5, Qt::DashLine));

        // The volume at the top of the line, whatever the pH axis shows.
        auto* label = new QCPItemText(m_plot);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(mark.volume, 0);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setPadding(QMargins(4, 3, 4, 3));
        label->setText(volumeText(mark.volume, m_table.volumeDecimals, m_table.volumeUnit));
        label->setColor(kEquivalenceColour.darker(120));
        label->setBrush(QColor(255, 255, 255, 200));
    }
    for (const CurveMark& mark : std::as_const(m_analysis.halfEquivalence)) {
        auto* label = new QCPItemText(m_plot);
        label->position->setCoords(mark.volume, mark.ph);
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
        label->setPadding(QMargins(0, 0, 6, 6));
        label->setText(QStringLiteral("½"));
        label->setColor(kHalfEquivalenceColour.darker(140));
    }

    // More points from the same source keep the volumes the user zoomed into.
    const QCPRange range = m_plot->xAxis->range();
    const bool zoomed
        = range.lower != m_fittedVolumes.lower || range.upper != m_fittedVolumes.upper;
    // Every recorded point of every run on the same axes, those left out of the analysis too.
    QList<Point> shown;
    for (const Run& run : std::as_const(m_runs))
        shown += run.table.points;
    m_fittedVolumes = volumeRange(shown);
    if (!keepZoom || !zoomed)
        setRange(m_plot->xAxis, m_fittedVolumes);
    setRange(m_plot->yAxis, phRange(shown));
    setRange(m_plot->yAxis2, derivativeRange(m_analysis.firstDerivative));
    m_plot->axisRect()->insetLayout()->setInsetAlignment(0,
        Qt::AlignTop
            | (legendCorner(m_analysis.direction) == LegendCorner::TopLeft ? Qt::AlignLeft
                                                                           : Qt::AlignRight));
    // Drawn once from the event loop, however many changes come before it (the plot's own
    // first drawing included).
    m_plot->replot(QCustomPlot::rpQueuedReplot);
    m_plot->xAxis->setLabel(QStringLiteral("Volume (%1)").arg(m_table.volumeUnit.text));
    m_granView->setAnalysis(m_analysis, volumeFormat(m_table), m_table.volumeUnit);
}

void CurveWindow::updateResults()
{
    const bool shown = !m_table.points.isEmpty();
    // While recording, what to do next; after a jump that the analysis cannot claim yet, that
    // instead of saying there is none.
    const StepAdvice advice = isLive() ? stepAdvice(m_analysis) : StepAdvice {};
    m_readout->setAdvice(advice.text());
    QStringList equivalence = markLines(m_analysis.equivalencePoints, m_table);
    if (equivalence.isEmpty() && shown)
        equivalence.append(
            advice.kind == StepAdvice::Kind::PointsPastJump ? advice.text() : m_analysis.note);
    setLines(m_equivalenceList, equivalence);

    setLines(m_granList, shown ? granLines(m_analysis, volumeFormat(m_table)) : QStringList());

    QStringList half = markLines(m_analysis.halfEquivalence, m_table);
    if (half.isEmpty() && shown)
        half.append(QStringLiteral("None"));
    setLines(m_halfEquivalenceList, half);

    QStringList skipped = skippedRowLines(m_table.skipped, kSkippedRowsListed);
    if (m_table.rowsWithoutVolume > 0)
        skipped.prepend(rowsWithoutVolumeText(m_table.rowsWithoutVolume));
    setLines(m_skippedList, skipped);
    m_skippedBox->setVisible(!skipped.isEmpty());

    // The points left out first: they change the results.
    QList<DoubtfulPoints::Line> doubtful;
    for (qsizetype i = 0; i < m_table.points.size(); ++i) {
        const int row = rowOfPoint(m_rows, i);
        const auto note = m_notes.constFind(row);
        if (note != m_notes.cend() && note->listed())
            doubtful.append({ row, SkippedRow { row, note->describe() }.describe(),
                m_exclusion.isExcluded(row) });
    }
    std::stable_partition(doubtful.begin(), doubtful.end(),
        [](const DoubtfulPoints::Line& line) { return line.excluded; });
    m_doubtful->setLines(doubtful);
    updateConcentration();
}

void CurveWindow::updateConcentration()
{
    m_concentration->setText(concentrationText(
        analyteConcentration(m_analysis, concentrationInput(), m_table.volumeUnit)));
}

ConcentrationInput CurveWindow::concentrationInput() const
{
    return { m_titrant->value(), m_sample->value(), m_ratio->value() };
}

void CurveWindow::setConcentrationInput(const ConcentrationInput& input)
{
    m_titrant->setValue(input.titrantMolPerL);
    m_sample->setValue(input.sampleMl);
    m_ratio->setValue(input.ratio);
}

void CurveWindow::watch(const QString& path)
{
    stopWatching();
    m_path = path;
    m_watcher.addPath(path);
    m_watcher.addPath(QFileInfo(path).absolutePath());
    m_watchedIdentity = fileIdentity(path);
}

void CurveWindow::stopWatching()
{
    m_reloadTimer.stop();
    m_path.clear();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
}

void CurveWindow::reload()
{
    if (m_path.isEmpty())
        return;
    // A file replaced by a rename is a new file: the watch on the old one is gone or stale.
    m_watcher.removePath(m_path);
    m_watcher.addPath(m_path);
    m_watchedIdentity = fileIdentity(m_path);
    const QString name = QFileInfo(m_path).fileName();
    try {
        showRuns(readPointsFile(m_path).runs, name);
    } catch (const std::exception& error) {
        showFailure(QStringLiteral("Could not reload %1, the curve is unchanged: %2")
                        .arg(name, reasonOf(error)),
            Failure::Background);
        return;
    }
    showStatus(pointsSummary(m_runs, displayPath(m_path, QDir::homePath()))
        + QStringLiteral(", reloaded at %1")
              .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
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

bool CurveWindow::exportPng(const QString& path)
{
    if (m_table.points.isEmpty())
        return false;
    const QSize size = m_plot->isVisible() ? m_plot->size() : kExportSizeWhenHidden;
    const QPixmap picture = m_plot->toPixmap(size.width(), size.height(), kPngScale);
    const QString error
        = saveFile(path, [&](QIODevice& file) { return picture.save(&file, "PNG"); });
    if (!error.isEmpty())
        showFailure(
            QStringLiteral("Could not export to %1: %2").arg(path, error), Failure::Interrupting);
    return error.isEmpty();
}

bool CurveWindow::exportPdf(const QString& path)
{
    if (m_table.points.isEmpty())
        return false;
    const QSize size = m_plot->isVisible() ? m_plot->size() : kExportSizeWhenHidden;
    const QString error = saveFile(path, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("titration-curve"));
        // One page the size of the plot as the screen shows it: at the screen's resolution a
        // pixel of the plot is a pixel of the page, so text keeps its size beside the lines.
        const int dpi = m_plot->logicalDpiX();
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(
            QSizeF(size) * 72.0 / dpi, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF());
        QCPPainter painter;
        if (!painter.begin(&writer))
            return false;
        painter.setMode(QCPPainter::pmVectorized);
        m_plot->toPainter(&painter, size.width(), size.height());
        return painter.end();
    });
    if (!error.isEmpty())
        showFailure(
            QStringLiteral("Could not export to %1: %2").arg(path, error), Failure::Interrupting);
    return error.isEmpty();
}

bool CurveWindow::exportCsv(const QString& path)
{
    if (m_table.points.isEmpty())
        return false;
    const QByteArray csv = pointsCsv(m_table.points, m_table.volumeUnit);
    const QString error
        = saveFile(path, [&](QIODevice& file) { return file.write(csv) == csv.size(); });
    if (!error.isEmpty())
        showFailure(
            QStringLiteral("Could not export to %1: %2").arg(path, error), Failure::Interrupting);
    return error.isEmpty();
}

void CurveWindow::chooseFileToOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open titration"),
        settings().value(kFolderKey).toString(),
        QStringLiteral("Titration data (*.txt *.csv *.tsv);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void CurveWindow::chooseExportPath(const QString& title, const QString& filter,
    const QString& suffix, bool (CurveWindow::*write)(const QString&))
{
    QFileDialog dialog(this, title, suggestedExportPath(suffix), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    rememberFolder(path);
    (this->*write)(path);
}

// A name beside the last folder used; never the shown file's own name, which an export of the
// points as CSV would otherwise overwrite.
QString CurveWindow::suggestedExportPath(const QString& suffix) const
{
    QString base = QFileInfo(m_sourceName).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("titration");
    const QString ending
        = suffix == QLatin1String("csv") ? QStringLiteral("-points.") : QStringLiteral("-curve.");
    const QString folder = settings().value(kFolderKey, QDir::homePath()).toString();
    return QDir(folder).filePath(base + ending + suffix);
}

void CurveWindow::rememberFolder(const QString& path)
{
    settings().setValue(kFolderKey, QFileInfo(path).absolutePath());
}

void CurveWindow::saveInputs() const
{
    QSettings store = settings();
    store.setValue(kTitrantKey, m_titrant->value());
    store.setValue(kSampleKey, m_sample->value());
    store.setValue(kRatioKey, m_ratio->value());
    store.setValue(kStabilityWindowKey, m_stabilityWindow->value());
    store.setValue(kStabilitySpanKey, m_stabilitySpan->value());
}

void CurveWindow::restoreInputs()
{
    const QSettings store = settings();
    const ConcentrationInput defaults;
    m_titrant->setValue(storedInput(store, kTitrantKey, defaults.titrantMolPerL));
    m_sample->setValue(storedInput(store, kSampleKey, defaults.sampleMl));
    m_ratio->setValue(storedInput(store, kRatioKey, defaults.ratio));
    const StabilityRule rule;
    m_stabilityWindow->setValue(storedInput(store, kStabilityWindowKey, rule.windowSecs));
    m_stabilitySpan->setValue(storedInput(store, kStabilitySpanKey, rule.maxSpanPh));
}

void CurveWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (isLive())
        return; // the curve stays the logger's table
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
}

void CurveWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (isLive() || urls.size() != 1 || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    openFile(urls.constFirst().toLocalFile());
}

void CurveWindow::followReadings(const ReadingHistory* history)
{
    m_history = history;
    updateLiveMode();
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
    return { m_stabilityWindow->value(), m_stabilitySpan->value() };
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
    m_livePanel->setVisible(live);
    m_readout->setVisible(live);
    m_openAction->setVisible(!live);
    m_openAction->setEnabled(!live);
    setAcceptDrops(!live);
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
        m_strip->setPicture({}, 0);
        return;
    }
    const qint64 now = ReadingHistory::now();
    const StabilityRule rule = stabilityRule();
    m_readout->setReading(readingStateOf(*m_history, m_line, now, rule), rule);
    m_strip->setPicture(stripPicture(*m_history, now), rule.windowSecs);
}

void CurveWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (isLive()) {
        updateStability();
        m_stabilityTimer.start();
    }
}

void CurveWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    m_stabilityTimer.stop();
}
