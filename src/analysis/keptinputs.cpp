// SPDX-License-Identifier: MIT
#include "keptinputs.h"

#include <QHash>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const QString kPoints = QStringLiteral("points");
const QString kExcludedPoints = QStringLiteral("excludedPoints");
// The doubtful points taken in; an older version neither writes nor reads it.
const QString kIncludedPoints = QStringLiteral("includedPoints");
const QString kExcludedRows = QStringLiteral("excludedRows");
const QString kExcludedOfOtherRuns = QStringLiteral("excludedRowsOfOtherRuns");

// FNV-1a over the bytes of a double, -0 taken as 0.
quint32 digest(quint32 hash, double value)
{
    if (value == 0)
        value = 0;
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (const unsigned char byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

quint32 pointDigest(const Point& point)
{
    return digest(digest(2166136261u, point.volume), point.ph);
}

// The length of the longest common subsequence, in two rows of the table.
qsizetype commonPoints(const QList<quint32>& a, const QList<quint32>& b)
{
    std::vector<qsizetype> previous(std::size_t(b.size()) + 1, 0);
    std::vector<qsizetype> row(previous.size(), 0);
    for (const quint32 x : a) {
        for (qsizetype j = 0; j < b.size(); ++j)
            row[std::size_t(j) + 1] = x == b[j]
                ? previous[std::size_t(j)] + 1
                : std::max(previous[std::size_t(j) + 1], row[std::size_t(j)]);
        std::swap(previous, row);
    }
    return previous.back();
}

QString printText(const QList<quint32>& print)
{
    QString text;
    text.reserve(print.size() * 9);
    for (const quint32 d : print) {
        if (!text.isEmpty())
            text += u' ';
        text += QString::number(d, 16);
    }
    return text;
}

QList<quint32> printOf(const QString& text)
{
    QList<quint32> print;
    for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint32 d = part.toUInt(&ok, 16);
        if (ok)
            print.append(d);
    }
    return print;
}

QString keptPointText(const KeptPoint& point)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(point.run)
        .arg(QString::number(point.volume, 'g', 17), QString::number(point.ph, 'g', 17))
        .arg(point.occurrence);
}

std::optional<KeptPoint> keptPointOf(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    bool ok[4] = {};
    const KeptPoint point { parts[0].toInt(&ok[0]), parts[1].toDouble(&ok[1]),
        parts[2].toDouble(&ok[2]), parts[3].toInt(&ok[3]) };
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || point.run < 0
        || point.occurrence < 0)
        return std::nullopt;
    return point;
}

QList<KeptPoint> keptPointsOf(const QVariant& stored)
{
    QList<KeptPoint> points;
    for (const QString& text : stored.toStringList()) {
        if (const auto point = keptPointOf(text))
            points.append(*point);
    }
    return points;
}

void setKeptPoints(QSettings& settings, const QString& key, const QList<KeptPoint>& points)
{
    QStringList texts;
    for (const KeptPoint& point : points)
        texts.append(keptPointText(point));
    if (texts.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, texts);
}

// How many points before index in the run have the same volume and pH.
int occurrenceOf(const QList<Point>& points, qsizetype index)
{
    return int(std::count(points.cbegin(), points.cbegin() + index, points[index]));
}

} // namespace

RunPoints pointsOfRuns(const QList<Run>& runs)
{
    RunPoints points;
    for (const Run& run : runs)
        points.append(run.table.points);
    return points;
}

QMap<int, QList<int>> markedExclusions(const QList<Run>& runs)
{
    QMap<int, QList<int>> rows;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        if (!runs[r].table.markedExcluded.isEmpty())
            rows.insert(int(r), runs[r].table.markedExcluded);
    }
    return rows;
}

FileExclusions fileExclusions(const KeptInputs& kept, const QList<Run>& runs, bool useKept)
{
    if (useKept && kept.titration == KeptInputs::Titration::Same)
        return { excludedRowsByRun(kept.inputs), {}, kept.inputs.includedRows };
    return { {}, markedExclusions(runs), {} };
}

QList<quint32> titrationPrint(const RunPoints& runs)
{
    QList<quint32> print;
    for (const QList<Point>& run : runs) {
        for (const Point& point : run) {
            if (print.size() == kTitrationPrintPoints)
                return print;
            print.append(pointDigest(point));
        }
    }
    return print;
}

bool sameTitration(const QList<quint32>& stored, const QList<quint32>& now)
{
    const qsizetype m = stored.size();
    if (m <= now.size() && std::equal(stored.cbegin(), stored.cend(), now.cbegin()))
        return true;
    const qsizetype common = commonPoints(stored, now);
    return 2 * common > m && m - common <= std::max<qsizetype>(1, m / 10);
}

QList<KeptPoint> keptPoints(const RunPoints& runs, const QMap<int, QList<int>>& rowsByRun)
{
    QList<KeptPoint> kept;
    for (auto run = rowsByRun.cbegin(); run != rowsByRun.cend(); ++run) {
        if (run.key() < 0 || run.key() >= runs.size())
            continue;
        const QList<Point>& points = runs[run.key()];
        for (const int row : *run) {
            if (row < 1 || row > points.size())
                continue;
            const Point& point = points[row - 1];
            kept.append({ run.key(), point.volume, point.ph, occurrenceOf(points, row - 1) });
        }
    }
    return kept;
}

QMap<int, QList<int>> rowsOfKeptPoints(const RunPoints& runs, const QList<KeptPoint>& kept)
{
    QMap<int, QList<int>> rows;
    for (const KeptPoint& point : kept) {
        if (point.run >= runs.size())
            continue;
        const QList<Point>& points = runs[point.run];
        int seen = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (points[i] == Point { point.volume, point.ph } && seen++ == point.occurrence) {
                rows[point.run].append(int(i) + 1);
                break;
            }
        }
    }
    for (QList<int>& list : rows) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return rows;
}

KeptInputs loadKeptInputs(QSettings& settings, const QString& path, const RunPoints& runs)
{
    const QString group = fileInputsGroup(path);
    // Every group kept names its path.
    if (!settings.contains(group + QStringLiteral("/path")))
        return {};
    FileInputs inputs = loadFileInputs(settings, path);
    settings.beginGroup(group);
    const bool hasPrint = settings.contains(kPoints);
    const QList<quint32> stored = printOf(settings.value(kPoints).toString());
    const QList<KeptPoint> excluded = keptPointsOf(settings.value(kExcludedPoints));
    const QList<KeptPoint> included = keptPointsOf(settings.value(kIncludedPoints));
    settings.endGroup();
    // Kept by an older version, which kept rows without the points: taken as they were.
    if (!hasPrint)
        return { inputs, KeptInputs::Titration::Same };
    if (!sameTitration(stored, titrationPrint(runs)))
        return { {}, KeptInputs::Titration::New };
    setExcludedRowsByRun(inputs, rowsOfKeptPoints(runs, excluded));
    inputs.includedRows = rowsOfKeptPoints(runs, included);
    return { inputs, KeptInputs::Titration::Same };
}

void saveKeptInputs(QSettings& settings, const QString& path, const RunPoints& runs,
    const FileInputs& inputs, bool keepEmpty)
{
    const QList<KeptPoint> excluded = keptPoints(runs, excludedRowsByRun(inputs));
    const QList<KeptPoint> included = keptPoints(runs, inputs.includedRows);
    FileInputs rest = inputs;
    setExcludedRowsByRun(rest, {});
    rest.includedRows.clear();
    saveFileInputs(settings, path, rest);
    if (rest == FileInputs {} && excluded.isEmpty() && included.isEmpty() && !keepEmpty)
        return;
    if (rest == FileInputs {})
        nameFileInputsGroup(settings, path);
    settings.beginGroup(fileInputsGroup(path));
    settings.remove(kExcludedRows);
    settings.remove(kExcludedOfOtherRuns);
    settings.setValue(kPoints, printText(titrationPrint(runs)));
    setKeptPoints(settings, kExcludedPoints, excluded);
    setKeptPoints(settings, kIncludedPoints, included);
    settings.endGroup();
}
