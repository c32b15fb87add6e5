// SPDX-License-Identifier: MIT
#include "resultspanel.h"

#include "curvedisplay.h"
#include "grandisplay.h"
#include "precision.h"
#include "runsdisplay.h"
#include "runselector.h"
#include "sampleinputs.h"
#include "selectablelabel.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSkippedRowsListed = 20;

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
        list->addWidget(new SelectableLabel(lines.at(i)));
    }
}

QStringList markLines(const QList<CurveMark>& marks, const PointTable& table)
{
    QStringList lines;
    for (const CurveMark& mark : marks)
        lines.append(
            markText(mark, table.volumeDecimals, table.phDecimals, table.volumeUnit, table.signal));
    return lines;
}

// A titled group holding a list of lines.
QVBoxLayout* addList(QVBoxLayout* layout, const QString& title, const QString& name)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(name);
    layout->addWidget(group);
    return new QVBoxLayout(group);
}

} // namespace

ResultsPanel::ResultsPanel(QWidget* parent)
    : QScrollArea(parent)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);

    m_runSelector = new RunSelector;
    connect(m_runSelector, &RunSelector::runChosen, this, &ResultsPanel::runChosen);
    layout->addWidget(m_runSelector);

    m_equivalenceList = addList(
        layout, QStringLiteral("Equivalence points"), QStringLiteral("equivalencePoints"));
    m_granList = addList(layout, QStringLiteral("Gran's method"), QStringLiteral("gran"));
    m_fitList = addList(layout, QStringLiteral("Curve fit"), QStringLiteral("fit"));
    m_halfEquivalenceList = addList(
        layout, QStringLiteral("Half-equivalence points"), QStringLiteral("halfEquivalencePoints"));

    m_inputs = new SampleInputs;
    layout->addWidget(m_inputs);
    connect(m_inputs, &SampleInputs::numbersEdited, this, &ResultsPanel::concentrationInputChanged);
    connect(
        m_inputs, &SampleInputs::descriptionEdited, this, &ResultsPanel::sampleDescriptionChanged);

    m_skippedList = addList(layout, QStringLiteral("Skipped rows"), QStringLiteral("skippedRows"));
    m_skippedBox = static_cast<QGroupBox*>(m_skippedList->parentWidget());

    m_doubtful = new DoubtfulPoints;
    connect(
        m_doubtful, &DoubtfulPoints::exclusionRequested, this, &ResultsPanel::exclusionRequested);
    layout->addWidget(m_doubtful);
    layout->addStretch();

    setWidget(panel);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(260);
}

int ResultsPanel::setRuns(const QStringList& names)
{
    return m_runSelector->setRuns(names);
}

int ResultsPanel::currentRun() const
{
    return m_runSelector->current();
}

void ResultsPanel::showResults(
    const Analysis& analysis, const PointTable& table, const StepAdvice& advice)
{
    const bool shown = !table.points.isEmpty();
    QStringList equivalence;
    const QStringList marks = markLines(analysis.equivalencePoints, table);
    for (qsizetype k = 0; k < marks.size(); ++k) {
        equivalence.append(marks[k]);
        if (const QString caution = analysis.cautions.value(k); !caution.isEmpty())
            equivalence.append(QStringLiteral("Caution: ") + caution);
    }
    // After a jump that the analysis cannot claim yet, what to do instead of saying there is none.
    if (equivalence.isEmpty() && shown)
        equivalence.append(
            advice.kind == StepAdvice::Kind::PointsPastJump ? advice.text() : analysis.note);
    setLines(m_equivalenceList, equivalence);

    const VolumeFormat volume = [decimals = table.volumeDecimals, unit = table.volumeUnit](
                                    double value) { return volumeWithUnit(value, decimals, unit); };
    setLines(m_granList, shown ? granLines(analysis, volume) : QStringList());

    QStringList half = markLines(analysis.halfEquivalence, table);
    if (half.isEmpty() && shown)
        half.append(QStringLiteral("None"));
    setLines(m_halfEquivalenceList, half);

    QStringList skipped = skippedRowLines(table.skipped, kSkippedRowsListed);
    if (table.rowsWithoutVolume > 0)
        skipped.prepend(rowsWithoutVolumeText(table.rowsWithoutVolume));
    setLines(m_skippedList, skipped);
    m_skippedBox->setVisible(!skipped.isEmpty());
}

void ResultsPanel::setDoubtfulPoints(const QList<DoubtfulPoints::Line>& lines)
{
    m_doubtful->setLines(lines);
}

void ResultsPanel::showFit(const QStringList& lines)
{
    setLines(m_fitList, lines);
}

void ResultsPanel::showConcentration(const QString& text)
{
    m_inputs->showConcentration(text);
}

FileInputs ResultsPanel::sampleInputs() const
{
    return m_inputs->inputs();
}

void ResultsPanel::setSampleInputs(const FileInputs& inputs)
{
    m_inputs->setInputs(inputs);
}

void ResultsPanel::setReadOnly(bool readOnly)
{
    m_inputs->setReadOnly(readOnly);
    m_doubtful->setReadOnly(readOnly);
}
