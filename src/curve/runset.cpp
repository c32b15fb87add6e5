// SPDX-License-Identifier: MIT
#include "runset.h"

#include "pka.h"

#include "precision.h"
#include "report.h"
#include "runsdisplay.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

QList<RunSet::Entry> entriesOf(const QString& path, const QList<Run>& runs)
{
    QList<RunSet::Entry> entries;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        Run run = runs.at(i);
        if (runs.size() > 1)
            run.name = runName(runs, i);
        entries.append({ path, run, false, int(i) });
    }
    return entries;
}

// The last `depth` parts of the path, or all of it.
QString pathEnd(const QStringList& parts, qsizetype depth)
{
    return parts.mid(std::max<qsizetype>(0, parts.size() - depth)).join(u'/');
}

} // namespace

void RunSet::open(const QString& path, const QList<Run>& runs)
{
    m_entries = entriesOf(path, runs);
    m_opened = m_entries.isEmpty() ? QString() : path;
    m_removed.clear();
    m_fileNumbers = { { path, 0 } };
}

void RunSet::reload(const QList<Run>& runs)
{
    if (m_opened.isEmpty())
        return;
    QSet<QString> hidden;
    qsizetype first = m_entries.size();
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).path != m_opened)
            continue;
        if (m_entries.at(i).hidden)
            hidden.insert(m_entries.at(i).run.name);
        m_entries.removeAt(i);
        first = i;
    }
    QList<Entry> fresh;
    for (Entry& entry : entriesOf(m_opened, runs)) {
        entry.hidden = hidden.contains(entry.run.name);
        if (!m_removed.contains(entry.run.name))
            fresh.append(entry);
    }
    // A file whose runs were all removed before is shown again rather than nothing at all.
    if (fresh.isEmpty() && m_entries.isEmpty())
        fresh = entriesOf(m_opened, runs);
    for (qsizetype i = 0; i < fresh.size(); ++i)
        m_entries.insert(first + i, fresh.at(i));
    if (fresh.isEmpty())
        m_opened.clear();
    showOneWhenAllHidden();
}

bool RunSet::add(const QString& path, const QList<Run>& runs)
{
    const bool shown = std::any_of(m_entries.cbegin(), m_entries.cend(),
        [&](const Entry& entry) { return entry.path == path; });
    if (shown || runs.isEmpty())
        return false;
    m_entries += entriesOf(path, runs);
    if (!m_fileNumbers.contains(path))
        m_fileNumbers.insert(path, int(m_fileNumbers.size()));
    return true;
}

int RunSet::runKey(qsizetype entry) const
{
    const Entry& run = m_entries.at(entry);
    return fileNumber(run.path) * kRunsPerFile + run.fileRun;
}

RunSet::RowsByRun RunSet::byRunKey(
    const std::function<RowsByRun(const QString& path)>& rowsOfFile) const
{
    RowsByRun byKey;
    for (const QString& path : files()) {
        const RowsByRun rows = rowsOfFile(path);
        for (auto run = rows.cbegin(); run != rows.cend(); ++run) {
            if (run.key() >= 0 && run.key() < kRunsPerFile)
                byKey.insert(fileNumber(path) * kRunsPerFile + run.key(), run.value());
        }
    }
    return byKey;
}

RunSet::RowsByRun RunSet::ofFile(const RowsByRun& byKey, const QString& path) const
{
    const int number = fileNumber(path);
    RowsByRun rows;
    for (auto run = byKey.cbegin(); run != byKey.cend(); ++run) {
        if (number >= 0 && run.key() / kRunsPerFile == number)
            rows.insert(run.key() % kRunsPerFile, run.value());
    }
    return rows;
}

QStringList RunSet::files() const
{
    QStringList paths;
    for (const Entry& entry : m_entries) {
        if (!paths.contains(entry.path))
            paths.append(entry.path);
    }
    return paths;
}

void RunSet::remove(qsizetype index)
{
    if (index < 0 || index >= m_entries.size() || m_entries.size() == 1)
        return;
    if (m_entries.at(index).path == m_opened)
        m_removed.insert(m_entries.at(index).run.name);
    m_entries.removeAt(index);
    showOneWhenAllHidden();
    const bool openedLeft = std::any_of(m_entries.cbegin(), m_entries.cend(),
        [this](const Entry& entry) { return entry.path == m_opened; });
    if (!openedLeft)
        m_opened.clear();
}

void RunSet::showOneWhenAllHidden()
{
    if (!m_entries.isEmpty() && shownIndexes().isEmpty())
        m_entries.first().hidden = false;
}

void RunSet::setHidden(qsizetype index, bool hidden)
{
    if (index < 0 || index >= m_entries.size())
        return;
    if (hidden && shownIndexes() == QList<qsizetype> { index })
        return;
    m_entries[index].hidden = hidden;
}

bool RunSet::hasAddedRuns() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
        [this](const Entry& entry) { return entry.path != m_opened; });
}

QStringList RunSet::names() const
{
    QStringList paths;
    for (const Entry& entry : m_entries)
        paths.append(entry.path);
    const bool oneFile = paths.count(paths.value(0)) == paths.size();
    const QStringList files = distinctFileNames(paths);
    QStringList names;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString& run = m_entries.at(i).run.name;
        if (oneFile)
            names.append(run);
        else
            names.append(run.isEmpty() ? files.at(i) : files.at(i) + QStringLiteral(": ") + run);
    }
    return names;
}

QList<qsizetype> RunSet::shownIndexes() const
{
    QList<qsizetype> shown;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!m_entries.at(i).hidden)
            shown.append(i);
    }
    return shown;
}

QList<Run> RunSet::shownRuns() const
{
    const bool mixed = std::any_of(m_entries.cbegin(), m_entries.cend(), [this](const Entry& e) {
        return e.run.table.volumeUnit != m_entries.constFirst().run.table.volumeUnit;
    });
    const QStringList runNames = names();
    QList<Run> runs;
    for (const qsizetype i : shownIndexes()) {
        PointTable table = m_entries.at(i).run.table;
        if (mixed)
            table = inMillilitres(table);
        runs.append({ runNames.at(i), table });
    }
    return runs;
}

qsizetype RunSet::shownFiles() const
{
    QSet<QString> paths;
    for (const qsizetype i : shownIndexes())
        paths.insert(m_entries.at(i).path);
    return paths.size();
}

RunFiles readRunFiles(const QStringList& paths)
{
    RunFiles out;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        try {
            out.files.append({ file.absoluteFilePath(), readPointsFile(path).runs });
        } catch (const PointsFileError& error) {
            out.failures.append(file.fileName() + QStringLiteral(": ") + error.message());
        }
    }
    return out;
}

PointTable inMillilitres(PointTable table)
{
    const VolumeUnit& unit = table.volumeUnit;
    for (Point& point : table.points)
        point.volume = unit.toMillilitres(point.volume);
    table.volumeDecimals = millilitreDecimals(table.volumeDecimals, unit);
    table.volumeUnit = {};
    return table;
}

QStringList localFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return {};
        paths.append(url.toLocalFile());
    }
    return paths;
}

QStringList distinctFileNames(const QStringList& paths)
{
    QList<QStringList> parts;
    for (const QString& path : paths)
        parts.append(path.split(u'/', Qt::SkipEmptyParts));
    QList<qsizetype> depth(paths.size(), 1);
    QStringList names(paths.size());
    for (;;) {
        QHash<QString, QSet<QString>> pathsOfName;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            names[i] = pathEnd(parts.at(i), depth.at(i));
            pathsOfName[names.at(i)].insert(paths.at(i));
        }
        bool longer = false;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (pathsOfName.value(names.at(i)).size() > 1 && depth.at(i) < parts.at(i).size()) {
                ++depth[i];
                longer = true;
            }
        }
        if (!longer)
            return names;
    }
}

RunComparison compareRuns(const RunSet& set, const QList<Analysis>& shownAnalyses,
    const std::optional<ConcentrationInput>& input)
{
    RunComparison out;
    const QStringList names = set.names();
    const QList<Run> shownRuns = set.shownRuns();
    QList<ReplicateRun> replicates;
    qsizetype shown = 0;
    for (qsizetype i = 0; i < set.entries().size(); ++i) {
        const RunSet::Entry& entry = set.entries().at(i);
        RunComparison::Line line { names.at(i), QColor(), !entry.hidden, {}, {}, {}, {} };
        if (line.name.isEmpty())
            line.name = distinctFileNames({ entry.path }).constFirst();
        if (entry.hidden || shown >= shownAnalyses.size()) {
            line.shown = false;
            out.lines.append(line);
            continue;
        }
        const Analysis& analysis = shownAnalyses.at(shown);
        const PointTable& table = shownRuns.at(shown).table;
        line.colour = runColour(shown++);
        std::optional<double> concentration;
        if (input)
            concentration = analyteConcentration(analysis, *input, table.volumeUnit);
        // Too large to compute with: no number shown, none in the statistics.
        const bool determined = !concentration || std::isfinite(*concentration);
        if (!determined)
            concentration.reset();
        line.equivalence = analysis.equivalencePoints.isEmpty()
            ? QStringLiteral("none")
            : volumeWithUnit(analysis.equivalencePoints.constFirst().volume, table.volumeDecimals,
                table.volumeUnit);
        if (concentration)
            line.concentration = formatConcentration(*concentration) + QStringLiteral(" mol/L");
        else if (!determined)
            line.concentration = QStringLiteral("not determined");
        if (!analysis.gran.isEmpty() && analysis.gran.constFirst())
            line.gran = volumeWithUnit(
                analysis.gran.constFirst()->volume, table.volumeDecimals, table.volumeUnit);
        if (halfEquivalenceIsPka(analysis, 0))
            line.pka = formatPh(analysis.halfEquivalence.constFirst().ph, table.phDecimals);
        out.lines.append(line);
        replicates.append(replicateRun(
            line.name, {}, analysis, table.volumeUnit, table.volumeDecimals, concentration));
    }
    out.summary = summariseReplicates(replicates, input.has_value());
    // The run Grubbs' test rejects is marked where its volume is shown.
    if (out.summary.outlier) {
        for (RunComparison::Line& line : out.lines)
            if (line.shown && line.name == out.summary.outlier->file)
                line.equivalence += QStringLiteral(" (outlier)");
    }
    return out;
}

QString comparisonNote(const RunComparison& comparison)
{
    const ReplicateSummary& summary = comparison.summary;
    const qsizetype all = comparison.lines.size();
    const qsizetype counted = summary.equivalenceMl.count;
    if (counted == all)
        return {};
    QString note = QStringLiteral("Statistics of %1 of %2 runs").arg(counted).arg(all);
    QStringList left;
    for (const ReplicateRun& run : summary.withoutEquivalence)
        left.append(replicateName(run));
    const qsizetype hidden = all - summary.runs;
    if (hidden > 0)
        note += hidden == 1 ? QStringLiteral("; 1 hidden")
                            : QStringLiteral("; %1 hidden").arg(hidden);
    if (!left.isEmpty())
        note += QStringLiteral("; left out, without an equivalence point: %1")
                    .arg(left.join(QStringLiteral(", ")));
    if (summary.outlier)
        note += QStringLiteral("; left out as an outlier (Grubbs, G = %1, n = %2): %3")
                    .arg(formatNumber(summary.outlierG, 2))
                    .arg(summary.outlierN)
                    .arg(replicateName(*summary.outlier));
    return note + u'.';
}
