// SPDX-License-Identifier: MIT
#include "pointstablemodel.h"

#include "precision.h"

#include <algorithm>

namespace {

constexpr int kSlopeFigures = 3;

// The slope from the curve point before the one at volume to it. `hint` is where the last
// lookup ended: points recorded in order of volume are found there or just after it, without a
// search.
std::optional<double> slopeAt(const QList<Point>& curve, double volume, qsizetype& hint)
{
    // The curve's volumes rise strictly: a match near the hint is the match.
    auto at = curve.cbegin() + std::min(hint, curve.size());
    for (int step = 0; step < 4 && at != curve.cend() && at->volume < volume; ++step)
        ++at;
    if (at == curve.cend() || at->volume != volume)
        at = std::lower_bound(curve.cbegin(), curve.cend(), volume,
            [](const Point& point, double v) { return point.volume < v; });
    hint = at - curve.cbegin();
    if (at == curve.cbegin() || at == curve.cend() || at->volume != volume)
        return std::nullopt;
    const Point& before = *(at - 1);
    return (at->ph - before.ph) / (at->volume - before.volume);
}

} // namespace

namespace {

// The line of table.points[i]; hint as for slopeAt.
PointsTableRow lineOf(const PointTable& table, const QList<int>& rows,
    const PointExclusion& exclusion, int run, const QList<Point>& curve, qsizetype i,
    qsizetype& hint)
{
    PointsTableRow line;
    line.row = rowOfPoint(rows, i);
    line.point = table.points.at(i);
    line.used = !exclusion.isExcluded(line.row, run);
    if (line.used)
        line.slope = slopeAt(curve, line.point.volume, hint);
    return line;
}

} // namespace

PointsTableContent pointsTableContent(const PointTable& table, const QList<int>& rows,
    const PointExclusion& exclusion, int run, const QList<Point>& curve)
{
    PointsTableContent content;
    content.volumeDecimals = table.volumeDecimals;
    content.phDecimals = table.phDecimals;
    content.volumeUnit = table.volumeUnit;
    content.signal = table.signal;
    content.rows.reserve(table.points.size());
    qsizetype hint = 0;
    for (qsizetype i = 0; i < table.points.size(); ++i)
        content.rows.append(lineOf(table, rows, exclusion, run, curve, i, hint));
    return content;
}

bool refillPointsTableContent(PointsTableContent& content, const PointTable& table,
    const QList<int>& rows, const PointExclusion& exclusion, int run, const QList<Point>& curve)
{
    if (content.rows.size() != table.points.size() || content.volumeDecimals != table.volumeDecimals
        || content.phDecimals != table.phDecimals || content.volumeUnit != table.volumeUnit
        || content.signal != table.signal)
        return false;
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        if (content.rows.at(i).row != rowOfPoint(rows, i))
            return false;
    }
    qsizetype hint = 0;
    for (qsizetype i = 0; i < table.points.size(); ++i)
        content.rows[i] = lineOf(table, rows, exclusion, run, curve, i, hint);
    return true;
}

PointsTableModel::PointsTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PointsTableModel::setContent(const PointsTableContent& content)
{
    const auto& before = m_content.rows;
    const auto& after = content.rows;
    const bool sameRows = before.size() <= after.size()
        && std::equal(before.cbegin(), before.cend(), after.cbegin(),
            [](const PointsTableRow& a, const PointsTableRow& b) { return a.row == b.row; });
    if (!sameRows) {
        beginResetModel();
        m_content = content;
        endResetModel();
        return;
    }
    const int kept = int(before.size());
    const bool headerChanged
        = m_content.volumeUnit != content.volumeUnit || m_content.signal != content.signal;
    if (kept < after.size()) {
        beginInsertRows({}, kept, int(after.size()) - 1);
        m_content = content;
        endInsertRows();
    } else {
        m_content = content;
    }
    if (kept > 0)
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, ColumnCount - 1));
    if (headerChanged)
        Q_EMIT headerDataChanged(Qt::Horizontal, VolumeColumn, VolumeColumn);
}

void PointsTableModel::showPoints(const PointTable& table, const QList<int>& rows,
    const PointExclusion& exclusion, int run, const QList<Point>& curve)
{
    if (!refillPointsTableContent(m_content, table, rows, exclusion, run, curve)) {
        setContent(pointsTableContent(table, rows, exclusion, run, curve));
        return;
    }
    if (!m_content.rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_content.rows.size()) - 1, ColumnCount - 1));
}

int PointsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_content.rows.size());
}

int PointsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PointsTableModel::text(const PointsTableRow& line, int column) const
{
    switch (column) {
    case RowColumn:
        return QString::number(line.row);
    case VolumeColumn:
        return m_content.volumeDecimals >= 0
            ? formatNumber(line.point.volume, m_content.volumeDecimals)
            : formatVolume(line.point.volume);
    case PhColumn:
        return m_content.phDecimals >= 0 ? formatNumber(line.point.ph, m_content.phDecimals)
                                         : formatPh(line.point.ph);
    case SlopeColumn:
        return line.slope ? formatNumber(*line.slope, decimalsFor(*line.slope, kSlopeFigures))
                          : QString();
    default:
        return {};
    }
}

QVariant PointsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_content.rows.size())
        return {};
    const PointsTableRow& line = m_content.rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == UsedColumn)
            return {};
        return text(line, index.column());
    case Qt::CheckStateRole:
        if (index.column() == UsedColumn)
            return line.used ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == UsedColumn ? QVariant(Qt::AlignCenter)
                                            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::AccessibleTextRole:
        if (index.column() == UsedColumn)
            return (line.used ? QStringLiteral("Row %1 used") : QStringLiteral("Row %1 left out"))
                .arg(line.row);
        return text(line, index.column());
    default:
        return {};
    }
}

QVariant PointsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RowColumn:
        return QStringLiteral("Row");
    case VolumeColumn:
        return QStringLiteral("Volume (%1)").arg(m_content.volumeUnit.text);
    case PhColumn:
        return readingTitle(m_content.signal);
    case SlopeColumn:
        return derivativeTitle(m_content.signal, m_content.volumeUnit);
    case UsedColumn:
        return QStringLiteral("Used");
    default:
        return {};
    }
}

Qt::ItemFlags PointsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == UsedColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool PointsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != UsedColumn || !index.isValid()
        || index.row() >= m_content.rows.size())
        return false;
    const PointsTableRow& line = m_content.rows.at(index.row());
    const bool used = value.toInt() == Qt::Checked;
    if (used != line.used)
        Q_EMIT exclusionRequested(line.row, !used);
    return true;
}
