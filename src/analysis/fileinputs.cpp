// SPDX-License-Identifier: MIT
#include "fileinputs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

const QString kSampleName = QStringLiteral("sampleName");
const QString kOperator = QStringLiteral("operator");
const QString kNotes = QStringLiteral("notes");
const QString kTitrant = QStringLiteral("titrantMolPerL");
const QString kSample = QStringLiteral("sampleMl");
const QString kRatio = QStringLiteral("ratio");
const QString kExcluded = QStringLiteral("excludedRows");
const QString kPath = QStringLiteral("path");

std::optional<double> positive(const QSettings& settings, const QString& key)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    if (!ok || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void setOptional(QSettings& settings, const QString& key, const std::optional<double>& value)
{
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
}

} // namespace

QString fileInputsGroup(const QString& path)
{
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
    const QStringList rows = settings.value(kExcluded).toStringList();
    for (const QString& text : rows) {
        bool ok = false;
        const int row = text.toInt(&ok);
        if (ok && row > 0)
            inputs.excludedRows.append(row);
    }
    std::sort(inputs.excludedRows.begin(), inputs.excludedRows.end());
    inputs.excludedRows.erase(std::unique(inputs.excludedRows.begin(), inputs.excludedRows.end()),
        inputs.excludedRows.end());
    settings.endGroup();
    return inputs;
}

void saveFileInputs(QSettings& settings, const QString& path, const FileInputs& inputs)
{
    const QString group = fileInputsGroup(path);
    if (inputs == FileInputs {}) {
        settings.remove(group);
        return;
    }
    settings.beginGroup(group);
    // The path itself, for a person reading the settings file.
    settings.setValue(kPath, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    settings.setValue(kSampleName, inputs.sampleName);
    settings.setValue(kOperator, inputs.operatorName);
    settings.setValue(kNotes, inputs.notes);
    setOptional(settings, kTitrant, inputs.titrantMolPerL);
    setOptional(settings, kSample, inputs.sampleMl);
    setOptional(settings, kRatio, inputs.ratio);
    QStringList rows;
    for (int row : inputs.excludedRows)
        rows.append(QString::number(row));
    settings.setValue(kExcluded, rows);
    settings.endGroup();
}
