// SPDX-License-Identifier: MIT
#include "spreadsheetarchive.h"

#include "pointsfile.h"
#include "runtimelibrary.h"

#include <minizip/unzip.h>

#include <cstring>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr unsigned kChunk = 64 * 1024;
constexpr uLong kEncryptedFlag = 1; // bit 0 of a zip entry's general purpose flags

using Stream = SpreadsheetArchive::Stream;

// clang-format off
#define TITRATION_MINIZIP_FUNCTIONS(F) \
    F(unzOpen2_64) \
    F(unzClose) \
    F(unzLocateFile) \
    F(unzGetCurrentFileInfo64) \
    F(unzOpenCurrentFile) \
    F(unzReadCurrentFile) \
    F(unzCloseCurrentFile)
// clang-format on

// minizip's functions, the library loaded at the first spreadsheet read.
TITRATION_RUNTIME_LIBRARY(Minizip, TITRATION_MINIZIP_LIBRARY, TITRATION_MINIZIP_FUNCTIONS)

[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

[[noreturn]] void failDamaged()
{
    fail(QStringLiteral("The spreadsheet cannot be read: the file is damaged (its zip container "
                        "is incomplete or broken)"));
}

// minizip's file functions over the bytes in memory: the "file name" is the stream itself.
voidpf ZCALLBACK openStream(voidpf, const void* stream, int)
{
    return const_cast<void*>(stream);
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    const qint64 n = qBound<qint64>(0, s->content.size() - s->position, qint64(size));
    std::memcpy(buffer, s->content.constData() + s->position, size_t(n));
    s->position += n;
    return uLong(n);
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<Stream*>(stream)->position);
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<Stream*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->content.size();
    if (offset > ZPOS64_T(s->content.size()) || base + qint64(offset) > s->content.size())
        return -1;
    s->position = base + qint64(offset);
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK streamError(voidpf, voidpf)
{
    return 0;
}

} // namespace

QString passwordProtectedMessage()
{
    return QStringLiteral("The spreadsheet is protected by a password, which this program cannot "
                          "open: open it, remove the password and save it as .xlsx or CSV");
}

SpreadsheetArchive::SpreadsheetArchive(const QByteArray& content)
    : m_stream { content, 0 }
{
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = streamError;
    if (!api().error.isEmpty())
        fail(QStringLiteral("The spreadsheet cannot be read: ") + api().error);
    m_zip = api().unzOpen2_64(&m_stream, &functions);
    if (!m_zip)
        failDamaged();
}

SpreadsheetArchive::~SpreadsheetArchive()
{
    api().unzClose(m_zip);
}

bool SpreadsheetArchive::contains(const QString& name) const
{
    return api().unzLocateFile(m_zip, name.toUtf8().constData(), 1) == UNZ_OK;
}

QByteArray SpreadsheetArchive::read(const QString& name)
{
    if (api().unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
        fail(QStringLiteral("The spreadsheet cannot be read: it has no part '%1'").arg(name));
    unz_file_info64 info {};
    if (api().unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        failDamaged();
    if (info.flag & kEncryptedFlag)
        fail(passwordProtectedMessage());
    if (api().unzOpenCurrentFile(m_zip) != UNZ_OK)
        failDamaged();
    // Read in chunks, counted as they come: the size in the entry's header may lie.
    QByteArray data;
    for (;;) {
        if (m_unpacked > kMaxUnpacked) {
            api().unzCloseCurrentFile(m_zip);
            fail(QStringLiteral("The spreadsheet unpacks to more than %1 MiB, more than a "
                                "titration needs; it is not read")
                     .arg(kMaxUnpacked / kMiB));
        }
        const qsizetype at = data.size();
        data.resize(at + kChunk);
        const int n = api().unzReadCurrentFile(m_zip, data.data() + at, kChunk);
        if (n < 0) {
            api().unzCloseCurrentFile(m_zip);
            failDamaged();
        }
        data.resize(at + n);
        m_unpacked += n;
        if (n == 0)
            break;
    }
    if (api().unzCloseCurrentFile(m_zip) != UNZ_OK) // a CRC that does not match
        failDamaged();
    return data;
}
