// SPDX-License-Identifier: MIT
#include "sheetgrid.h"

#include "pointsfile.h"
#include "precision.h"

#include <cmath>

namespace {

// Cells after this many in a row are ignored, as in a delimited table.
constexpr qint64 kMaxColumns = 256;

} // namespace

bool SheetGrid::moveTo(qint64 row, qint64 column)
{
    if (row < m_row || column >= kMaxColumns || (row == m_row && column < m_nextColumn))
        return false;
    const qint64 breaks = row - m_row;
    if (m_text.size() + breaks + (row == m_row ? column - m_nextColumn : column) > kMaxSheetText)
        throw PointsFileError(QStringLiteral("The spreadsheet's sheet '%1' is too large to read")
                                  .arg(withoutControls(m_name)));
    if (breaks > 0) {
        m_text.append(qsizetype(breaks), '\n');
        m_row = row;
        m_nextColumn = 0;
    }
    // One tab before every cell but a row's first.
    m_text.append(qsizetype(column - m_nextColumn + (m_nextColumn > 0 ? 1 : 0)), '\t');
    m_nextColumn = column + 1;
    return true;
}

void SheetGrid::append(QByteArrayView cell)
{
    if (m_text.size() + cell.size() > kMaxSheetText)
        throw PointsFileError(QStringLiteral("The spreadsheet's sheet '%1' is too large to read")
                                  .arg(withoutControls(m_name)));
    m_text.append(cell);
}

void SheetGrid::addNumber(qint64 row, qint64 column, double value, int decimals)
{
    if (!std::isfinite(value) || !moveTo(row, column))
        return;
    append(formatRecorded(value, decimals).toLatin1());
}

void SheetGrid::addText(qint64 row, qint64 column, QStringView text)
{
    if (text.trimmed().isEmpty() || !moveTo(row, column))
        return;
    // A cell's line breaks and tabs would end its row or cell: they become spaces. A cell that
    // starts with a quote is quoted, so that the quote stays part of its text.
    QString cell = text.toString();
    for (QChar& c : cell) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0))
            c = u' ';
    }
    if (cell.trimmed().startsWith(u'"'))
        cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    append(cell.toUtf8());
}
