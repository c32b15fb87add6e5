// SPDX-License-Identifier: MIT
#include "classwindow.h"

#include "benchsummary.h"
#include "benchtile.h"
#include "classreport.h"
#include "curvewindow.h"
#include "labreportexport.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>

namespace {

// The grid has as many columns as tiles of this width fit across the window, at least one.
constexpr int kTileWidth = 185;
constexpr int kResultsDelayMs = 250;

} // namespace

ClassWindow::ClassWindow(const QString& className, QWidget* parent)
    : QMainWindow(parent)
    , m_state(className)
    , m_listener(m_state)
{
    setWindowTitle(QStringLiteral("Class %1").arg(className));
    resize(960, 720);
    auto* gridHolder = new QWidget;
    m_grid = new QGridLayout(gridHolder);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(gridHolder);

    m_results = new QTableWidget(0, 3);
    m_results->setObjectName(QStringLiteral("classResults"));
    m_results->setHorizontalHeaderLabels({ QStringLiteral("Bench"),
        QStringLiteral("First equivalence"), QStringLiteral("Concentration (mol/L)") });
    m_results->horizontalHeader()->setStretchLastSection(true);
    m_results->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_results->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_results->verticalHeader()->hide();
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(scroll);
    splitter->addWidget(m_results);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    // The grid three quarters, from the start: by their size hints the results would take most.
    splitter->setSizes({ 3 * height() / 4, height() / 4 });
    setCentralWidget(splitter);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exportAction = file->addAction(
        QStringLiteral("Export class report…"), this, &ClassWindow::chooseReportFile);
    exportAction->setObjectName(QStringLiteral("exportClassReport"));

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_status, 1);

    m_resultsTimer.setSingleShot(true);
    m_resultsTimer.setInterval(kResultsDelayMs);
    connect(&m_resultsTimer, &QTimer::timeout, this, &ClassWindow::updateResults);
    connect(&m_state, &ClassState::benchChanged, this, &ClassWindow::benchChanged);
    connect(&m_listener, &ClassListener::listening, this,
        [this] { showStatus(QStringLiteral("Listening to class %1").arg(m_state.className())); });
    connect(&m_listener, &ClassListener::failed, this, &ClassWindow::showStatus);
    connect(&m_listener.client(), &MqttClient::disconnected, this, [this](const QString& reason) {
        showStatus(QStringLiteral("Broker unreachable (%1); trying again").arg(reason));
    });
    updateResults();
}

bool ClassWindow::listen(const BrokerAddress& address, const BrokerLogin& login)
{
    showStatus(QStringLiteral("Connecting to %1…").arg(address.text()));
    if (!m_listener.start(address, login)) {
        showStatus(QStringLiteral("Cannot listen to the class: %1").arg(m_listener.error()));
        return false;
    }
    return true;
}

void ClassWindow::benchChanged(const QString& bench)
{
    BenchTile* tile = m_tiles.value(bench);
    if (!tile) {
        tile = new BenchTile(bench);
        connect(tile, &BenchTile::clicked, this, &ClassWindow::openBench);
        m_tiles.insert(bench, tile);
        placeTiles();
    }
    tile->setSummary(benchSummary(m_state.benches().value(bench)));
    if (!m_resultsTimer.isActive())
        m_resultsTimer.start();
}

int ClassWindow::columns() const
{
    return std::max(1, (width() - 40) / kTileWidth);
}

void ClassWindow::placeTiles()
{
    m_columns = columns();
    // By name, as the results list them.
    int index = 0;
    for (auto it = m_state.benches().cbegin(); it != m_state.benches().cend(); ++it) {
        if (BenchTile* placed = m_tiles.value(it.key())) {
            m_grid->addWidget(placed, index / m_columns, index % m_columns);
            ++index;
        }
    }
}

void ClassWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (columns() != m_columns)
        placeTiles();
}

void ClassWindow::updateResults()
{
    const QList<QStringList> rows = classResultRows(m_state);
    m_results->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            m_results->setItem(row, column, new QTableWidgetItem(rows[row][column]));
    }
}

CurveWindow* ClassWindow::openBench(const QString& bench)
{
    const BenchState state = m_state.benches().value(bench);
    if (!state.run) {
        showStatus(QStringLiteral("%1 has shared no run yet").arg(bench));
        return nullptr;
    }
    auto* window = new CurveWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // As the tile computes it: the bench's points left out, its inputs; read-only.
    QMap<int, QString> leftOut = state.run->doubtful;
    leftOut.insert(state.run->leftOut);
    window->showSharedRun(state.run->table,
        QStringLiteral("%1 (class %2)").arg(bench, m_state.className()), leftOut,
        state.run->inputs);
    window->show();
    return window;
}

void ClassWindow::chooseReportFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export class report"),
        QDir::home().filePath(QStringLiteral("class-%1.pdf").arg(m_state.className())),
        QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        exportReport(path);
}

bool ClassWindow::exportReport(const QString& path)
{
    const ClassReportPages pages = classReportPages(m_state, QDateTime::currentDateTime());
    if (pages.benches.isEmpty()) {
        showStatus(QStringLiteral("Could not export the class report: no bench has shared a run"));
        return false;
    }
    const QString error = writeClassReportPdf(path, pages, QLocale());
    if (!error.isEmpty()) {
        showStatus(QStringLiteral("Could not export to %1: %2").arg(path, error));
        return false;
    }
    showStatus(QStringLiteral("Class report written to %1").arg(path));
    return true;
}

void ClassWindow::showStatus(const QString& text)
{
    m_status->setText(text);
}

QString ClassWindow::statusText() const
{
    return m_status->text();
}
