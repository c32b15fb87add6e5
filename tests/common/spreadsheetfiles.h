// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Spreadsheets written as spreadsheet programs write them, by spreadsheets.py (openpyxl for
// .xlsx, odfpy for .ods), from a description of their sheets (see that script).

// Writes the book as "xlsx" or "ods" to path; false, with the script's message on standard
// error, when it could not.
bool writeSpreadsheet(const QString& kind, const QString& path, const QJsonObject& book);

// Rows of cells as typed: a number with its decimals ("5.50"), a text, or empty.
using Rows = QList<QStringList>;

// The rows for a sheet: numbers as number cells shown with the digits typed (the number format
// "0.00" for "5.50"), the rest as text cells, empty cells left out.
QJsonArray sheetRows(const Rows& rows);

// The same rows as a CSV file.
QByteArray csvOf(const Rows& rows);

// A book of one sheet of these rows.
QJsonObject oneSheet(const QJsonArray& rows, const QString& name = QStringLiteral("Sheet1"));

// Runs a Python program with the arguments; its standard output, or an empty text with its
// message on standard error when it failed.
QByteArray runPython(const QString& program, const QStringList& arguments = {});
