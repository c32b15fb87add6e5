// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"
#include "volumeunit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What a column's header name says it holds.
enum class Quantity {
    Unknown, // nothing this program knows: never taken unless it is the only candidate left
    Volume,
    PH,
    Other, // time, temperature, conductivity, potential, drop count, a derivative, Gran's
           // function: never taken
};

// The quantity that a header name names, by its words in any letter case: "pH" as a word;
// volume from volume, vol, V, titrant, added, burette and the units mL, cm³, L (also in German,
// French and Spanish); "Δ", "dpH/dV" and other derivatives, Gran's functions ("Gran", "F1",
// "F2"), time, temperature, conductivity, potential (mV) and drop counts are Other. "Run 1: "
// before the name does not count.
Quantity quantityOf(QStringView name);

// Whether a header name names an electrode's potential: the words potential, voltage, mV, E, U,
// emf, redox or ORP (also in German, French and Spanish), in any letter case, and no other
// quantity's word, no derivative ("dE/dV", "ΔmV"). quantityOf calls such a column Other: it is
// never the pH, but it is the reading of a potentiometric titration where no column holds the pH.
bool namesPotential(QStringView name);

// The unit that a volume column's name gives, in any letter case ("Volume (L)", "V / cm3",
// "Run 1: Volume of NaOH Added (cm³)"): its last word that is a unit; millilitres when none is.
VolumeUnit volumeUnitOf(QStringView name);
// The same, none when the name gives no unit.
std::optional<VolumeUnit> volumeUnitIn(QStringView name);

// The text before ": " in a header name such as "Run 1: pH" when it names a run (it names no
// quantity itself, and what follows does), its control characters replaced by U+FFFD; else an
// empty string.
QString runPrefix(QStringView name);

// The columns of one titration in a table.
struct RunColumns
{
    QString name; // "Run 1"; empty for the only titration of a file
    int volume = -1; // column index, from 0; -1: none
    int ph = -1; // the readings: the pH, or the potential where signal says so
    // Taken by position (volume first, pH second) because no header names them: the values must
    // be checked for plausibility.
    bool byPosition = false;
    // Why the run has no points when a column is missing ("Run 2 has no pH column").
    QString problem;
    Signal signal = Signal::PH;
};

// The runs of a table from its header names (empty when it has no header line) and, for each
// column, whether it holds a number on some row. Throws PointsFileError where the names leave the
// choice open (several columns could be the volume or the pH, or a column of numbers whose name
// says nothing known is left beside those chosen), naming the columns and the fix.
QList<RunColumns> chooseColumns(const QStringList& header, const QList<bool>& holdsNumbers);
