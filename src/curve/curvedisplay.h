// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "fileinputs.h"
#include "points.h"
#include "readinghistory.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// What the curve window shows of an analysis, decided without widgets: the axes' ranges and the
// texts of the results.

struct AxisRange
{
    double lower = 0;
    double upper = 1;

    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// The recorded span of volumes with 3 % of it as margin on each side; a single volume gets 1 mL
// either side.
AxisRange volumeRange(const QList<Point>& curve);

// 0 to 14 when every pH lies within it; otherwise the span of the pH values with 5 % margin on
// each side (at least 0.5 pH), so readings beyond the usual scale stay on the plot.
AxisRange phRange(const QList<Point>& curve);

// The span of a potential curve's readings (mV) with 5 % margin on each side, at least 10 mV.
AxisRange potentialRange(const QList<Point>& curve);

// The axis range of the readings: phRange for the pH, potentialRange for a potential.
AxisRange readingRange(Signal signal, const QList<Point>& curve);

// From the most negative to the most positive derivative, always including 0, with 10 % margin;
// 0 to 1 when the derivative is flat. A falling titration's derivative is negative.
AxisRange derivativeRange(const QList<Point>& derivative);

// Whether each recorded point gets its own marker: beyond a few hundred they merge into a band
// that hides the line and costs a drawing each.
bool marksEachPoint(qsizetype points);

// "25.00 mL, pH 7.00", with the precision the data carries: the decimals of the data's volumes
// and pH (-1 when unknown) as the reports write them, in the data's unit ("0.02219 L, pH 8.72"
// for a table in litres); "25.00 mL, -120.3 mV" for a potential, with the readings' decimals (one
// when unknown, at most three).
QString markText(const CurveMark& mark, int volumeDecimals = -1, int phDecimals = -1,
    const VolumeUnit& unit = {}, Signal signal = Signal::PH);

// "25.00 mL", the label of an equivalence point's line.
QString volumeText(double volume, int volumeDecimals = -1, const VolumeUnit& unit = {});

// "Analyte concentration: 0.1000 mol/L" with four significant digits, or why there is none.
QString concentrationText(std::optional<double> molPerL);
// The same from the analysis of volumes in `unit` and the inputs; "Analyte concentration: enter
// titrant and sample volume" while either is missing.
QString concentrationText(
    const Analysis& analysis, const FileInputs& inputs, const VolumeUnit& unit);

// The skipped rows' descriptions in at most `limit` lines; when more were skipped, the last line
// says how many are not listed.
QStringList skippedRowLines(const QList<SkippedRow>& skipped, int limit);

// A file's path as the status bar shows it: under the home folder as "~/…".
QString displayPath(const QString& path, const QString& home);

// Where the legend goes: the corner the curve leaves empty (top left for a rising curve, top
// right for a falling one).
enum class LegendCorner { TopLeft, TopRight };
LegendCorner legendCorner(Direction direction);

// The stability strip: the readings of the last two minutes against seconds before now.
inline constexpr double kStripSecs = ReadingHistory::kSpanMsecs / 1000.0;
// A pause longer than this between two readings (the meter stopped, or was disconnected) breaks
// the strip's line rather than bridging it.
inline constexpr double kStripGapSecs = 2.0;
// The strip's pH axis spans at least this much, so a steady reading's last digit does not fill it.
inline constexpr double kStripMinSpanPh = 0.2;

struct StripPicture
{
    QList<QList<QPointF>> lines; // (seconds before now, pH), one line per run without a pause
    QList<double> recordings; // seconds before now
    AxisRange seconds { -kStripSecs, 0 };
    AxisRange ph { 0, 14 };
};

// The readings and recordings within the two minutes before nowMsecs, relative to it.
StripPicture stripPicture(const ReadingHistory& history, qint64 nowMsecs);

// The span of the finite pH values, at least kStripMinSpanPh about their middle, with 10 % margin
// on each side; 0 to 14 when there is none.
AxisRange stripPhRange(const QList<QList<QPointF>>& lines);
