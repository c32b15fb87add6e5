// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// The range of values that can be a pH reading; anything outside is never shown as one.
inline constexpr double kLowestPh = -2.0;
inline constexpr double kHighestPh = 16.0;

// What one line of a meter says, read by the layout rules of readMeterLine(). Each value is
// written as the meter wrote it ("10.512", "7.02"; a "+" and leading zeros dropped), and empty
// when the line holds none that can be told.
struct MeterValues
{
    QString ph;
    QString celsius;
    QString millivolts;
    bool hasDigit = false; // a line without any digit is a status text ("----", "Err", "OVER")

    bool operator==(const MeterValues&) const = default;
};

// Reads a line of a meter's output (cleaned of control characters, Latin-1). Which number is the
// pH:
// - a number with a pH marker beside it: the unit "pH" after it ("7.02pH", "7.34<TAB>pH"), a
//   label with the word pH before it ("pH: 7.02", "pH=7.02", "pH value: 7.02"), or a "p" code
//   joined to it ("p07.02");
// - never a number marked as something else: another unit after it (mV, V, °C, oC, ^C, C, %,
//   ...), another label before it ("Voltage:", "temperature:", "No.", "#", a model name joined to
//   it as in "HI98191"), a date or a time ("29/01/24", "2024-04-18", "13:19:57"), or a count
//   written with leading zeros ("0001");
// - where no number is marked as the pH, the one unmarked number with a decimal point, when the
//   line has exactly one ("7.02", " 12.36");
// - otherwise (several unmarked numbers, several different pH-marked ones, or only numbers
//   marked as something else) none.
// A pH outside kLowestPh ... kHighestPh is none. A unit word between two numbers belongs to the
// first unless the first has a label of its own, or the word is followed by ":" or "=", in which
// case it labels the second ("pH 7.02 mV -12.3"). The temperature is the one number marked °C or
// labelled as a temperature; the potential the one marked mV or labelled ORP.
MeterValues readMeterLine(QByteArrayView line);
