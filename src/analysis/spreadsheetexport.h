// SPDX-License-Identifier: MIT
#pragma once

#include "labreport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The titration as an .xlsx workbook (written with libxlsxwriter), for students who go on in a
// spreadsheet:
// - "Points": each recorded point in recorded order, volume and pH as numbers shown with the
//   digits recorded for them, dpH/dV at the point (from its neighbours on the curve), and whether
//   it is used or left out (with the reason). The sheet reads back as the same points.
// - "Results": the file, run and sample information, the concentration's inputs, then one row
//   per method and equivalence point (volume, pH, half-equivalence, pKa, Gran's r²) and the
//   analyte's concentration.
// Every number is a number cell, never text.

// The workbook's bytes, or none with the reason in `error`.
std::optional<QByteArray> titrationWorkbook(const LabReportSource& source, QString* error);

// Writes the workbook to path through the program's file writer: the whole file or what was
// there stays; never over the titration's own file (source.filePath). Returns why it could not
// (empty when written).
QString writeTitrationXlsx(const LabReportSource& source, const QString& path);
