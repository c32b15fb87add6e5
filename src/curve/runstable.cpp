// SPDX-License-Identifier: MIT
#include "runstable.h"

#include "curvelayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

enum Column {
    RunColumn,
    EquivalenceColumn,
    GranColumn,
    PkaColumn,
    ConcentrationColumn,
    ColumnCount
};

constexpr int kSwatchSize = 10;

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

QIcon swatch(const QColor& colour)
{
    QPixmap picture(kSwatchSize, kSwatchSize);
    picture.fill(colour.isValid() ? colour : QColor(Qt::transparent));
    return QIcon(picture);
}

QString withUnit(const QString& number, const QString& unit)
{
    return number.isEmpty() ? QString() : number + u' ' + unit;
}

} // namespace

RunsTable::RunsTable(QWidget* parent)
    : QGroupBox(QStringLiteral("Runs"), parent)
{
    setObjectName(QStringLiteral("runsTable"));
    m_table = new QTableWidget(0, ColumnCount);
    m_table->setObjectName(QStringLiteral("runsTableView"));
    m_table->setAccessibleName(QStringLiteral("Runs compared"));
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("Run"), QStringLiteral("Equivalence point 1"), QStringLiteral("Gran"),
            QStringLiteral("pKa"), QStringLiteral("Concentration") });
    m_table->verticalHeader()->setVisible(false);
    // Compact rows, as many as fit: the plot above keeps most of the height.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_table->horizontalHeader()->setSectionResizeMode(RunColumn, QHeaderView::Stretch);
    for (const int column : { EquivalenceColumn, GranColumn, PkaColumn, ConcentrationColumn })
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->installEventFilter(this);

    m_remove = new QPushButton(QStringLiteral("Remo&ve run"));
    m_remove->setObjectName(QStringLiteral("removeRun"));
    m_remove->setToolTip(QStringLiteral("Remove the selected run from the comparison (Delete)"));
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("runsNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_note, 1);
    buttons->addWidget(m_remove, 0, Qt::AlignRight | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    connect(m_remove, &QPushButton::clicked, this, &RunsTable::removeCurrent);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &RunsTable::updateRemoveButton);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != RunColumn || item->row() >= m_runs)
            return;
        const int row = item->row();
        const bool hidden = item->checkState() != Qt::Checked;
        // Queued: the answer rebuilds the rows, this one among them.
        QMetaObject::invokeMethod(
            this,
            [this, row, hidden] {
                m_set.setHidden(row, hidden);
                Q_EMIT runsChanged();
            },
            Qt::QueuedConnection);
    });
    updateRemoveButton();
    setVisible(false);
}

void RunsTable::open(const QString& path, const QList<Run>& runs)
{
    m_set.open(path, runs);
}

void RunsTable::reload(const QList<Run>& runs)
{
    m_set.reload(runs);
}

bool RunsTable::add(const QString& path, const QList<Run>& runs)
{
    return m_set.add(path, runs);
}

void RunsTable::clear()
{
    m_set = {};
    setComparison({});
}

QList<Run> RunsTable::shownRuns() const
{
    return m_set.shownRuns();
}

CurveSource RunsTable::source() const
{
    if (!m_set.openedPath().isEmpty())
        return fileSource(m_set.openedPath());
    return m_set.isEmpty() ? CurveSource {} : fileSource(m_set.entries().constFirst().path);
}

void RunsTable::showAnalyses(
    const QList<Analysis>& analyses, const std::optional<ConcentrationInput>& input)
{
    if (analyses.size() != m_set.shownIndexes().size()) {
        setComparison({}); // the runs shown are not the set's (the logger's table)
        return;
    }
    setComparison(compareRuns(m_set, analyses, input));
}

void RunsTable::setComparison(const RunComparison& comparison)
{
    const QSignalBlocker blocker(m_table);
    const int selected = m_table->currentRow();
    m_runs = comparison.lines.size();
    const StatisticsText volume = equivalenceStatisticsText(comparison.summary);
    const StatisticsText concentration = concentrationStatisticsText(comparison.summary);
    const QList<std::array<QString, ColumnCount>> statistics {
        { QStringLiteral("Mean"), withUnit(volume.mean, QStringLiteral("mL")), QString(), QString(),
            withUnit(concentration.mean, QStringLiteral("mol/L")) },
        { QStringLiteral("Standard deviation"),
            withUnit(volume.standardDeviation, QStringLiteral("mL")), QString(), QString(),
            withUnit(concentration.standardDeviation, QStringLiteral("mol/L")) },
        { QStringLiteral("Relative standard deviation"),
            withUnit(volume.relativePercent, QStringLiteral("%")), QString(), QString(),
            withUnit(concentration.relativePercent, QStringLiteral("%")) },
    };
    const auto shown = std::count_if(comparison.lines.cbegin(), comparison.lines.cend(),
        [](const RunComparison::Line& line) { return line.shown; });
    m_table->setRowCount(int(m_runs + statistics.size()));
    for (int row = 0; row < m_runs; ++row) {
        const RunComparison::Line& line = comparison.lines.at(row);
        QTableWidgetItem* name = cell(line.name, Qt::AlignLeft);
        // The plot always shows a run: the last one shown cannot be hidden.
        if (!line.shown || shown > 1)
            name->setFlags(name->flags() | Qt::ItemIsUserCheckable);
        name->setCheckState(line.shown ? Qt::Checked : Qt::Unchecked);
        name->setIcon(swatch(line.colour));
        name->setToolTip(line.shown ? QStringLiteral("Untick to hide this run")
                                    : QStringLiteral("Tick to show this run"));
        m_table->setItem(row, RunColumn, name);
        m_table->setItem(row, EquivalenceColumn, cell(line.equivalence));
        m_table->setItem(row, GranColumn, cell(line.gran));
        m_table->setItem(row, PkaColumn, cell(line.pka));
        m_table->setItem(row, ConcentrationColumn, cell(line.concentration));
    }
    for (qsizetype i = 0; i < statistics.size(); ++i) {
        const int row = int(m_runs + i);
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem* item = cell(statistics.at(i).at(size_t(column)),
                column == RunColumn ? Qt::AlignLeft : Qt::AlignRight);
            item->setFlags(Qt::ItemIsEnabled);
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
            m_table->setItem(row, column, item);
        }
    }
    m_table->setCurrentCell(selected < m_runs ? selected : int(m_runs) - 1, RunColumn);
    // Up to six runs and the statistics without scrolling: the plot above gives way.
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height()
        + runsTableRows(m_runs) * m_table->verticalHeader()->defaultSectionSize()
        + 2 * m_table->frameWidth());
    m_note->setText(comparisonNote(comparison));
    m_note->setVisible(!m_note->text().isEmpty());
    updateRemoveButton();
    setVisible(m_runs > 1);
}

bool RunsTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            removeCurrent();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void RunsTable::removeCurrent()
{
    const int row = m_table->currentRow();
    if (row >= 0 && row < m_runs && m_runs > 1) {
        m_set.remove(row);
        Q_EMIT runsChanged();
    }
}

void RunsTable::updateRemoveButton()
{
    const int row = m_table->currentRow();
    m_remove->setEnabled(row >= 0 && row < m_runs && m_runs > 1);
}
