// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QByteArray>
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
    Delimited, // comma, semicolon or tab separated: volume, pH, optional header line
};

struct PointsFile
{
    PointsFileFormat format = PointsFileFormat::LoggerTable;
    PointTable table;
};

// Files larger than this are refused unread.
inline constexpr qint64 kMaxPointsFileSize = 64 * 1024 * 1024;

// Points from a file's content, its format told by its shape. Throws PointsFileError for an
// empty or binary content, a malformed logger table, a content without a single point or one
// with more than 1000 rows that are not points.
PointsFile parsePointsFile(const QByteArray& content);

// Reads and parses the file at path. Throws PointsFileError, naming the problem, for a missing,
// unreadable or oversized file and everything parsePointsFile refuses.
PointsFile readPointsFile(const QString& path);
