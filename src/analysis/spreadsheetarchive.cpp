// SPDX-License-Identifier: MIT
#include "spreadsheetarchive.h"

#include "pointsfile.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kChunk = 64 * 1024;
constexpr quint16 kEncryptedFlag = 1; // bit 0 of a zip entry's general purpose flags

[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

[[noreturn]] void failDamaged()
{
    fail(QStringLiteral("The spreadsheet cannot be read: the file is damaged (its zip container "
                        "is incomplete or broken)"));
}

} // namespace

QString passwordProtectedMessage()
{
    return QStringLiteral("The spreadsheet is protected by a password, which this program cannot "
                          "open: open it, remove the password and save it as .xlsx or CSV");
}

SpreadsheetArchive::SpreadsheetArchive(const QByteArray& content)
    : m_content(content)
    , m_buffer(&m_content)
    , m_zip(std::make_unique<QuaZip>(&m_buffer))
{
    if (!m_zip->open(QuaZip::mdUnzip))
        failDamaged();
}

SpreadsheetArchive::~SpreadsheetArchive() = default;

bool SpreadsheetArchive::contains(const QString& name) const
{
    return m_zip->setCurrentFile(name, QuaZip::csSensitive);
}

QByteArray SpreadsheetArchive::read(const QString& name)
{
    if (!m_zip->setCurrentFile(name, QuaZip::csSensitive))
        fail(QStringLiteral("The spreadsheet cannot be read: it has no part '%1'").arg(name));
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info))
        failDamaged();
    if (info.flags & kEncryptedFlag)
        fail(passwordProtectedMessage());
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        failDamaged();
    // Read in chunks, counted as they come: the size in the entry's header may lie.
    QByteArray data;
    for (;;) {
        if (m_unpacked > kMaxUnpacked)
            fail(QStringLiteral("The spreadsheet unpacks to more than %1 MiB, more than a "
                                "titration needs; it is not read")
                     .arg(kMaxUnpacked / kMiB));
        const qsizetype at = data.size();
        data.resize(at + kChunk);
        const qint64 n = file.read(data.data() + at, kChunk);
        if (n < 0)
            failDamaged();
        data.resize(at + n);
        m_unpacked += n;
        if (n == 0)
            break;
    }
    file.close();
    if (file.getZipError() != UNZ_OK) // a CRC that does not match
        failDamaged();
    return data;
}
