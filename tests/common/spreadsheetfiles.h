// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Spreadsheets written as spreadsheet programs write them, by spreadsheets.py (openpyxl for
// .xlsx, odfpy for .ods), from a description of their sheets (see that script).

// Writes the book as "xlsx" or "ods" to path; false, with the script's message on standard
// error, when it could not.
bool writeSpreadsheet(const QString& kind, const QString& path, const QJsonObject& book);

// A book of one sheet of these rows.
QJsonObject oneSheet(const QJsonArray& rows, const QString& name = QStringLiteral("Sheet1"));

// Runs a Python program with the arguments; its standard output, or an empty text with its
// message on standard error when it failed.
QByteArray runPython(const QString& program, const QStringList& arguments = {});
