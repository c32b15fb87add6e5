// SPDX-License-Identifier: MIT
#include "curvesession.h"

#include "keptstore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace {

QString settingsFailure(const QSettings& settings)
{
    const QString file = settings.fileName();
    switch (settings.status()) {
    case QSettings::AccessError:
        return QStringLiteral("Could not keep the inputs: %1 cannot be written").arg(file);
    case QSettings::FormatError:
        return QStringLiteral("Could not keep the inputs: %1 is not a settings file").arg(file);
    case QSettings::NoError:
        break;
    }
    return {};
}

} // namespace

CurveSession::CurveSession(SettingsFactory settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &CurveSession::flush);
}

CurveSession::~CurveSession()
{
    flush();
}

std::unique_ptr<QSettings> CurveSession::settings() const
{
    if (m_settings)
        return m_settings();
    return openKeptInputs();
}

FileInputs CurveSession::load(
    const QString& path, const RunPoints& runs, const QMap<int, QList<int>>& marked)
{
    KeptInputs kept = loadKeptInputs(*settings(), path, runs);
    if (kept.titration == KeptInputs::Titration::New)
        Q_EMIT message(QStringLiteral("%1 holds a new titration: inputs start empty")
                           .arg(QFileInfo(path).fileName()));
    if (kept.titration != KeptInputs::Titration::Same)
        setExcludedRowsByRun(kept.inputs, marked);
    m_files.insert(path, { runs, kept.inputs, !marked.isEmpty() });
    return kept.inputs;
}

FileInputs CurveSession::openFile(
    const QString& path, const RunPoints& runs, const QMap<int, QList<int>>& marked)
{
    flush(); // what waits belongs to the files shown before
    m_files.clear();
    return load(path, runs, marked);
}

QMap<int, QList<int>> CurveSession::addFile(
    const QString& path, const RunPoints& runs, const QMap<int, QList<int>>& marked)
{
    return excludedRowsByRun(load(path, runs, marked));
}

QMap<int, QList<int>> CurveSession::reloadFile(const QString& path, const RunPoints& runs,
    bool* newTitration, const QMap<int, QList<int>>& marked)
{
    const auto file = m_files.find(path);
    if (file == m_files.end())
        return addFile(path, runs, marked);
    const QList<KeptPoint> leftOut = keptPoints(file->runs, excludedRowsByRun(file->inputs));
    const QList<KeptPoint> takenIn = keptPoints(file->runs, file->inputs.includedRows);
    const bool same = sameTitration(titrationPrint(file->runs), titrationPrint(runs));
    file->runs = runs;
    if (newTitration)
        *newTitration = !same;
    if (!same) {
        file->inputs = {};
        setExcludedRowsByRun(file->inputs, marked);
        file->marks = !marked.isEmpty();
        Q_EMIT message(QStringLiteral("%1 holds a new titration: inputs start empty")
                           .arg(QFileInfo(path).fileName()));
    } else {
        setExcludedRowsByRun(file->inputs, rowsOfKeptPoints(runs, leftOut));
        file->inputs.includedRows = rowsOfKeptPoints(runs, takenIn);
    }
    changed(path);
    return excludedRowsByRun(file->inputs);
}

void CurveSession::clear()
{
    flush();
    m_files.clear();
}

void CurveSession::setDescription(const QString& path, const FileInputs& inputs)
{
    const auto file = m_files.find(path);
    if (file == m_files.end())
        return;
    FileInputs kept = inputs;
    setExcludedRowsByRun(kept, excludedRowsByRun(file->inputs));
    kept.includedRows = file->inputs.includedRows;
    if (kept == file->inputs)
        return;
    file->inputs = kept;
    changed(path);
}

void CurveSession::setExcludedRows(const QString& path, const QMap<int, QList<int>>& rows)
{
    const auto file = m_files.find(path);
    if (file == m_files.end())
        return;
    FileInputs kept = file->inputs;
    setExcludedRowsByRun(kept, rows);
    if (kept == file->inputs)
        return;
    file->inputs = kept;
    changed(path);
}

void CurveSession::setIncludedRows(const QString& path, const QMap<int, QList<int>>& rows)
{
    const auto file = m_files.find(path);
    if (file == m_files.end())
        return;
    FileInputs kept = file->inputs;
    kept.includedRows = rows;
    if (kept == file->inputs)
        return;
    file->inputs = kept;
    changed(path);
}

void CurveSession::changed(const QString& path)
{
    m_dirty.insert(path);
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

void CurveSession::flush()
{
    m_writeTimer.stop();
    if (m_dirty.isEmpty())
        return;
    const std::unique_ptr<QSettings> store = settings();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QString& path : std::as_const(m_dirty)) {
        const File& file = m_files.value(path);
        saveKeptInputs(*store, path, file.runs, file.inputs, file.marks);
        const QString used = fileInputsGroup(path) + u'/' + QString::fromUtf16(kUsedKey);
        if (store->contains(fileInputsGroup(path) + QStringLiteral("/path")))
            store->setValue(used, now);
    }
    m_dirty.clear();
    keepRecentFiles(*store, kKeptFiles);
    store->sync();
    const QString failure = settingsFailure(*store);
    if (failure.isEmpty()) {
        m_failureShown = false;
    } else if (!m_failureShown) {
        m_failureShown = true;
        Q_EMIT message(failure);
    }
}

void CurveSession::showRuns(const QList<Run>& runs, const QList<int>& exclusionRuns,
    const QList<int>& rows, std::optional<double> sampleMl)
{
    m_runs = runs;
    m_exclusionRuns = exclusionRuns;
    m_rows = rows;
    analyse(sampleMl);
}

void CurveSession::analyse(std::optional<double> sampleMl)
{
    m_sampleMl = sampleMl;
    analyseRuns();
}

void CurveSession::analyseRuns()
{
    m_analyses.clear();
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const PointTable& table = m_runs[i].table;
        const int run = int(m_exclusionRuns.value(i, int(i)));
        m_analyses.append(
            analyseRun(table, usedPoints(table.points, m_rows, m_exclusion, run), m_sampleMl));
    }
}

void CurveSession::setExcluded(int row, bool excluded, int run)
{
    m_exclusion.setExcluded(row, excluded, run);
    analyseRuns();
    Q_EMIT exclusionChanged();
}

bool CurveSession::undoExclusion()
{
    if (!m_exclusion.undo())
        return false;
    analyseRuns();
    Q_EMIT exclusionChanged();
    return true;
}

void CurveSession::restoreExclusions(
    const QMap<int, QList<int>>& rows, const QMap<int, QList<int>>& included)
{
    m_exclusion.restoreChosenExclusions(rows, included);
}

void CurveSession::clearExclusions()
{
    m_exclusion.clear();
}

void CurveSession::setLeftOutByDefault(const QHash<int, QSet<int>>& rowsByRun)
{
    m_exclusion.clearDefaults();
    for (auto rows = rowsByRun.cbegin(); rows != rowsByRun.cend(); ++rows)
        m_exclusion.setLeftOutByDefault(*rows, rows.key());
}
