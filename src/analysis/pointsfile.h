// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// A file that cannot give points; the message says why, for the user.
class PointsFileError : public std::runtime_error
{
public:
    explicit PointsFileError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

enum class PointsFileFormat {
    LoggerTable, // the logger's data.txt: 33 columns written column by column, one cell a line
    Delimited, // cells separated by commas, semicolons, tabs or spaces; columns by header names
    Spreadsheet, // .xlsx or .ods: each sheet read as a delimited table
};

// One titration of a file. A file may hold several side by side, each named from its header
// ("Run 1"); the name is empty for a file with one titration.
struct Run
{
    QString name;
    PointTable table;
};

// A file read: at least one run, each with points, in file order.
struct PointsFile
{
    PointsFileFormat format = PointsFileFormat::LoggerTable;
    QList<Run> runs;
};

// Files larger than this are refused unread.
inline constexpr qint64 kMaxPointsFileSize = 64 * 1024 * 1024;

// Points from a file's content, its format told by its shape; lines end in LF, CR LF or CR.
// A spreadsheet's content is read by parseSpreadsheet (spreadsheet.h).
// Runs without points are left out. Throws PointsFileError for an empty or binary content, a
// malformed logger table, a table whose volume and pH columns cannot be told, a content without a
// single point or a run with more than 1000 rows that are not points.
PointsFile parsePointsFile(const QByteArray& content);

// Reads and parses the file at path. Throws PointsFileError, naming the problem, for a missing,
// unreadable or oversized file and everything parsePointsFile refuses.
PointsFile readPointsFile(const QString& path);
