// SPDX-License-Identifier: MIT
#include "curvedisplay.h"

#include "inputvalues.h"
#include "precision.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The smallest and largest finite value of one coordinate; none when there is none.
template <typename Value> std::optional<AxisRange> span(const QList<Point>& points, Value value)
{
    // The bounds start the wrong way round, so the first finite value sets both. If they are still
    // reversed after the loop, there was no finite value.
    double lower = std::numeric_limits<double>::infinity();
    double upper = -lower;
    for (const Point& point : points) {
        const double v = value(point);
        // A NaN or infinity would make the axis range unusable, so such values have no say in it.
        if (!std::isfinite(v))
            continue;
        lower = std::min(lower, v);
        upper = std::max(upper, v);
    }
    if (lower > upper)
        return std::nullopt;
    return AxisRange { lower, upper };
}

} // namespace

AxisRange volumeRange(const QList<Point>& curve)
{
    const auto volumes = span(curve, [](const Point& p) { return p.volume; });
    if (!volumes)
        return { 0, 1 };
    // Without this a single volume would give an axis of zero width, as the margin is a share of
    // the span.
    if (volumes->lower == volumes->upper)
        return { volumes->lower - 1, volumes->upper + 1 };
    // For volumes from 0 to 50 the margin is 1.5, giving -1.5 to 51.5.
    const double margin = 0.03 * (volumes->upper - volumes->lower);
    return { volumes->lower - margin, volumes->upper + margin };
}

AxisRange phRange(const QList<Point>& curve)
{
    const auto ph = span(curve, [](const Point& p) { return p.ph; });
    if (!ph || (ph->lower >= 0 && ph->upper <= 14))
        return { 0, 14 };
    // For pH values from -0.2 to 12 the margin is 0.61, giving -0.81 to 12.61; a narrow span gets
    // 0.5.
    const double margin = std::max(0.5, 0.05 * (ph->upper - ph->lower));
    return { ph->lower - margin, ph->upper + margin };
}

AxisRange potentialRange(const QList<Point>& curve)
{
    constexpr double kLeastMargin = 10;
    const auto mv = span(curve, [](const Point& p) { return p.ph; });
    if (!mv)
        return { -300, 300 };
    const double margin = std::max(kLeastMargin, 0.05 * (mv->upper - mv->lower));
    return { mv->lower - margin, mv->upper + margin };
}

AxisRange readingRange(Signal signal, const QList<Point>& curve)
{
    return signal == Signal::Potential ? potentialRange(curve) : phRange(curve);
}

AxisRange derivativeRange(const QList<Point>& derivative)
{
    // In these points the ph member holds the derivative's value.
    const auto values = span(derivative, [](const Point& p) { return p.ph; });
    if (!values || (values->lower == 0 && values->upper == 0))
        return { 0, 1 };
    const double lower = std::min(0.0, values->lower);
    const double upper = std::max(0.0, values->upper);
    const double margin = 0.1 * (upper - lower);
    // A side that ends at 0 gets no margin, so the baseline lies on the axis' edge: values from
    // 0.2 to 8 give 0 to 8.8.
    return { lower < 0 ? lower - margin : 0.0, upper > 0 ? upper + margin : 0.0 };
}

QString markText(const CurveMark& mark, int volumeDecimals, int phDecimals, const VolumeUnit& unit,
    Signal signal)
{
    constexpr int kMostPotentialDecimals = 3;
    if (signal == Signal::Potential)
        return QStringLiteral("%1, %2 mV")
            .arg(volumeWithUnit(mark.volume, volumeDecimals, unit),
                formatNumber(
                    mark.ph, phDecimals < 0 ? 1 : std::min(phDecimals, kMostPotentialDecimals)));
    return QStringLiteral("%1, pH %2")
        .arg(volumeWithUnit(mark.volume, volumeDecimals, unit), formatPh(mark.ph, phDecimals));
}

QString volumeText(double volume, int volumeDecimals, const VolumeUnit& unit)
{
    return volumeWithUnit(volume, volumeDecimals, unit);
}

QString concentrationText(std::optional<double> molPerL)
{
    if (!molPerL || !std::isfinite(*molPerL))
        return QStringLiteral("Analyte concentration: not determined");
    return QStringLiteral("Analyte concentration: %1 mol/L").arg(formatConcentration(*molPerL));
}

QString concentrationText(
    const Analysis& analysis, const FileInputs& inputs, const VolumeUnit& unit)
{
    const std::optional<ConcentrationInput> input = concentrationInput(inputs);
    if (!input)
        return QStringLiteral("Analyte concentration: ")
            + QString::fromUtf16(kEnterConcentrationInputs);
    return concentrationText(analyteConcentration(analysis, *input, unit));
}

QStringList skippedRowLines(const QList<SkippedRow>& skipped, int limit)
{
    QStringList lines;
    // The closing line counts towards the limit: with a limit of 5, 8 rows give 4 descriptions and
    // "… and 4 more", while 5 rows are all listed.
    const qsizetype shown = skipped.size() > limit ? std::max(0, limit - 1) : skipped.size();
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(skipped.at(i).describe());
    if (shown < skipped.size())
        lines.append(QStringLiteral("… and %1 more").arg(skipped.size() - shown));
    return lines;
}

QString displayPath(const QString& path, const QString& home)
{
    // Compared with its slash, so that a home of /home/lab does not claim /home/lab2/data.txt.
    const QString folder = home.endsWith(u'/') ? home : home + u'/';
    // An empty home or the root folder would match every absolute path, so neither is shortened.
    if (home.isEmpty() || folder == QLatin1String("/") || !path.startsWith(folder))
        return path;
    return QStringLiteral("~/") + path.mid(folder.size());
}

LegendCorner legendCorner(Direction direction)
{
    return direction == Direction::Rising ? LegendCorner::TopLeft : LegendCorner::TopRight;
}

bool marksEachPoint(qsizetype points)
{
    return points <= 200;
}

StripPicture stripPicture(const ReadingHistory& history, qint64 nowMsecs)
{
    // Negative for the past: a reading 1500 ms old is at -1.5.
    const auto secondsBefore = [nowMsecs](qint64 msecs) { return (msecs - nowMsecs) / 1000.0; };
    // Also drops times later than nowMsecs, which would fall to the right of the axis.
    const auto shown = [](double secs) { return secs >= -kStripSecs && secs <= 0; };
    StripPicture picture;
    double previous = -std::numeric_limits<double>::infinity();
    for (const Reading& reading : history.readings()) {
        const double secs = secondsBefore(reading.msecs);
        // Skipped readings leave "previous" alone, so a long enough stretch of them breaks the
        // line just as a pause does.
        if (!shown(secs) || !std::isfinite(reading.ph))
            continue;
        // Readings at -10, -9 and -6.5 s make two lines, as the last gap is 2.5 s. This counts on
        // the readings coming in order of time.
        if (picture.lines.isEmpty() || secs - previous > kStripGapSecs)
            picture.lines.append(QList<QPointF>());
        picture.lines.last().append({ secs, reading.ph });
        previous = secs;
    }
    for (const qint64 msecs : history.recordings()) {
        const double secs = secondsBefore(msecs);
        if (shown(secs))
            picture.recordings.append(secs);
    }
    // Taken from the finished lines, so readings outside the strip do not stretch its pH axis.
    picture.ph = stripPhRange(picture.lines);
    return picture;
}

AxisRange stripPhRange(const QList<QList<QPointF>>& lines)
{
    double lower = std::numeric_limits<double>::infinity();
    double upper = -lower;
    for (const QList<QPointF>& line : lines) {
        for (const QPointF& point : line) {
            if (!std::isfinite(point.y()))
                continue;
            lower = std::min(lower, point.y());
            upper = std::max(upper, point.y());
        }
    }
    if (lower > upper)
        return { 0, 14 };
    // A reading steady between 7.00 and 7.02 is widened to 6.91 to 7.11 about its middle, and the
    // margin then makes it 6.89 to 7.13.
    if (upper - lower < kStripMinSpanPh) {
        const double middle = (lower + upper) / 2;
        lower = middle - kStripMinSpanPh / 2;
        upper = middle + kStripMinSpanPh / 2;
    }
    const double margin = 0.1 * (upper - lower);
    return { lower - margin, upper + margin };
}
