// SPDX-License-Identifier: MIT
#include "savegridtofile.h"

#include "filereplacement.h"
#include "gridmodel.h"
#include "oserror.h"

#include <QFile>

#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace {

QString messageFor(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

// The file's bytes, column by column. The grid keeps its cells row by row, so they are read in
// that order (one pass for the size of each column, one to copy) and each goes straight to its
// place in the file.
QByteArray fileContent(const GridModel& grid)
{
    // First the size of each column, then where each column starts in the file.
    std::vector<qsizetype> next(std::size_t(grid.columnCount()), 0);
    for (int r = 0; r < grid.rowCount(); ++r) {
        const auto row = grid.rowCells(r);
        for (std::size_t c = 0; c < row.size(); ++c)
            next[c] += row[c].size() + 2;
    }
    qsizetype total = 0;
    for (qsizetype& n : next)
        total += std::exchange(n, total);

    QByteArray content(total, Qt::Uninitialized);
    char* const out = content.data();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const auto row = grid.rowCells(r);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const QByteArray& text = row[c];
            char* p = out + next[c];
            if (!text.isEmpty()) { // most cells are empty
                std::memcpy(p, text.constData(), std::size_t(text.size()));
                p += text.size();
            }
            *p++ = '\r';
            *p++ = '\n';
            next[c] = p - out;
        }
    }
    return content;
}

} // namespace

EInOutError::EInOutError(int code)
    : std::runtime_error(messageFor(code).toStdString())
    , m_code(code)
    , m_message(messageFor(code))
{
}

void SaveGridToFile(const GridModel& grid, const QString& fileName)
{
    try {
        replaceFile(QFile::encodeName(fileName), fileContent(grid));
    } catch (const std::system_error& e) {
        throw EInOutError(errorCodeFromErrno(e.code().value()));
    }
}
