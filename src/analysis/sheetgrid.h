// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// One sheet of a spreadsheet as the table text that the delimited reader reads: rows in order,
// cells separated by tabs, every number written with "." decimals and its recorded digits, so
// that a sheet goes through the same column rules as a CSV file and its rows keep the sheet's
// row numbers. Empty rows and cells are only written when something follows them, so a sheet
// that repeats empty cells to its last column or row costs nothing.
class SheetGrid
{
public:
    explicit SheetGrid(QString name)
        : m_name(std::move(name))
    {
    }

    const QString& name() const { return m_name; }

    // Cells are added in reading order: row by row, each row's cells left to right. Rows and
    // columns count from 0; a cell before the last one added, or beyond the columns read, is
    // ignored.
    void addNumber(qint64 row, qint64 column, double value, int decimals);
    void addText(qint64 row, qint64 column, QStringView text);

    bool isEmpty() const { return m_text.isEmpty(); }
    // The sheet's table text, UTF-8, one line per row from the sheet's first row.
    const QByteArray& text() const { return m_text; }

private:
    bool moveTo(qint64 row, qint64 column);
    void append(QByteArrayView cell);

    QString m_name;
    QByteArray m_text;
    qint64 m_row = 0; // the row the text ends in
    qint64 m_nextColumn = 0; // the column of the next cell in that row
};

// Sheets whose table text would grow beyond this are refused.
inline constexpr qsizetype kMaxSheetText = 64 * 1024 * 1024;
