// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The zip container of an .xlsx or .ods file, read from memory with minizip (the library that
// libxlsxwriter writes with, so one zip library serves both) and a bound on what is unpacked: a
// file that unpacks to more than kMaxUnpacked in all (a zip bomb) is refused, whatever its
// entries' headers claim. Names inside the archive are only looked up, never made into paths.
class SpreadsheetArchive
{
public:
    // Throws PointsFileError for a content that is not a zip archive.
    explicit SpreadsheetArchive(const QByteArray& content);
    ~SpreadsheetArchive();
    SpreadsheetArchive(const SpreadsheetArchive&) = delete;
    SpreadsheetArchive& operator=(const SpreadsheetArchive&) = delete;

    bool contains(const QString& name) const;
    // The entry's bytes; throws PointsFileError for a missing, encrypted or damaged entry, or
    // one that takes the unpacked total beyond the bound.
    QByteArray read(const QString& name);

    static constexpr qint64 kMaxUnpacked = 64 * 1024 * 1024;

    // The archive's bytes as minizip reads them.
    struct Stream
    {
        QByteArray content;
        qint64 position = 0;
    };

private:
    Stream m_stream;
    void* m_zip = nullptr; // minizip's unzFile
    qint64 m_unpacked = 0;
};

// The message for a spreadsheet that is protected by a password.
QString passwordProtectedMessage();
