// SPDX-License-Identifier: MIT
#include "gran.h"

#include "precision.h"

#include <cmath>

namespace {

// Turns one side of a titration curve into Gran's function, fits a straight line to it and takes
// the volume where the line meets zero. granBefore and granAfter choose the points and compute the
// function, and both pass them to fitted(), which returns nothing when no line can be drawn. A
// line that is returned may still make no chemical sense, so granRefusal() has to be asked before
// its volume is used. In the points handed to fitted(), the ph field holds the function's value G,
// not a pH.
constexpr double kBeforeFrom = 0.30;
constexpr double kBeforeTo = 0.95;

// [H⁺] and [OH⁻] (mol/L) at a pH, with Kw = 1e-14.
double hydrogen(double ph)
{
    return std::pow(10.0, -ph);
}

double hydroxide(double ph)
{
    return std::pow(10.0, ph - 14);
}

// The straight line through the points, each weighted by 1/G²: the meter's noise is a share of
// pH, so each value of Gran's function is uncertain by the same fraction of itself.
std::optional<GranResult> fitted(QList<Point> points, GranRegion region)
{
    if (points.size() < kMinGranPoints)
        return std::nullopt;
    double w = 0;
    double wx = 0;
    double wy = 0;
    double wxx = 0;
    double wxy = 0;
    for (const Point& p : std::as_const(points)) {
        // The weight 1/G² needs a positive, finite G. A single value that is not, NaN included,
        // gives up the whole fit rather than dropping that point.
        if (!(p.ph > 0) || !std::isfinite(p.ph))
            return std::nullopt;
        const double weight = 1 / (p.ph * p.ph);
        w += weight;
        wx += weight * p.volume;
        wy += weight * p.ph;
        wxx += weight * p.volume * p.volume;
        wxy += weight * p.volume * p.ph;
    }
    const double determinant = w * wxx - wx * wx;
    // Zero when all the points share one volume, which leaves the slope undefined; the negated
    // test also refuses NaN.
    if (!(determinant > 0))
        return std::nullopt;
    GranResult result;
    result.region = region;
    result.slope = (w * wxy - wx * wy) / determinant;
    result.intercept = (wy - result.slope * wx) / w;
    // The zero of G = slope × volume + intercept: a slope of -2 and an intercept of 20 give 10 mL.
    // A slope of zero gives no finite volume, and granRefusal() turns it down by the slope.
    result.volume = -result.intercept / result.slope;

    double mean = 0;
    for (const Point& p : std::as_const(points))
        mean += p.ph;
    mean /= double(points.size());
    double residual = 0;
    double spread = 0;
    for (const Point& p : std::as_const(points)) {
        // These distances are not weighted, unlike the fit, so r² is not the quantity the line
        // minimises.
        const double off = p.ph - (result.slope * p.volume + result.intercept);
        residual += off * off;
        spread += (p.ph - mean) * (p.ph - mean);
    }
    // Points that all have the same G have no spread to divide by, and get 0.
    result.r2 = spread > 0 ? 1 - residual / spread : 0;
    result.points = std::move(points);
    return result;
}

} // namespace

std::optional<GranResult> granBefore(
    const QList<Point>& curve, Direction direction, double start, double equivalence)
{
    // With start 2 and equivalence 22 the window runs from 8 to 21 mL, both ends included.
    const double from = start + kBeforeFrom * (equivalence - start);
    const double to = start + kBeforeTo * (equivalence - start);
    QList<Point> points;
    for (const Point& p : curve) {
        if (p.volume < from || p.volume > to)
            continue;
        // An acid's buffer: [H⁺] = Ka·(Ve − v)/v; a base's: [OH⁻] = Kb·(Ve − v)/v.
        const double ion = direction == Direction::Rising ? hydrogen(p.ph) : hydroxide(p.ph);
        // The function takes the volume added since the start, but the point keeps the recorded
        // volume, so the line's zero lies on the recorded scale.
        points.append({ p.volume, (p.volume - start) * ion });
    }
    return fitted(points, GranRegion::BeforeEquivalence);
}

std::optional<GranResult> granAfter(const QList<Point>& curve, Direction direction, double start,
    double afterJump, double initialVolume)
{
    QList<Point> points;
    for (const Point& p : curve) {
        if (p.volume <= afterJump)
            continue;
        // A base titrant in excess: [OH⁻]·(V₀ + v) = c·(v − Ve); an acid titrant: [H⁺].
        const double ion = direction == Direction::Rising ? hydroxide(p.ph) : hydrogen(p.ph);
        // The whole volume in the beaker: what was there at the start plus what has been added
        // since.
        points.append({ p.volume, (initialVolume + p.volume - start) * ion });
    }
    std::optional<GranResult> result = fitted(points, GranRegion::AfterEquivalence);
    if (result)
        result->initialVolume = initialVolume;
    return result;
}

GranAlone granWithoutJump(const QList<Point>& curve, Direction direction,
    std::optional<double> initialVolume, const VolumeNotation& volumes)
{
    // Beyond these the titrant's own ion is a hundred times the water's or a weak buffer's
    // share of it.
    constexpr double kAcidExcessPh = 4.0;
    constexpr double kBaseExcessPh = 10.0;
    constexpr double kMinAloneR2 = 0.99;
    if (curve.size() < kMinGranPoints)
        return {};
    const double start = curve.constFirst().volume;
    const bool rising = direction == Direction::Rising;
    // From the first point in the excess on: the line is fitted after the end point.
    qsizetype first = 0;
    while (first < curve.size()
        && (rising ? curve[first].ph < kBaseExcessPh : curve[first].ph > kAcidExcessPh))
        ++first;
    if (first == 0 || curve.size() - first < kMinGranPoints)
        return {};
    const QString side = rising ? QStringLiteral("10") : QStringLiteral("4");
    if (!initialVolume)
        return { std::nullopt,
            QStringLiteral("Without a jump, Gran's plot of the titrant's excess (pH beyond %1) "
                           "needs the sample's volume: give it to find the end point there.")
                .arg(side) };
    std::optional<GranResult> gran
        = granAfter(curve, direction, start, curve[first - 1].volume, *initialVolume);
    if (!gran)
        return {};
    if (QString refusal = granRefusal(*gran, start, curve[first].volume, volumes);
        !refusal.isEmpty())
        return { std::nullopt,
            QStringLiteral("Without a jump, Gran's plot of the titrant's excess (pH beyond %1) "
                           "gives no volume: %2")
                .arg(side, refusal) };
    if (gran->r2 < kMinAloneR2)
        return { std::nullopt,
            QStringLiteral("Without a jump, Gran's plot of the titrant's excess (pH beyond %1) is "
                           "not straight enough (r² %2) to give a volume on its own.")
                .arg(side)
                .arg(gran->r2, 0, 'f', 3) };
    return { std::move(gran), {} };
}

QString granRefusal(const GranResult& gran, double start, double end, const VolumeNotation& volumes)
{
    // Before the equivalence point the function falls to zero, after it rises from zero.
    if (gran.region == GranRegion::BeforeEquivalence && !(gran.slope < 0)) {
        return QStringLiteral("Gran's plot rises before the jump, where a weak acid's or base's "
                              "buffer falls to zero at the equivalence point: it gives no volume.");
    }
    if (gran.region == GranRegion::AfterEquivalence && !(gran.slope > 0)) {
        return QStringLiteral("Gran's plot falls after the jump, where the titrant's excess rises "
                              "from zero at the equivalence point: it gives no volume.");
    }
    const QString side = gran.region == GranRegion::BeforeEquivalence ? QStringLiteral("before")
                                                                      : QStringLiteral("after");
    // A volume equal to the start is refused, while one equal to the end passes below. Both tests
    // are negated so that NaN is refused too.
    if (!(gran.volume > start)) {
        return QStringLiteral("Gran's line meets zero at %1, not after the start of the "
                              "titration at %2: the readings %3 the jump do not follow Gran's "
                              "function, so it gives no volume.")
            .arg(volumes(gran.volume), volumes(start), side);
    }
    if (!(gran.volume <= end)) {
        return QStringLiteral("Gran's line meets zero at %1, beyond the last volume recorded "
                              "(%2): the readings %3 the jump do not follow Gran's function, "
                              "so it gives no volume.")
            .arg(volumes(gran.volume), volumes(end), side);
    }
    return {};
}
