// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

// A cell's number: the whole cell after trimming spaces and control characters, an optional
// sign, digits, and "." or "," as the decimal separator ("5,5" is 5.5; ".5" and "5." are numbers
// too). Anything else (units, exponents, thousands separators, several separators) is not a
// number.
std::optional<double> parseNumber(QStringView cell);

// A cell's number with the digits typed after its decimal separator ("5,50" has 2, "5" and "5."
// have 0): the precision that the cell carries.
struct CellNumber
{
    double value = 0;
    int decimals = 0;
};
std::optional<CellNumber> parseCellNumber(QStringView cell);
// The same from a cell's bytes in an ASCII-compatible encoding (Latin-1, UTF-8): every character
// of a number is ASCII, and no byte of another character is.
std::optional<CellNumber> parseCellNumber(QByteArrayView cell);

// The cell without leading and trailing spaces and control characters (below 33).
QStringView trimCell(QStringView cell);
