// SPDX-License-Identifier: MIT
#pragma once

#include "number.h"
#include "volumeunit.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What a table's readings are: the pH, or an electrode's potential in mV (a potentiometric
// titration recorded without a pH column).
enum class Signal {
    PH,
    Potential,
};

// The Nernst slope of a glass electrode at 25 °C: its potential falls by this many mV for each pH
// unit the solution rises.
inline constexpr double kNernstMvPerPh = 59.16;

// A reading as a pH-like value: the pH itself, or -E / 59.16 for a potential E in mV, which
// is the pH offset by the electrode's E0 / 59.16 mV. Jumps and noise in it are those of the pH, so
// the rules written for pH curves keep their thresholds.
double phLike(Signal signal, double reading);
// The reading that a pH-like value stands for: the inverse of phLike.
double readingOfPhLike(Signal signal, double value);

// The titles of the readings and of their derivative, for axes and column headers: "pH" and
// "dpH/dV", or "Potential (mV)" and "dE/dV (mV/mL)" (the volume unit's text in place of "mL").
QString readingTitle(Signal signal);
QString derivativeTitle(Signal signal, const VolumeUnit& unit = {});
// A reading in text: "pH 6.45", or "-120.3 mV" for a potential.
QString readingText(Signal signal, const QString& value);

// One recorded titration point: reagent volume (in its table's unit, mL unless the table says
// otherwise) and pH (for a table of potentials: the potential in mV).
struct Point
{
    double volume = 0;
    double ph = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// The decimals that a point's cells were typed with ("5.00" has 2, "5" none), so that the point
// can be written back as it was recorded; -1 when unknown.
struct PointDecimals
{
    qint8 volume = -1;
    qint8 ph = -1;

    friend bool operator==(const PointDecimals&, const PointDecimals&) = default;
};
Q_DECLARE_TYPEINFO(PointDecimals, Q_PRIMITIVE_TYPE); // appended by plain copies

// The decimals of a cell as kept per point: beyond this many, the further ones are not kept.
inline constexpr int kMaxPointDecimals = 100;

// A row that holds something but is not a point, with the text that made it so.
struct SkippedRow
{
    int row = 0; // the table's row number, or the file's line number for a table file
    QString reason; // e.g. "pH '7.0°C' is not a number"

    // "row 5: pH '7.0°C' is not a number"
    QString describe() const;

    friend bool operator==(const SkippedRow&, const SkippedRow&) = default;
};

// What a block of method data above a table names, as titrators and lab templates write it
// ("Sample Volume (ml)  50", "Titrant normality  0.05"); none where the block does not name it.
struct MethodData
{
    std::optional<double> sampleMl;
    // The titrant's concentration: mol/L, or a normality (equivalents per litre), which is what
    // the concentration of a titrant reacting one to one means.
    std::optional<double> titrantMolPerL;

    bool isEmpty() const { return !sampleMl && !titrantMolPerL; }
    friend bool operator==(const MethodData&, const MethodData&) = default;
};

// The points of a table in recorded order, and the rows that were skipped.
struct PointTable
{
    QList<Point> points;
    QList<SkippedRow> skipped;
    // The most decimals among the cells that made the points ("5,50" has 2); -1 when unknown.
    int volumeDecimals = -1;
    int phDecimals = -1;
    // Rows of a run logged without a volume (pH readings between additions), counted, not listed.
    int rowsWithoutVolume = 0;
    // The unit of the volumes, as the volume column's name gives it.
    VolumeUnit volumeUnit {};
    // The decimals of each point as recorded, in the order of points; empty when the points were
    // not read from cells (then each number is written in its shortest form).
    QList<PointDecimals> decimals {};
    // The points that the file marks left out, by number (1, 2, … in recorded order): an
    // `excluded` column reading "yes", as the curve's CSV export writes it.
    QList<int> markedExcluded {};
    // What the points' readings are: pH, or potentials in mV.
    Signal signal = Signal::PH;
    // The sample volume and the titrant's concentration named above the table, where they are.
    MethodData method {};

    // Appends the point of a row's two cells, with its decimals as typed.
    void addRecorded(const CellNumber& volume, const CellNumber& ph);
    // The recorded decimals of the point at index; unknown for a table without them.
    PointDecimals decimalsOf(qsizetype index) const;
};

// A cell's trimmed text as a message shows it, in single quotes: control characters (which could
// steer a terminal) become U+FFFD, and a text longer than `longest` characters is cut and ends
// in "…".
QString quotedCell(QStringView cell, qsizetype longest = 40);

// The text with its control characters replaced by U+FFFD.
QString withoutControls(QStringView text);

// The two cells of one row as typed, with the row number to report.
struct CellRow
{
    int row = 0;
    QString volume;
    QString ph;
};

// A row is a point when both cells are numbers; a row with both cells empty (after trimming) is
// ignored; any other row is skipped with its reason. The decimals are those of the point cells
// as typed.
// `reading` names the second cell in the reasons: "pH", or "mV" for a table of potentials.
PointTable pointsFromRows(
    const QList<CellRow>& rows, const QString& reading = QStringLiteral("pH"));
