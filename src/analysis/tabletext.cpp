// SPDX-License-Identifier: MIT
#include "tabletext.h"

#include "phrange.h"
#include "pointsfile.h"

#include <QStringDecoder>

#include <cstring>

namespace tabletext {

namespace {

// A content with more rows that are not points is no titration; refusing it also bounds the
// memory that the reasons take.
constexpr qsizetype kMaxSkippedRows = 1000;

} // namespace

// A byte-order mark at the start of a cell stays a character: blank and number bytes decode to
// blank and number text, and anything else to neither.
QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Latin1)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8(bytes);
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlankChar(bytes[begin]))
        ++begin;
    while (end > begin && isBlankChar(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

bool LineReader::next(QByteArrayView& line)
{
    if (m_pos >= m_text.size())
        return false;
    const char* const begin = m_text.data() + m_pos;
    const qsizetype left = m_text.size() - m_pos;
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', size_t(left)));
    qsizetype length = lf ? lf - begin : left;
    m_pos += lf ? length + 1 : length;
    if (lf && length > 0 && begin[length - 1] == '\r')
        --length;
    line = QByteArrayView(begin, length);
    return true;
}

void RowCollector::add(int row, QByteArrayView volume, QByteArrayView ph)
{
    addParsed(row, volume, ph, numberOf(volume), numberOf(ph));
}

void RowCollector::addParsed(int row, QByteArrayView volume, QByteArrayView ph,
    const std::optional<CellNumber>& v, const std::optional<CellNumber>& p)
{
    if (v && p) {
        addPoint(row, *v, *p);
        return;
    }
    if (isBlank(volume) && isBlank(ph))
        return;
    const QString reason = problemOf(volume, ph);
    if (!reason.isEmpty())
        skip(row, reason);
}

void RowCollector::addRecorded(int row, QByteArrayView volume, QByteArrayView ph)
{
    // Each cell parsed once, for the range check and the point alike.
    const std::optional<CellNumber> v = numberOf(volume);
    const std::optional<CellNumber> p = numberOf(ph);
    if (p && (p->value < kLowestPh || p->value > kHighestPh) && v) {
        skip(row, problemOf(volume, ph));
        return;
    }
    addParsed(row, volume, ph, v, p);
}

QString RowCollector::problemOf(QByteArrayView volume, QByteArrayView ph) const
{
    const PointTable one = pointsFromRows(
        { CellRow { 0, decode(volume, m_encoding), decode(ph, m_encoding) } }, m_reading);
    Q_ASSERT(one.points.isEmpty() && one.skipped.size() == 1);
    return one.skipped.isEmpty() ? QString() : one.skipped.front().reason;
}

void RowCollector::addPoint(int row, const CellNumber& volume, const CellNumber& ph)
{
    m_table.addRecorded(volume, ph);
    m_pointRows.append(row);
}

// In row order: a row may be found wanting only after later rows were read.
void RowCollector::skip(int row, const QString& reason)
{
    QList<SkippedRow>& skipped = m_table.skipped;
    qsizetype at = skipped.size();
    while (at > 0 && skipped[at - 1].row > row)
        --at;
    skipped.insert(at, SkippedRow { row, reason });
    if (skipped.size() > kMaxSkippedRows) {
        throw PointsFileError(
            QStringLiteral("The file does not look like titration points: more than %1 rows "
                           "are not points; ")
                .arg(kMaxSkippedRows)
            + skipped.front().describe());
    }
}

} // namespace tabletext
