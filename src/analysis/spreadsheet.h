// SPDX-License-Identifier: MIT
#pragma once

#include "pointsfile.h"

#include <QByteArrayView>

// Whether the content is a spreadsheet's container (a zip archive, as .xlsx and .ods are) or an
// Office binary file (a legacy .xls, or an .xlsx protected by a password), which are told apart
// from text before anything else.
bool isSpreadsheetContent(QByteArrayView content);

// The runs of an .xlsx or .ods spreadsheet: each sheet is read as a table by the rules of a
// delimited table (header names, units, runs side by side), so a sheet gives the same points as
// the same table saved as CSV. Sheets without a titration table are passed over. With one sheet
// of points its runs are named as a CSV file's; with several, each run is named by its sheet
// ("Sheet2", "Sheet2: Run 1"). Throws PointsFileError for a legacy .xls or a password-protected
// file (naming the fix), a damaged or oversized one, and one without a sheet of points.
PointsFile parseSpreadsheet(const QByteArray& content);
