// SPDX-License-Identifier: MIT
#pragma once

#include "sheetgrid.h"

#include <QList>

class SpreadsheetArchive;

// Whether the archive is an OpenDocument spreadsheet (.ods).
bool isOds(SpreadsheetArchive& archive);

// The tables of an .ods spreadsheet in their order: numbers (float, percentage, currency) as
// their value with the decimals shown in the cell, a formula's value, dates and times as their
// text, everything else as the cell's text. Throws PointsFileError for a damaged document.
QList<SheetGrid> odsSheets(SpreadsheetArchive& archive);
