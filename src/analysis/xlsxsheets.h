// SPDX-License-Identifier: MIT
#pragma once

#include "sheetgrid.h"

#include <QList>

class SpreadsheetArchive;

// Whether the archive is an Office Open XML workbook (.xlsx, .xlsm).
bool isXlsx(const SpreadsheetArchive& archive);

// The worksheets of an .xlsx workbook in their order: numbers as numbers with the decimals of
// their cell format, a formula's cached value, shared and inline strings, a date or time cell
// as its date and time in text (a date is no number), booleans and errors as their text. Throws
// PointsFileError for a damaged workbook.
QList<SheetGrid> xlsxSheets(SpreadsheetArchive& archive);
