// SPDX-License-Identifier: MIT
#include "pointstablemodel.h"

#include "precision.h"

#include <algorithm>

namespace {

constexpr int kSlopeFigures = 3;

// The slope from the curve point before the one at volume to it.
std::optional<double> slopeAt(const QList<Point>& curve, double volume)
{
    const auto at = std::lower_bound(curve.cbegin(), curve.cend(), volume,
        [](const Point& point, double v) { return point.volume < v; });
    if (at == curve.cbegin() || at == curve.cend() || at->volume != volume)
        return std::nullopt;
    const Point& before = *(at - 1);
    return (at->ph - before.ph) / (at->volume - before.volume);
}

} // namespace

PointsTableContent pointsTableContent(const PointTable& table, const QList<int>& rows,
    const PointExclusion& exclusion, int run, const QList<Point>& curve)
{
    PointsTableContent content;
    content.volumeDecimals = table.volumeDecimals;
    content.phDecimals = table.phDecimals;
    content.volumeUnit = table.volumeUnit;
    content.rows.reserve(table.points.size());
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        PointsTableRow line;
        line.row = rowOfPoint(rows, i);
        line.point = table.points.at(i);
        line.used = !exclusion.isExcluded(line.row, run);
        if (line.used)
            line.slope = slopeAt(curve, line.point.volume);
        content.rows.append(line);
    }
    return content;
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
    const bool headerChanged = m_content.volumeUnit != content.volumeUnit;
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
        return QStringLiteral("pH");
    case SlopeColumn:
        return QStringLiteral("dpH/dV");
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
