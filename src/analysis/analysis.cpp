// SPDX-License-Identifier: MIT
#include "analysis.h"

#include "precision.h"

#include <algorithm>
#include <optional>
#include <vector>

// How a jump is told from the meter's noise and from a slow drift.
//
// The slope of each segment between neighbouring points, taken in the titration's direction
// (so a jump is always a rise), is compared with its surroundings. A segment is the top of a
// jump when it is steeper than both neighbours and:
//  1. on each side, before any steeper segment, the slope falls below a quarter of the top's
//     slope: the curve flattens on both sides, so a shoulder of a bigger jump, or a jump whose
//     end was not recorded, is not claimed. A single less steep segment with a steep one beyond
//     it does not count as flattening: a reading taken before the electrode settled, or a
//     mistyped volume, splits one jump into two steep parts that stay one jump;
//  2. across the steep part around the top (the segments steeper than a quarter of the top's
//     slope) the pH rises by at least kMinJumpRise. A meter that reads to 0.01 pH with about
//     ±0.01 pH of noise puts about 0.02 pH on each reading; the noise of a buffer region
//     recorded in 0.1 mL steps adds up to about 0.4 pH over such a stretch, while the weakest
//     jump worth a titration (the second one of phosphoric acid) rises by nearly 2 pH;
//  3. the pH stays up: from the point before the steep part to the point after it, it rises by
//     kMinJumpRise as well, so a single wild reading (a spike or a dip) is no jump;
//  4. the top is steep for the titration's scale: its slope times that scale is at least
//     kMinSteepness, i.e. the pH rises by at least 0.1 for each 1 % of it. The scale is the
//     volume added up to the top (from the start of the curve), or kScaleSteps of the
//     recording's steps there where those are longer: a curve recorded in steps of 12 % of the
//     volume added cannot show a slope steeper than its step allows, so there a top step that
//     rises by 0.5 pH (kMinSteepness / kScaleSteps of its width) counts. Near an equivalence
//     point the pH rises by several pH units for 1 %; a strong acid drifting by 1 pH over its
//     last 10 mL before an equivalence point at 20 mL rises by about 0.02 pH for 1 %, and a
//     flat reading beside a noisy part of that drift makes it look at most a few times steeper;
//     recorded in 1 mL steps, each of them rises by about 0.1 pH.
// A steep part that runs on to the last point recorded is a jump as well, with a caution: its
// equivalence point may lie later than the curve shows.
// Each jump is located where the second derivative changes sign beside its top, interpolated
// linearly between the two second-derivative points around the top segment, and never outside
// the steep part.
namespace {

constexpr int kMinPoints = 4;
// Recorded more densely, neighbouring points are merged in equal groups down to this many
// before the derivatives are taken: 3 µL apart, ±0.01 pH of noise makes slopes of ±7 pH/mL,
// as steep as a real jump, while averaging groups of ten leaves a hundredth of that slope noise.
constexpr qsizetype kMaxDerivativePoints = 1000;
constexpr double kFlankFraction = 0.25;
constexpr double kMinJumpRise = 0.8;
constexpr double kMinSteepness = 10;
// The volume scale of rule 4 is at least this many of the recording's steps near the top.
constexpr double kScaleSteps = 20;
// Gran's plot of the buffer before the jump is taken when it is this straight: a weak acid's or
// base's lies straight (r² above 0.995 with a meter's noise), a strong one's bends (r² below 0.5).
constexpr double kMinBufferR2 = 0.99;
// Below this, Gran's plot gives no volume: its points do not follow its line.
constexpr double kMinStraightR2 = 0.98;
// The derivative and Gran's plot agree when they are at most this many of the recording's steps
// apart near the jump, or this share of the volume added up to it.
constexpr double kAgreeingSteps = 3;
constexpr double kAgreeingShare = 0.01;

// Sorted by volume; points of the same volume become one with their mean pH.
QList<Point> sortedCurve(const QList<Point>& points)
{
    const auto byVolume = [](const Point& a, const Point& b) { return a.volume < b.volume; };
    QList<Point> sorted = points;
    // Points recorded in order need no sort (nor its buffer): the common case, checked in O(n).
    if (!std::is_sorted(sorted.cbegin(), sorted.cend(), byVolume))
        std::stable_sort(sorted.begin(), sorted.end(), byVolume);
    QList<Point> curve;
    curve.reserve(sorted.size());
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype j = i;
        double sum = 0;
        while (j < sorted.size() && sorted[j].volume == sorted[i].volume)
            sum += sorted[j++].ph;
        curve.append({ sorted[i].volume, sum / double(j - i) });
        i = j;
    }
    return curve;
}

// The curve with neighbouring points merged in groups (mean volume and pH) so that at most
// kMaxDerivativePoints remain.
QList<Point> thinned(const QList<Point>& curve)
{
    if (curve.size() <= kMaxDerivativePoints)
        return curve;
    const qsizetype group = (curve.size() + kMaxDerivativePoints - 1) / kMaxDerivativePoints;
    QList<Point> merged;
    merged.reserve(curve.size() / group + 1);
    for (qsizetype i = 0; i < curve.size(); i += group) {
        const qsizetype end = std::min(i + group, curve.size());
        Point sum;
        for (qsizetype j = i; j < end; ++j) {
            sum.volume += curve[j].volume;
            sum.ph += curve[j].ph;
        }
        merged.append({ sum.volume / double(end - i), sum.ph / double(end - i) });
    }
    return merged;
}

// The last segment of the steep part on one side of top (step -1: before it, +1: after it), or
// nothing. Of two equally steep tops the first one claims the steep part. After the top, a steep
// part that runs on to the last point recorded ends there, marked open: a titration is often
// stopped just past its last jump.
struct SteepEnd
{
    std::size_t segment;
    bool open = false;
};

std::optional<SteepEnd> steepEnd(const std::vector<double>& slope, std::size_t top, int step)
{
    const double flank = slope[top] * kFlankFraction;
    const auto atEnd = [&](std::size_t i) { return step < 0 ? i == 0 : i + 1 == slope.size(); };
    const auto steeper
        = [&](std::size_t i) { return step < 0 ? slope[i] >= slope[top] : slope[i] > slope[top]; };
    const auto open = [&](std::size_t end) -> std::optional<SteepEnd> {
        if (step < 0)
            return std::nullopt;
        return SteepEnd { end, true };
    };
    std::size_t end = top;
    for (;;) {
        if (atEnd(end))
            return open(end);
        const std::size_t next = end + std::size_t(step);
        if (steeper(next))
            return std::nullopt;
        if (slope[next] >= flank) {
            end = next;
            continue;
        }
        // One less steep segment with a steep one beyond it lies inside the jump.
        if (atEnd(next))
            return SteepEnd { end };
        const std::size_t beyond = next + std::size_t(step);
        if (slope[beyond] < flank)
            return SteepEnd { end };
        if (steeper(beyond))
            return std::nullopt;
        end = beyond;
    }
}

// The segments of the steep part around segment top, or nothing when the curve does not
// flatten on both sides before a steeper segment; open when it runs on to the last point.
struct Span
{
    std::size_t first;
    std::size_t last;
    bool open = false;
};

std::optional<Span> steepPart(const std::vector<double>& slope, std::size_t top)
{
    const std::optional<SteepEnd> first = steepEnd(slope, top, -1);
    if (!first)
        return std::nullopt;
    const std::optional<SteepEnd> last = steepEnd(slope, top, +1);
    if (!last)
        return std::nullopt;
    return Span { first->segment, last->segment, last->open };
}

// Where a jump found on the curve levels off, and the step width of the recording around it.
struct Jump
{
    double end;
    double stepWidth;
};

// The median width of the steps around segment top: three on each side and the top itself.
double stepWidth(const QList<Point>& sampled, std::size_t top)
{
    const qsizetype first = std::max<qsizetype>(0, qsizetype(top) - 3);
    const qsizetype last = std::min<qsizetype>(sampled.size() - 2, qsizetype(top) + 3);
    std::vector<double> widths;
    for (qsizetype i = first; i <= last; ++i)
        widths.push_back(sampled[i + 1].volume - sampled[i].volume);
    std::nth_element(
        widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

// For a jump whose steep part runs on to the last point: `past` points were recorded after
// its steepest step, too few to see it level off.
QString openJumpCaution(qsizetype past)
{
    return (past == 1 ? QStringLiteral("recorded only 1 point past this jump")
                      : QStringLiteral("recorded only %1 points past this jump").arg(past))
        + QStringLiteral(": the volume may be early; record a few more volumes past it.");
}

// Gran's plot for a curve with one jump: the buffer before it when it lies straight there (a weak
// acid or base), else the titrant's excess after it (a strong acid or base). Volumes in the notes
// are written as `volumes` says.
void addGran(Analysis& result, const QList<Jump>& jumps, std::optional<double> initialVolume,
    const VolumeNotation& volumes)
{
    result.gran.resize(result.equivalencePoints.size());
    if (result.equivalencePoints.size() != 1) {
        if (!result.equivalencePoints.isEmpty())
            result.granNote
                = QStringLiteral("Gran's plot is only drawn for a curve with one jump.");
        return;
    }
    const double start = result.curve.constFirst().volume;
    const double end = result.curve.constLast().volume;
    const double equivalence = result.equivalencePoints.constFirst().volume;
    std::optional<GranResult> gran = granBefore(result.curve, result.direction, start, equivalence);
    QString refusal = gran ? granRefusal(*gran, start, end, volumes) : QString();
    if (!gran || !refusal.isEmpty() || gran->r2 < kMinBufferR2) {
        std::optional<GranResult> after = granAfter(result.curve, result.direction, start,
            jumps.constFirst().end, initialVolume.value_or(equivalence - start));
        // Without enough points after the jump, the reason the buffer's line gave no volume.
        if (after)
            refusal = granRefusal(*after, start, end, volumes);
        gran = std::move(after);
    }
    if (!refusal.isEmpty()) {
        result.granNote = refusal;
        return;
    }
    if (!gran) {
        result.granNote
            = QStringLiteral("Gran's plot needs at least %1 points before the jump (a weak "
                             "acid or base) or after it (a strong one).")
                  .arg(kMinGranPoints);
        return;
    }
    if (gran->r2 < kMinStraightR2) {
        // An r² below 0 (the line fits worse than the mean) means nothing to a student.
        result.granNote = gran->r2 > 0
            ? QStringLiteral("Gran's plot is not a straight line here (r² %1): it gives no volume.")
                  .arg(gran->r2, 0, 'f', 2)
            : QStringLiteral("Gran's plot is not a straight line here: it gives no volume.");
        return;
    }

    const double tolerance = std::max(
        kAgreeingSteps * jumps.constFirst().stepWidth, kAgreeingShare * (equivalence - start));
    if (std::abs(gran->volume - equivalence) > tolerance) {
        gran->warning = QStringLiteral("The derivative puts the equivalence point at %1, Gran's "
                                       "plot at %2: the jump was recorded too coarsely; add "
                                       "smaller volumes near it.")
                            .arg(volumes(equivalence), volumes(gran->volume));
    }
    result.gran[0] = std::move(gran);
}

} // namespace

double phAt(const QList<Point>& curve, double volume)
{
    const auto after = std::lower_bound(curve.cbegin(), curve.cend(), volume,
        [](const Point& p, double v) { return p.volume < v; });
    if (after == curve.cbegin())
        return curve.constFirst().ph;
    if (after == curve.cend())
        return curve.constLast().ph;
    const Point& b = *after;
    const Point& a = *(after - 1);
    return a.ph + (b.ph - a.ph) * (volume - a.volume) / (b.volume - a.volume);
}

namespace {

// The derivative's jumps of a curve (pH, or pH-like values of a potential), with a note that
// says in the signal's words why none was found.
struct Jumps
{
    Analysis result;
    QList<Jump> jumps;
};

Jumps findJumps(const QList<Point>& points, const VolumeNotation& volumes, Signal signal)
{
    Jumps found;
    Analysis& result = found.result;
    QList<Jump>& jumps = found.jumps;
    result.recorded = points;
    result.curve = sortedCurve(points);
    const QList<Point>& curve = result.curve;
    if (curve.size() >= 2 && curve.constLast().ph < curve.constFirst().ph)
        result.direction = Direction::Falling;
    const double sign = result.direction == Direction::Rising ? 1.0 : -1.0;

    // Each segment's pH change and slope in the titration's direction; the derivatives as
    // plotted keep their own sign.
    const QList<Point> sampled = thinned(curve);
    std::vector<double> rise;
    std::vector<double> slope;
    const std::size_t segments = sampled.size() > 1 ? std::size_t(sampled.size() - 1) : 0;
    rise.reserve(segments);
    slope.reserve(segments);
    result.firstDerivative.reserve(qsizetype(segments));
    for (qsizetype i = 0; i + 1 < sampled.size(); ++i) {
        const double width = sampled[i + 1].volume - sampled[i].volume;
        const double change = sampled[i + 1].ph - sampled[i].ph;
        rise.push_back(sign * change);
        slope.push_back(sign * change / width);
        result.firstDerivative.append(
            { (sampled[i].volume + sampled[i + 1].volume) / 2, change / width });
    }
    const QList<Point>& first = result.firstDerivative;
    for (qsizetype i = 0; i + 1 < first.size(); ++i) {
        result.secondDerivative.append({ (first[i].volume + first[i + 1].volume) / 2,
            (first[i + 1].ph - first[i].ph) / (first[i + 1].volume - first[i].volume) });
    }

    if (curve.size() < kMinPoints) {
        result.note = QStringLiteral("Fewer than %1 points: no equivalence point can be found.")
                          .arg(kMinPoints);
        return found;
    }

    // The steepest rise that passed every test but the steepness, to say why it is no jump.
    std::optional<Span> drift;
    double driftRise = 0;
    const double start = curve.constFirst().volume;
    for (std::size_t top = 1; top + 1 < segments; ++top) {
        if (!(slope[top] > slope[top - 1] && slope[top] >= slope[top + 1]))
            continue;
        const std::optional<Span> steep = steepPart(slope, top);
        if (!steep)
            continue;
        double jump = 0;
        for (std::size_t i = steep->first; i <= steep->last; ++i)
            jump += rise[i];
        // From the point before the steep part to the point after it (the last point of an
        // open one): a single wild reading rises into the spike and falls back, where a jump
        // stays up.
        const qsizetype beyond = std::min(qsizetype(steep->last) + 2, sampled.size() - 1);
        const double kept = sign * (sampled[beyond].ph - sampled[qsizetype(steep->first) - 1].ph);
        if (jump < kMinJumpRise || kept < kMinJumpRise)
            continue;
        const double middle
            = (sampled[qsizetype(top)].volume + sampled[qsizetype(top) + 1].volume) / 2;
        const double width = stepWidth(sampled, top);
        if (slope[top] * std::max(middle - start, kScaleSteps * width) < kMinSteepness) {
            if (jump > driftRise) {
                drift = steep;
                driftRise = jump;
            }
            continue;
        }

        // The second derivative (in the titration's direction) is positive just before the top
        // segment and not positive just after it.
        const Point& before = result.secondDerivative[qsizetype(top) - 1];
        const Point& after = result.secondDerivative[qsizetype(top)];
        const double up = sign * before.ph;
        const double down = sign * after.ph;
        double volume = before.volume + up / (up - down) * (after.volume - before.volume);
        // The pH makes its jump within the steep part. Steps of very different widths around
        // the top (a fine step across the jump between coarse flat ones) put the second
        // derivative's points far apart, and their line may cross zero outside it: the middle
        // of the top step then.
        const double steepFrom = sampled[qsizetype(steep->first)].volume;
        const double steepTo = sampled[qsizetype(steep->last) + 1].volume;
        if (!(volume >= steepFrom && volume <= steepTo))
            volume = middle;
        result.equivalencePoints.append({ volume, phAt(curve, volume) });
        jumps.append({ sampled[qsizetype(steep->last) + 1].volume, width });
        result.cautions.append(
            steep->open ? openJumpCaution(sampled.size() - qsizetype(top) - 2) : QString());
    }

    const QString from = drift ? volumes(sampled[qsizetype(drift->first)].volume) : QString();
    const QString to = drift ? volumes(sampled[qsizetype(drift->last) + 1].volume) : QString();
    if (result.equivalencePoints.isEmpty() && drift && signal == Signal::Potential) {
        // The pH-like value rises as the potential falls.
        result.note = QStringLiteral("The potential %1 by %2 mV from %3 to %4, too gradually for "
                                     "a jump: no equivalence point.")
                          .arg(sign > 0 ? QStringLiteral("falls") : QStringLiteral("rises"))
                          .arg(driftRise * kNernstMvPerPh, 0, 'f', 0)
                          .arg(from, to);
    } else if (result.equivalencePoints.isEmpty() && drift) {
        result.note = QStringLiteral("The pH %1 by %2 from %3 to %4, too gradually for a jump: "
                                     "no equivalence point.")
                          .arg(sign > 0 ? QStringLiteral("rises") : QStringLiteral("falls"))
                          .arg(driftRise, 0, 'f', 1)
                          .arg(from, to);
    } else if (result.equivalencePoints.isEmpty()) {
        result.note = QStringLiteral(
            "No jump in the curve stands clearly above the meter's noise: no equivalence point.");
    }
    return found;
}

// The jumps of a curve of potentials (mV), found on its pH-like values and given in mV.
Analysis analysePotential(const QList<Point>& points, const VolumeNotation& volumes)
{
    QList<Point> like = points;
    for (Point& p : like)
        p.ph = phLike(Signal::Potential, p.ph);
    Analysis result = findJumps(like, volumes, Signal::Potential).result;
    result.signal = Signal::Potential;
    result.recorded = points;
    result.curve = sortedCurve(points);
    if (result.curve.size() >= 2)
        result.direction = result.curve.constLast().ph < result.curve.constFirst().ph
            ? Direction::Falling
            : Direction::Rising;
    for (QList<Point>* derivative : { &result.firstDerivative, &result.secondDerivative }) {
        for (Point& p : *derivative)
            p.ph = readingOfPhLike(Signal::Potential, p.ph);
    }
    for (CurveMark& mark : result.equivalencePoints)
        mark.ph = phAt(result.curve, mark.volume);
    if (!result.equivalencePoints.isEmpty())
        result.granNote = QStringLiteral(
            "Gran's plot and the pKa need pH readings: a potential (mV) curve gives neither.");
    return result;
}

} // namespace

Analysis analyse(const QList<Point>& points, std::optional<double> initialVolume,
    const VolumeNotation& volumes, Signal signal)
{
    if (signal == Signal::Potential)
        return analysePotential(points, volumes);
    Jumps found = findJumps(points, volumes, Signal::PH);
    Analysis result = std::move(found.result);
    const QList<Jump> jumps = std::move(found.jumps);
    const QList<Point>& curve = result.curve;
    if (result.equivalencePoints.isEmpty()) {
        GranAlone alone = granWithoutJump(curve, result.direction, initialVolume, volumes);
        result.granNote = alone.note;
        if (!alone.gran)
            return result;
        result.note.clear();
        result.granOnly = true;
        result.equivalencePoints.append({ alone.gran->volume, phAt(curve, alone.gran->volume) });
        result.cautions.append(QString());
        result.gran.append(std::move(alone.gran));
    }

    // Measured from the start of the curve, whatever order the rows were recorded in.
    double previous = curve.constFirst().volume;
    for (const CurveMark& equivalence : std::as_const(result.equivalencePoints)) {
        const double volume = (previous + equivalence.volume) / 2;
        result.halfEquivalence.append({ volume, phAt(curve, volume) });
        previous = equivalence.volume;
    }
    if (!result.granOnly)
        addGran(result, jumps, initialVolume, volumes);
    return result;
}

Analysis analyseRun(
    const PointTable& table, const QList<Point>& used, std::optional<double> sampleMl)
{
    const VolumeUnit& unit = table.volumeUnit;
    return analyse(used, sampleMl ? std::optional(unit.fromMillilitres(*sampleMl)) : std::nullopt,
        { table.volumeDecimals, unit }, table.signal);
}

std::optional<double> analyteConcentration(
    const Analysis& analysis, const ConcentrationInput& input)
{
    if (analysis.equivalencePoints.isEmpty() || analysis.curve.isEmpty())
        return std::nullopt;
    if (!(input.titrantMolPerL > 0 && input.sampleMl > 0 && input.ratio > 0))
        return std::nullopt;
    const double titrantMl
        = analysis.equivalencePoints.constFirst().volume - analysis.curve.constFirst().volume;
    if (!(titrantMl > 0))
        return std::nullopt;
    return input.titrantMolPerL * titrantMl / (input.ratio * input.sampleMl);
}
