// SPDX-License-Identifier: MIT
#include "keptstore.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

const QString kFilesGroup = QStringLiteral("files");

// The files' groups under "files", the last used first.
QStringList byUse(QSettings& settings)
{
    settings.beginGroup(kFilesGroup);
    QList<std::pair<qint64, QString>> groups;
    for (const QString& group : settings.childGroups())
        groups.append(
            { settings.value(group + u'/' + QString::fromUtf16(kUsedKey)).toLongLong(), group });
    settings.endGroup();
    std::stable_sort(groups.begin(), groups.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList names;
    names.reserve(groups.size());
    for (const auto& group : std::as_const(groups))
        names.append(group.second);
    return names;
}

} // namespace

std::unique_ptr<QSettings> openKeptInputs()
{
    auto kept = std::make_unique<QSettings>(
        QStringLiteral("Vornak"), QStringLiteral("titration-curve-inputs"));
    QSettings program(QStringLiteral("Vornak"), QStringLiteral("titration-curve"));
    moveOldKeptInputs(program, *kept);
    return kept;
}

bool moveOldKeptInputs(QSettings& program, QSettings& kept, int most)
{
    if (!program.childGroups().contains(kFilesGroup))
        return true;
    const QStringList groups = byUse(program);
    kept.beginGroup(kFilesGroup);
    const QStringList present = kept.childGroups();
    kept.endGroup();
    for (qsizetype i = 0; i < groups.size() && i < most; ++i) {
        if (present.contains(groups[i]))
            continue; // kept since: newer than what the older version left
        const QString group = kFilesGroup + u'/' + groups[i];
        program.beginGroup(group);
        for (const QString& key : program.allKeys())
            kept.setValue(group + u'/' + key, program.value(key));
        program.endGroup();
    }
    keepRecentFiles(kept, most);
    kept.sync();
    if (kept.status() != QSettings::NoError)
        return false;
    program.remove(kFilesGroup);
    program.sync();
    return true;
}

void keepRecentFiles(QSettings& settings, int most)
{
    const QStringList groups = byUse(settings);
    for (qsizetype i = most; i < groups.size(); ++i)
        settings.remove(kFilesGroup + u'/' + groups[i]);
}
