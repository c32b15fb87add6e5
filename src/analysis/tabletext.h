// SPDX-License-Identifier: MIT
#pragma once

// The pieces that the readers of points files share: cells as bytes, lines, and the gathering of
// one run's rows into a point table.

#include "number.h"
#include "points.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace tabletext {

enum class Encoding { Latin1, Utf8 };

QString decode(QByteArrayView bytes, Encoding encoding);

inline bool isBlankChar(char c)
{
    return static_cast<unsigned char>(c) < 33;
}

// The bytes without leading and trailing spaces and control characters, as trimCell.
QByteArrayView trimmed(QByteArrayView bytes);

inline bool isBlank(QByteArrayView bytes)
{
    return trimmed(bytes).isEmpty();
}

// The cell's number, read from its bytes without decoding them.
inline std::optional<CellNumber> numberOf(QByteArrayView cell)
{
    return parseCellNumber(cell);
}

// The lines of a content: each ends in LF or CR LF; a last line without a line end counts too.
class LineReader
{
public:
    explicit LineReader(QByteArrayView text)
        : m_text(text)
    {
    }

    bool next(QByteArrayView& line);

    void skip(qsizetype lines)
    {
        QByteArrayView line;
        while (lines-- > 0 && next(line)) { }
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// Gathers the points and skipped rows of one run, with the row each point came from. A row that
// is not a point is described as pointsFromRows describes it, so that its reason reads as for
// the logger's own table.
class RowCollector
{
public:
    // `signal` names the reading in the reasons: pH, or mV for a table of potentials.
    explicit RowCollector(Encoding encoding, Signal signal = Signal::PH)
        : m_encoding(encoding)
        , m_reading(signal == Signal::Potential ? QStringLiteral("mV") : QStringLiteral("pH"))
    {
    }

    // A row of a volume cell and a pH cell: a point, ignored (both blank) or skipped.
    void add(int row, QByteArrayView volume, QByteArrayView ph);
    // A row of the logger's table, whose pH cell holds what the logger showed: a number that
    // cannot be a pH reading (outside -2 to 16) is skipped with its reason.
    void addRecorded(int row, QByteArrayView volume, QByteArrayView ph);
    void addPoint(int row, const CellNumber& volume, const CellNumber& ph);
    void skip(int row, const QString& reason);
    // Room for `rows` more points, as many as a table's rows can give.
    void reserve(qsizetype rows)
    {
        m_table.points.reserve(m_table.points.size() + rows);
        m_table.decimals.reserve(m_table.decimals.size() + rows);
        m_pointRows.reserve(m_pointRows.size() + rows);
    }
    // Why a row that is neither a point nor blank is skipped ("pH 'x' is not a number").
    QString problemOf(QByteArrayView volume, QByteArrayView ph) const;
    void countRowWithoutVolume() { ++m_table.rowsWithoutVolume; }

    const PointTable& table() const { return m_table; }
    // "pH" or "mV": how the reasons name the reading.
    const QString& readingName() const { return m_reading; }
    // The row (file line or table row) of each point.
    const QList<int>& pointRows() const { return m_pointRows; }
    PointTable take() { return std::move(m_table); }

private:
    void addParsed(int row, QByteArrayView volume, QByteArrayView ph,
        const std::optional<CellNumber>& v, const std::optional<CellNumber>& p);

    Encoding m_encoding;
    QString m_reading;
    PointTable m_table;
    QList<int> m_pointRows;
};

} // namespace tabletext
