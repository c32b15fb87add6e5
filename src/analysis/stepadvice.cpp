// SPDX-License-Identifier: MIT
#include "stepadvice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// A jump has been recorded when, since the last equivalence point, the steepest segment is at
// least kJumpFactor times as steep as the span just before it: the approach to a jump steepens
// gradually, a jump at once. The points the analysis still needs past it are counted by
// continuing the curve point-symmetric about that segment (past a jump a titration curve
// flattens about as it steepened before it; flat once the mirrored part runs out) and asking
// the analysis after each continued point whether it claims the jump, so the count follows the
// analysis's own rule.
//
// The curve steepens when, since the last equivalence point, the slope over the last kSpanMl is
// at least kSteepeningFactor times the flattest slope before it, and still rises: with coarse
// steps by kSteepeningRatio and more than the noise, with small steps (where the meter's noise
// of about 0.02 pH a step makes each slope jitter) it only must not fall.
namespace {

constexpr double kSpanMl = 0.3;
constexpr double kSteepeningFactor = 3.0;
constexpr double kSteepeningRatio = 1.5;
// Steps at least this wide are coarse: the operator has not yet gone over to small ones.
constexpr double kCoarseStepMl = 0.5;
// A jump's steepest segment is at least this many times steeper than the span before it.
constexpr double kJumpFactor = 5.0;
// The pH a step is uncertain by: two readings of up to ±0.01 pH each.
constexpr double kStepNoisePh = 0.02;
// More continued points than this and the count is not worth giving.
constexpr int kMaxPointsCounted = 50;

struct Segment
{
    double width = 0;
    double change = 0;
};

QList<Segment> segmentsOf(const QList<Point>& curve)
{
    QList<Segment> segments;
    for (qsizetype i = 0; i + 1 < curve.size(); ++i)
        segments.append({ curve[i + 1].volume - curve[i].volume, curve[i + 1].ph - curve[i].ph });
    return segments;
}

// The jumps the analysis claims without a caution: one whose end was not yet recorded still
// needs points past it.
qsizetype claimedJumps(const Analysis& analysis)
{
    return std::count_if(analysis.cautions.cbegin(), analysis.cautions.cend(),
        [](const QString& caution) { return caution.isEmpty(); });
}

// The first segment past the last equivalence point claimed: a new jump starts after it.
qsizetype firstSegmentAfterEquivalence(const Analysis& analysis)
{
    const qsizetype claimed = claimedJumps(analysis);
    if (claimed == 0)
        return 0;
    const double volume = analysis.equivalencePoints[claimed - 1].volume;
    qsizetype first = 0;
    while (first + 1 < analysis.curve.size() && analysis.curve[first].volume < volume)
        ++first;
    return first;
}

Point after(const Point& point, const Segment& segment)
{
    return { point.volume + segment.width, point.ph + segment.change };
}

int pointsPastJump(
    const Analysis& analysis, const QList<Segment>& segments, qsizetype start, qsizetype top)
{
    const qsizetype pastTop = segments.size() - 1 - top;
    QList<Point> continued = analysis.curve;
    for (int k = 1; k <= kMaxPointsCounted; ++k) {
        const qsizetype mirror = top - pastTop - k;
        const Segment next
            = mirror >= start ? segments[mirror] : Segment { segments.constLast().width, 0 };
        continued.append(after(continued.constLast(), next));
        if (claimedJumps(analyse(continued)) > claimedJumps(analysis))
            return k;
    }
    return 0;
}

struct Span
{
    double width = 0;
    double change = 0;
    double slope() const { return change / width; }
};

// The segments before end back to at least kSpanMl, or as many as there are from start.
Span spanBefore(const QList<Segment>& segments, qsizetype start, qsizetype& end)
{
    Span span;
    while (end > start && span.width < kSpanMl - 1e-9) {
        --end;
        span.width += segments[end].width;
        span.change += segments[end].change;
    }
    return span;
}

// The flattest slope of the segments [from, to) in the direction sign, each taken as no flatter
// than its noise allows; infinite without segments.
double flattestSlope(const QList<Segment>& segments, qsizetype from, qsizetype to, double sign)
{
    double flattest = std::numeric_limits<double>::infinity();
    for (qsizetype i = from; i < to; ++i)
        flattest = std::min(
            flattest, std::max(sign * segments[i].change, kStepNoisePh) / segments[i].width);
    return flattest;
}

bool steepening(const QList<Segment>& segments, qsizetype start)
{
    qsizetype end = segments.size();
    const Span last = spanBefore(segments, start, end);
    const Span before = spanBefore(segments, start, end);
    if (last.width < kSpanMl - 1e-9 || before.width <= 0)
        return false;
    // In the direction the curve is going now.
    const double sign = last.change > 0 ? 1.0 : -1.0;
    const double slope = sign * last.slope();
    // Slopes below the noise are taken at the noise: a flat curve's jitter is no steepening.
    const double previous = std::max(sign * before.change, kStepNoisePh) / before.width;
    const double flattest = std::min(previous, flattestSlope(segments, start, end, sign));
    if (slope < kSteepeningFactor * flattest)
        return false;
    // Coarse steps: the slope must grow clearly from one step to the next, by more than the
    // noise could make it. Once the steps are small, it only must not fall, whatever the noise
    // does to a step's slope.
    if (segments.constLast().width >= kCoarseStepMl)
        return slope >= kSteepeningRatio * previous + kStepNoisePh / last.width;
    return slope >= previous - kStepNoisePh / last.width - kStepNoisePh / before.width;
}

// A jump was recorded: its steepest segment since start is many times steeper than the span
// just before it. The approach to a jump steepens gradually, a jump at once.
std::optional<qsizetype> recordedJump(const QList<Segment>& segments, qsizetype start, double sign)
{
    if (segments.size() - start < 2)
        return std::nullopt;
    const auto slope = [&](qsizetype i) { return sign * segments[i].change / segments[i].width; };
    qsizetype top = start;
    for (qsizetype i = start; i < segments.size(); ++i) {
        if (slope(i) > slope(top))
            top = i;
    }
    qsizetype end = top;
    const Span before = spanBefore(segments, start, end);
    if (before.width <= 0)
        return std::nullopt;
    const double flat = std::max(sign * before.change, kStepNoisePh) / before.width;
    if (!(slope(top) >= kJumpFactor * flat))
        return std::nullopt;
    return top;
}

} // namespace

QString StepAdvice::text() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Steepening:
        return QStringLiteral("The curve is steepening: add 0.1 mL at a time");
    case Kind::PointsPastJump:
        break;
    }
    return points == 1 ? QStringLiteral("Record 1 more point past the jump")
                       : QStringLiteral("Record %1 more points past the jump").arg(points);
}

StepAdvice stepAdvice(const Analysis& analysis)
{
    const QList<Point>& curve = analysis.curve;
    if (curve.size() < 3)
        return {};
    const qsizetype start = firstSegmentAfterEquivalence(analysis);
    const QList<Segment> segments = segmentsOf(curve);
    const double sign = analysis.direction == Direction::Rising ? 1.0 : -1.0;

    if (const std::optional<qsizetype> top = recordedJump(segments, start, sign)) {
        const int points = pointsPastJump(analysis, segments, start, *top);
        if (points > 0)
            return { StepAdvice::Kind::PointsPastJump, points };
    }
    if (steepening(segments, start))
        return { StepAdvice::Kind::Steepening, 0 };
    return {};
}
