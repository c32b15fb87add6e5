// SPDX-License-Identifier: MIT
#include "titrationshape.h"

#include "analysis.h"
#include "pointexclusion.h"
#include "precision.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype kMinPoints = 4;
constexpr double kMinTolerance = 0.1;
constexpr double kMaxTolerance = 1.0;
constexpr double kNoiseFactor = 6;
// The noise is estimated at the points whose neighbours differ by at most this, when there are
// this many.
constexpr double kFlatChange = 0.5;
constexpr std::size_t kMinNoisePoints = 5;
// At most one point in this many is named, and as many rows may break the recorded order.
constexpr qsizetype kShare = 5;
// The steps compared on each side of a step back when choosing which of its points to leave out.
constexpr qsizetype kWindow = 3;

qsizetype mostNamed(qsizetype count)
{
    return std::max<qsizetype>(1, count / kShare);
}

// The indexes of the points in order of volume, points of the same volume in recorded order.
std::vector<qsizetype> byVolume(const QList<Point>& points)
{
    std::vector<qsizetype> order(std::size_t(points.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Points recorded in order need no sort (nor its buffer): the common case, checked in O(n).
    const auto byItsVolume = [](const Point& a, const Point& b) { return a.volume < b.volume; };
    if (std::is_sorted(points.cbegin(), points.cend(), byItsVolume))
        return order;
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return points[a].volume < points[b].volume; });
    return order;
}

// The pH at volume on the line through a and b; a's pH where they share a volume.
double lineAt(const Point& a, const Point& b, double volume)
{
    if (!(b.volume > a.volume))
        return (a.ph + b.ph) / 2;
    return a.ph + (b.ph - a.ph) * (volume - a.volume) / (b.volume - a.volume);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The median pH of up to three points at one end of the sorted points.
double endPh(const QList<Point>& points, const std::vector<qsizetype>& order, bool first)
{
    std::vector<double> phs;
    const std::size_t n = std::min<std::size_t>(3, order.size());
    for (std::size_t i = 0; i < n; ++i)
        phs.push_back(points[order[first ? i : order.size() - 1 - i]].ph);
    return median(phs);
}

// The rows (indexes) that break the recorded order of the volumes, or none when the volumes do
// not rise row by row apart from isolated rows.
std::vector<bool> outOfOrderRows(const QList<Point>& points)
{
    const qsizetype n = points.size();
    std::vector<bool> off(std::size_t(n), false);
    // The longest run of rows (not necessarily neighbours) whose volumes do not fall.
    std::vector<qsizetype> tails; // index of the last row of the best run of each length
    std::vector<qsizetype> previous(std::size_t(n), -1);
    for (qsizetype i = 0; i < n; ++i) {
        const auto place = std::upper_bound(tails.begin(), tails.end(), points[i].volume,
            [&](double v, qsizetype t) { return v < points[t].volume; });
        if (place != tails.begin())
            previous[std::size_t(i)] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> inOrder(std::size_t(n), false);
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[std::size_t(i)])
        inOrder[std::size_t(i)] = true;
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (inOrder[std::size_t(i)])
            continue;
        if (i > 0 && !inOrder[std::size_t(i - 1)])
            return std::vector<bool>(std::size_t(n), false); // not isolated
        ++count;
        off[std::size_t(i)] = true;
    }
    if (count > mostNamed(n))
        return std::vector<bool>(std::size_t(n), false);
    return off;
}

// A number as recorded; without the recorded decimals, in its shortest form to ten figures.
QString recordedText(double value, int decimals)
{
    return decimals >= 0 ? formatRecorded(value, decimals) : QString::number(value, 'g', 10);
}

QString volumeText(const PointTable& table, qsizetype index)
{
    return recordedText(table.points[index].volume, table.decimalsOf(index).volume);
}

QString orderDetail(const PointTable& table, qsizetype index)
{
    const QString unit = u' ' + table.volumeUnit.text;
    const QString volume = volumeText(table, index) + unit;
    if (index == 0)
        return QStringLiteral("%1 recorded before %2").arg(volume, volumeText(table, 1) + unit);
    if (index + 1 == table.points.size())
        return QStringLiteral("%1 recorded after %2")
            .arg(volume, volumeText(table, index - 1) + unit);
    return QStringLiteral("%1 recorded between %2 and %3")
        .arg(volume, volumeText(table, index - 1), volumeText(table, index + 1) + unit);
}

} // namespace

QString DoubtfulPoint::why() const
{
    return kind == Kind::VolumeOutOfOrder ? QStringLiteral("volume out of order")
                                          : QStringLiteral("reading off the curve");
}

QString DoubtfulPoint::describe(int row) const
{
    return SkippedRow { row, detail }.describe();
}

namespace {

double shapeTolerance(const QList<Point>& points, const std::vector<qsizetype>& order)
{
    std::vector<double> distances;
    distances.reserve(order.size());
    for (std::size_t k = 1; k + 1 < order.size(); ++k) {
        const Point& before = points[order[k - 1]];
        const Point& after = points[order[k + 1]];
        // Where the curve is nearly flat its bend is small beside the meter's noise.
        if (std::abs(after.ph - before.ph) > kFlatChange)
            continue;
        const Point& p = points[order[k]];
        distances.push_back(std::abs(p.ph - lineAt(before, after, p.volume)));
    }
    if (distances.size() < kMinNoisePoints)
        return kMinTolerance;
    // A point's distance from its neighbours' line spreads as sqrt(1.5) times the noise; the
    // median of its size is 0.674 of its spread.
    const double noise = median(std::move(distances)) / 0.674 / std::sqrt(1.5);
    return std::clamp(kNoiseFactor * noise, kMinTolerance, kMaxTolerance);
}

} // namespace

double shapeTolerance(const QList<Point>& points)
{
    return shapeTolerance(points, byVolume(points));
}

QList<DoubtfulPoint> doubtfulPoints(const PointTable& table)
{
    // A potential's readings are followed as pH-like values, so that the tolerance is the pH's.
    QList<Point> points = table.points;
    if (table.signal == Signal::Potential) {
        for (Point& p : points)
            p.ph = phLike(table.signal, p.ph);
    }
    const qsizetype n = points.size();
    if (n < kMinPoints)
        return {};
    std::vector<qsizetype> kept = byVolume(points);
    const double sign = endPh(points, kept, false) < endPh(points, kept, true) ? -1.0 : 1.0;
    const double tolerance = shapeTolerance(points, kept);
    const auto y
        = [&](qsizetype position) { return sign * points[kept[std::size_t(position)]].ph; };

    // The pH travelled along the kept points from..to (positions), leaving out position `skip`.
    const auto travel = [&](qsizetype from, qsizetype to, qsizetype skip) {
        double sum = 0;
        std::optional<double> last;
        for (qsizetype k = std::max<qsizetype>(0, from);
             k <= std::min<qsizetype>(qsizetype(kept.size()) - 1, to); ++k) {
            if (k == skip)
                continue;
            if (last)
                sum += std::abs(y(k) - *last);
            last = y(k);
        }
        return sum;
    };

    std::vector<qsizetype> named; // indexes
    qsizetype from = 0;
    while (from + 1 < qsizetype(kept.size())) {
        qsizetype k = from;
        while (k + 1 < qsizetype(kept.size()) && !(y(k) - y(k + 1) > tolerance))
            ++k;
        if (k + 1 >= qsizetype(kept.size()))
            break;
        // Of the step's two points, the one whose leaving out mends the step and leaves the
        // curve nearby travelling least: a curve that only goes one way travels just its rise.
        std::optional<qsizetype> chosen;
        double best = std::numeric_limits<double>::infinity();
        for (const qsizetype candidate : { k, k + 1 }) {
            const qsizetype before = candidate - 1;
            const qsizetype after = candidate + 1;
            if (before >= 0 && after < qsizetype(kept.size()) && y(before) - y(after) > tolerance)
                continue;
            const double length = travel(k - kWindow, k + 1 + kWindow, candidate);
            if (length < best - 1e-9) {
                best = length;
                chosen = candidate;
            }
        }
        if (!chosen) {
            from = k + 1;
            continue;
        }
        named.push_back(kept[std::size_t(*chosen)]);
        if (qsizetype(named.size()) > mostNamed(n))
            return {};
        kept.erase(kept.begin() + std::ptrdiff_t(*chosen));
        from = std::max<qsizetype>(0, *chosen - 1);
    }
    if (named.empty())
        return {};

    // Where the curve of the points kept lies at each named point's volume.
    QList<Point> curve;
    for (const qsizetype index : kept)
        curve.append(points[index]);

    const std::vector<bool> outOfOrder = outOfOrderRows(points);
    std::sort(named.begin(), named.end());
    QList<DoubtfulPoint> out;
    for (const qsizetype index : named) {
        DoubtfulPoint point;
        point.index = index;
        if (outOfOrder[std::size_t(index)]) {
            point.kind = DoubtfulPoint::Kind::VolumeOutOfOrder;
            point.detail = orderDetail(table, index);
        } else {
            point.kind = DoubtfulPoint::Kind::OffTheCurve;
            const QString reading
                = recordedText(table.points[index].ph, table.decimalsOf(index).ph);
            const double near = phAt(curve, points[index].volume);
            point.detail = table.signal == Signal::Potential
                ? QStringLiteral("%1 mV where the curve is near %2 mV")
                      .arg(reading, formatNumber(readingOfPhLike(table.signal, near), 0))
                : QStringLiteral("pH %1 where the curve is near %2")
                      .arg(reading, formatNumber(near, 1));
        }
        out.append(point);
    }
    return out;
}

QList<DoubtfulPoint> doubtfulPoints(const QList<Point>& points)
{
    PointTable table;
    table.points = points;
    return doubtfulPoints(table);
}

QList<Point> withoutDoubtful(const QList<Point>& points, const QList<DoubtfulPoint>& doubtful)
{
    std::vector<bool> left(std::size_t(points.size()), false);
    for (const DoubtfulPoint& point : doubtful) {
        if (point.index >= 0 && point.index < points.size())
            left[std::size_t(point.index)] = true;
    }
    QList<Point> used;
    used.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!left[std::size_t(i)])
            used.append(points[i]);
    }
    return used;
}

QHash<int, DoubtfulPoint> doubtfulRows(const PointTable& table, const QList<int>& rows)
{
    QHash<int, DoubtfulPoint> out;
    for (const DoubtfulPoint& point : doubtfulPoints(table))
        out.insert(rowOfPoint(rows, point.index), point);
    return out;
}
