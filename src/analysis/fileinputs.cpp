// SPDX-License-Identifier: MIT
#include "fileinputs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

// Keeps what a user entered for a points file in QSettings, in one group per file whose name is
// derived from the file's path. Loading treats the stored values as untrusted text: numbers and
// rows that do not pass the checks are dropped, so a damaged entry reads as not given. Saving
// writes the same keys back, or removes the whole group when the inputs equal a default
// FileInputs. Excluded rows are held in two places, a list for run 0 and a map for higher runs;
// the last two functions convert between that form and a single map keyed by run.
const QString kSampleName = QStringLiteral("sampleName");
const QString kOperator = QStringLiteral("operator");
const QString kNotes = QStringLiteral("notes");
const QString kTitrant = QStringLiteral("titrantMolPerL");
const QString kSample = QStringLiteral("sampleMl");
const QString kRatio = QStringLiteral("ratio");
const QString kExcluded = QStringLiteral("excludedRows");
const QString kExcludedOfOtherRuns = QStringLiteral("excludedRowsOfOtherRuns");
const QString kPath = QStringLiteral("path");

// None for a missing key, text that is no number, zero, a negative number or infinity. Writing the
// test as !(value > 0) also rejects NaN, for which every comparison is false.
std::optional<double> positive(const QSettings& settings, const QString& key)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    if (!ok || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Positive rows, in increasing order, each once.
QList<int> rowsOf(const QVariant& stored)
{
    QList<int> rows;
    for (const QString& text : stored.toStringList()) {
        bool ok = false;
        const int row = text.toInt(&ok);
        if (ok && row > 0)
            rows.append(row);
    }
    // unique only drops neighbours that are equal, so the sort must come first: "7", "3", "x",
    // "3", "-1" gives 3, 7.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList rowTexts(const QList<int>& rows)
{
    QStringList texts;
    for (const int row : rows)
        texts.append(QString::number(row));
    return texts;
}

// Removing the key matters when the group already exists: a value cleared by the user would
// otherwise come back at the next load.
void setOptional(QSettings& settings, const QString& key, const std::optional<double>& value)
{
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
}

// Qt's own comparison of two empty lists may hand memcmp a null pointer.
bool sameRows(const QList<int>& a, const QList<int>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

} // namespace

bool FileInputs::operator==(const FileInputs& other) const
{
    const auto sameRuns = [](const QMap<int, QList<int>>& a, const QMap<int, QList<int>>& b) {
        return std::equal(a.keyValueBegin(), a.keyValueEnd(), b.keyValueBegin(), b.keyValueEnd(),
            [](const auto& x, const auto& y) {
                return x.first == y.first && sameRows(x.second, y.second);
            });
    };
    return sampleName == other.sampleName && operatorName == other.operatorName
        && notes == other.notes && titrantMolPerL == other.titrantMolPerL
        && sampleMl == other.sampleMl && ratio == other.ratio
        && sameRows(excludedRows, other.excludedRows)
        && sameRuns(excludedRowsOfOtherRuns, other.excludedRowsOfOtherRuns)
        && sameRuns(includedRows, other.includedRows);
}

QString fileInputsGroup(const QString& path)
{
    // Made absolute and cleaned first, so that "a/../b.csv" and "b.csv" in the same directory
    // share a group. Changing this or the digest would leave inputs already saved unreachable.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // A digest of the path: settings keys cannot hold every character a path can.
    const QByteArray digest
        = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("files/") + QString::fromLatin1(digest);
}

FileInputs loadFileInputs(QSettings& settings, const QString& path)
{
    settings.beginGroup(fileInputsGroup(path));
    FileInputs inputs;
    inputs.sampleName = settings.value(kSampleName).toString();
    inputs.operatorName = settings.value(kOperator).toString();
    inputs.notes = settings.value(kNotes).toString();
    inputs.titrantMolPerL = positive(settings, kTitrant);
    inputs.sampleMl = positive(settings, kSample);
    inputs.ratio = positive(settings, kRatio);
    inputs.excludedRows = rowsOf(settings.value(kExcluded));
    // Nested in the file's group, so childKeys() lists just the run numbers; each beginGroup needs
    // its own endGroup below.
    settings.beginGroup(kExcludedOfOtherRuns);
    for (const QString& key : settings.childKeys()) {
        bool ok = false;
        const int run = key.toInt(&ok);
        const QList<int> rows = rowsOf(settings.value(key));
        // Run 0 is refused here because its rows are stored under the key read above.
        if (ok && run > 0 && !rows.isEmpty())
            inputs.excludedRowsOfOtherRuns.insert(run, rows);
    }
    settings.endGroup();
    settings.endGroup();
    return inputs;
}

void nameFileInputsGroup(QSettings& settings, const QString& path)
{
    // The path itself, for a person reading the settings file.
    settings.setValue(
        fileInputsGroup(path) + u'/' + kPath, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

void saveFileInputs(QSettings& settings, const QString& path, const FileInputs& inputs)
{
    const QString group = fileInputsGroup(path);
    FileInputs stored = inputs;
    stored.includedRows.clear(); // kept as points, by saveKeptInputs
    if (stored == FileInputs {}) {
        settings.remove(group);
        return;
    }
    nameFileInputsGroup(settings, path);
    settings.beginGroup(group);
    settings.setValue(kSampleName, inputs.sampleName);
    settings.setValue(kOperator, inputs.operatorName);
    settings.setValue(kNotes, inputs.notes);
    setOptional(settings, kTitrant, inputs.titrantMolPerL);
    setOptional(settings, kSample, inputs.sampleMl);
    setOptional(settings, kRatio, inputs.ratio);
    settings.setValue(kExcluded, rowTexts(inputs.excludedRows));
    settings.remove(kExcludedOfOtherRuns);
    for (auto run = inputs.excludedRowsOfOtherRuns.cbegin();
         run != inputs.excludedRowsOfOtherRuns.cend(); ++run) {
        settings.setValue(
            kExcludedOfOtherRuns + QLatin1Char('/') + QString::number(run.key()), rowTexts(*run));
    }
    settings.endGroup();
}

QMap<int, QList<int>> excludedRowsByRun(const FileInputs& inputs)
{
    QMap<int, QList<int>> rows = inputs.excludedRowsOfOtherRuns;
    if (!inputs.excludedRows.isEmpty())
        rows.insert(0, inputs.excludedRows);
    return rows;
}

void setExcludedRowsByRun(FileInputs& inputs, const QMap<int, QList<int>>& rows)
{
    // Both are emptied first, so runs absent from the map lose their exclusions. For example, {0:
    // [4], 2: [5, 6], 3: []} leaves [4] in excludedRows and {2: [5, 6]} in the map.
    inputs.excludedRows.clear();
    inputs.excludedRowsOfOtherRuns.clear();
    for (auto run = rows.cbegin(); run != rows.cend(); ++run) {
        if (run->isEmpty() || run.key() < 0)
            continue;
        if (run.key() == 0)
            inputs.excludedRows = *run;
        else
            inputs.excludedRowsOfOtherRuns.insert(run.key(), *run);
    }
}
