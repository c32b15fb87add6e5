// SPDX-License-Identifier: MIT
#include "pointsfile.h"

#include "number.h"

#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A content's format is told by its shape, never by the characters in it: a logger file may hold
// commas (a volume typed as "5,5") or semicolons, and a table may hold anything.
//
// The logger writes its table of 33 columns and R rows column by column, one cell a line, so its
// data.txt has N = 33·R lines, and only columns 1 and 2 of rows 1 … R−1 (volumes and pH readings;
// lines R+1 … 2R−1 and 2R+1 … 3R−1, counted from 0) ever hold text: row 0, column 0 and columns
// 3 … 32 are never written. A content with a multiple of 33 lines whose other lines are all blank
// (nothing but spaces and control characters) is the logger's table.
//
// A content that is not, but looks like one (at least 33 lines, the first one blank, text on at
// most 2 lines in 33), is a damaged logger file: it is refused, naming its line count or the line
// with stray text, rather than read as a table of nonsense.
//
// Everything else is a delimited table.

PointsFileError::PointsFileError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

constexpr qsizetype kLoggerColumns = 33;
// A content with more rows that are not points is no titration; refusing it also bounds the
// memory that the reasons take.
constexpr qsizetype kMaxSkippedRows = 1000;
// Non-blank lines looked at to choose the separator of a table.
constexpr int kSeparatorSampleLines = 10;
constexpr qint64 kMiB = 1024 * 1024;

[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

enum class Encoding { Latin1, Utf8 };

QString decode(QByteArrayView bytes, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool isBlankChar(char c)
{
    return static_cast<unsigned char>(c) < 33;
}

// The bytes without leading and trailing spaces and control characters, as trimCell.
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

bool isBlank(QByteArrayView bytes)
{
    return trimmed(bytes).isEmpty();
}

// The cell's number, read from its bytes. Every character that a number may hold is ASCII, and
// ASCII bytes are the same characters in Latin-1 and UTF-8, so widening byte by byte gives the
// result of the decoded cell without decoding it.
std::optional<CellNumber> numberOf(QByteArrayView cell)
{
    const QByteArrayView text = trimmed(cell);
    if (text.isEmpty() || !std::strchr("0123456789+-.,", text.front()))
        return std::nullopt; // most text that is not a number, without copying it
    QVarLengthArray<char16_t, 64> wide(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    return parseCellNumber(QStringView(wide.constData(), wide.size()));
}

// The lines of a content: each ends in LF or CR LF; a last line without a line end counts too.
class LineReader
{
public:
    explicit LineReader(QByteArrayView text)
        : m_text(text)
    {
    }

    bool next(QByteArrayView& line)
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

    void skip(qsizetype lines)
    {
        QByteArrayView line;
        while (lines-- > 0 && next(line)) { }
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// What the format is told by, gathered in one pass over the bytes.
struct Shape
{
    qsizetype lines = 0;
    qsizetype linesWithText = 0;
    bool firstBlank = false;
    char separator = ','; // for a delimited table

    bool looksLikeLoggerTable() const
    {
        return lines >= kLoggerColumns && firstBlank && linesWithText > 0
            && linesWithText * kLoggerColumns <= 2 * lines;
    }
};

// The separator of a table is, of tab, ";" and ",", the one found on most of the first non-blank
// lines, preferred in that order on a tie: "5,5;7,1" is ";"-separated with decimal commas, and
// "5,5<tab>7,1" tab-separated.
Shape shapeOf(QByteArrayView text)
{
    constexpr char candidates[] = { '\t', ';', ',' };
    int found[3] = {};
    int sampled = 0;
    unsigned onLine = 0; // bit i: candidates[i] is on the current line
    bool hasText = false;
    Shape shape;
    const auto endLine = [&] {
        if (shape.lines == 0)
            shape.firstBlank = !hasText;
        if (hasText) {
            ++shape.linesWithText;
            if (sampled < kSeparatorSampleLines) {
                ++sampled;
                for (int i = 0; i < 3; ++i)
                    found[i] += (onLine >> i) & 1;
            }
        }
        ++shape.lines;
        hasText = false;
        onLine = 0;
    };
    for (const char c : text) {
        if (c == '\n') {
            endLine();
        } else if (isBlankChar(c)) {
            onLine |= c == '\t' ? 1 : 0;
        } else {
            hasText = true;
            onLine |= c == ';' ? 2 : c == ',' ? 4 : 0;
        }
    }
    if (!text.isEmpty() && text.back() != '\n')
        endLine();

    int best = 2; // "," also when there is none at all
    for (int i = 1; i >= 0; --i) {
        if (found[i] > 0 && found[i] >= found[best])
            best = i;
    }
    shape.separator = candidates[best];
    return shape;
}

// The first line (from 0) of a logger table of `rows` rows that holds text outside the point
// cells, or -1.
qsizetype firstStrayLine(QByteArrayView text, qsizetype rows)
{
    const auto mayHoldText = [rows](qsizetype line) {
        const qsizetype column = line / rows;
        return (column == 1 || column == 2) && line % rows != 0;
    };
    qsizetype line = 0;
    bool allowed = mayHoldText(0);
    for (const char c : text) {
        if (c == '\n')
            allowed = mayHoldText(++line);
        else if (!allowed && !isBlankChar(c))
            return line;
    }
    return -1;
}

// Gathers the rows of a file. A point is taken straight from the bytes; a row that is not a point
// goes through pointsFromRows, so that its reason reads as for the logger's own table.
class RowCollector
{
public:
    explicit RowCollector(Encoding encoding)
        : m_encoding(encoding)
    {
    }

    void add(int row, QByteArrayView volume, QByteArrayView ph)
    {
        const std::optional<CellNumber> v = numberOf(volume);
        const std::optional<CellNumber> p = numberOf(ph);
        if (v && p) {
            m_table.points.append(Point { v->value, p->value });
            m_table.volumeDecimals = qMax(m_table.volumeDecimals, v->decimals);
            m_table.phDecimals = qMax(m_table.phDecimals, p->decimals);
            return;
        }
        if (isBlank(volume) && isBlank(ph))
            return;
        const PointTable one = pointsFromRows(
            { CellRow { row, decode(volume, m_encoding), decode(ph, m_encoding) } });
        Q_ASSERT(one.points.isEmpty() && one.skipped.size() == 1);
        m_table.skipped += one.skipped;
        if (m_table.skipped.size() > kMaxSkippedRows) {
            fail(QStringLiteral("The file does not look like titration points: more than %1 rows "
                                "are not points; ")
                     .arg(kMaxSkippedRows)
                + m_table.skipped.front().describe());
        }
    }

    PointTable take() { return std::move(m_table); }

private:
    Encoding m_encoding;
    PointTable m_table;
};

PointTable readLoggerTable(QByteArrayView text, qsizetype rows, Encoding encoding)
{
    LineReader volumes(text);
    volumes.skip(rows + 1); // column 0, then row 0 of column 1
    LineReader phs = volumes;
    phs.skip(rows); // the rest of column 1, then row 0 of column 2
    RowCollector collector(encoding);
    QByteArrayView volume;
    QByteArrayView ph;
    for (qsizetype row = 1; row < rows && volumes.next(volume) && phs.next(ph); ++row)
        collector.add(int(row), volume, ph);
    return collector.take();
}

// The first two cells of a table's line; the rest is ignored. A cell in double quotes may hold
// the separator, and "" in it stands for one quote, as spreadsheets export; a quote that is not
// closed is plain text. Cells stay valid until the next split.
class CellSplitter
{
public:
    explicit CellSplitter(char separator)
        : m_separator(separator)
    {
    }

    void split(QByteArrayView line)
    {
        qsizetype pos = 0;
        for (int i = 0; i < 2; ++i)
            pos = take(line, pos, i);
    }

    QByteArrayView cell(int i) const { return m_cells[i]; }

private:
    qsizetype endOfCell(QByteArrayView line, qsizetype from) const
    {
        const qsizetype at = line.indexOf(m_separator, from);
        return at < 0 ? line.size() : at;
    }

    // Sets cell i from pos on; returns where the next cell starts.
    qsizetype take(QByteArrayView line, qsizetype pos, int i)
    {
        if (pos > line.size()) {
            m_cells[i] = {};
            return pos;
        }
        qsizetype start = pos;
        while (start < line.size() && isBlankChar(line[start]) && line[start] != m_separator)
            ++start;
        if (start < line.size() && line[start] == '"') {
            QByteArray& text = m_unquoted[i];
            text.clear();
            for (qsizetype p = start + 1; p < line.size(); ++p) {
                if (line[p] != '"') {
                    text.append(line[p]);
                } else if (p + 1 < line.size() && line[p + 1] == '"') {
                    text.append('"');
                    ++p;
                } else { // closed; what follows up to the separator stays part of the cell
                    const qsizetype end = endOfCell(line, p + 1);
                    text.append(line.sliced(p + 1, end - p - 1));
                    m_cells[i] = text;
                    return end + 1;
                }
            }
        }
        const qsizetype end = endOfCell(line, pos);
        m_cells[i] = line.sliced(pos, end - pos);
        return end + 1;
    }

    char m_separator;
    QByteArrayView m_cells[2];
    QByteArray m_unquoted[2];
};

// A delimited table: the first line whose volume and pH cells are both not numbers is a header
// when it comes before any row; blank lines are ignored; rows are numbered by file line from 1.
PointTable readDelimited(QByteArrayView text, char separator, Encoding encoding)
{
    CellSplitter cells(separator);
    RowCollector collector(encoding);
    LineReader lines(text);
    QByteArrayView line;
    bool firstRow = true;
    for (int lineNumber = 1; lines.next(line); ++lineNumber) {
        if (isBlank(line))
            continue;
        cells.split(line);
        const QByteArrayView volume = cells.cell(0);
        const QByteArrayView ph = cells.cell(1);
        if (isBlank(volume) && isBlank(ph))
            continue;
        if (std::exchange(firstRow, false) && !numberOf(volume) && !numberOf(ph))
            continue;
        collector.add(lineNumber, volume, ph);
    }
    return collector.take();
}

[[noreturn]] void failNoPoints(const PointsFile& file)
{
    QString message = QStringLiteral("The file holds no points");
    const QList<SkippedRow>& skipped = file.runs.front().table.skipped;
    if (!skipped.isEmpty()) {
        message += QStringLiteral(": ") + skipped.front().describe();
        if (skipped.size() == 2)
            message += QStringLiteral(", and 1 more row is not a point either");
        else if (skipped.size() > 2)
            message += QStringLiteral(", and %1 more rows are not points either")
                           .arg(skipped.size() - 1);
    } else if (file.format == PointsFileFormat::LoggerTable) {
        message += QStringLiteral(": the logger's table is empty");
    }
    fail(message);
}

QString tooLargeMessage(qint64 size)
{
    const double mib = std::ceil(double(size) * 10 / double(kMiB)) / 10;
    return QStringLiteral("The file is too large (%1 MiB); files of up to %2 MiB are read")
        .arg(mib, 0, 'f', 1)
        .arg(kMaxPointsFileSize / kMiB);
}

[[noreturn]] void failToOpen(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        fail(QStringLiteral("The file does not exist"));
    case EACCES:
    case EPERM:
        fail(QStringLiteral("The file cannot be read: permission denied"));
    default:
        fail(QStringLiteral("The file cannot be read: ") + qt_error_string(err));
    }
}

// Only regular files are read: a folder, device, pipe or socket is refused before it is opened,
// so that nothing waits on a pipe or touches a device.
void checkKind(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        fail(QStringLiteral("This is a folder, not a file"));
    if (!S_ISREG(st.st_mode))
        fail(QStringLiteral("This is a device, pipe or socket, not a file"));
    if (st.st_size > kMaxPointsFileSize)
        fail(tooLargeMessage(st.st_size));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

PointsFile parsePointsFile(const QByteArray& content)
{
    QByteArray transcoded;
    QByteArrayView text = content;
    std::optional<Encoding> marked; // by a byte-order mark
    if (content.startsWith("\xff\xfe") || content.startsWith("\xfe\xff")) {
        // UTF-16, as a spreadsheet's "Unicode text"; read on as UTF-8
        QStringDecoder decoder(
            content.startsWith('\xff') ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        transcoded = QString(decoder(text.sliced(2))).toUtf8();
        text = transcoded;
        marked = Encoding::Utf8;
    } else if (content.startsWith("\xef\xbb\xbf")) {
        text = text.sliced(3);
        marked = Encoding::Utf8;
    }
    if (text.isEmpty())
        fail(QStringLiteral("The file is empty"));
    if (text.contains('\0'))
        fail(QStringLiteral("The file is not a text file (it holds binary data)"));

    const Shape shape = shapeOf(text);
    PointsFile file;
    file.runs.append(Run {});
    bool read = false;
    if (shape.lines % kLoggerColumns == 0) {
        const qsizetype rows = shape.lines / kLoggerColumns;
        const qsizetype stray = firstStrayLine(text, rows);
        if (stray < 0) {
            file.format = PointsFileFormat::LoggerTable;
            file.runs.front().table
                = readLoggerTable(text, rows, marked.value_or(Encoding::Latin1));
            read = true;
        } else if (shape.looksLikeLoggerTable()) {
            fail(QStringLiteral("The file looks like the logger's data file, but line %1 holds "
                                "text where the logger writes nothing (column %2, row %3)")
                     .arg(stray + 1)
                     .arg(stray / rows)
                     .arg(stray % rows));
        }
    } else if (shape.looksLikeLoggerTable()) {
        fail(QStringLiteral("The file looks like the logger's data file, but it has %1 lines, "
                            "not a multiple of 33 (one line for each cell of 33 columns)")
                 .arg(shape.lines));
    }
    if (!read) {
        const Encoding encoding
            = marked.value_or(text.isValidUtf8() ? Encoding::Utf8 : Encoding::Latin1);
        file.format = PointsFileFormat::Delimited;
        file.runs.front().table = readDelimited(text, shape.separator, encoding);
    }
    if (file.runs.front().table.points.isEmpty())
        failNoPoints(file);
    return file;
}

PointsFile readPointsFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        failToOpen(name.isEmpty() ? ENOENT : errno);
    checkKind(st);

    // Non-blocking, in case the name was replaced by a pipe since it was looked at.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        failToOpen(errno);
    if (::fstat(fd.get(), &st) != 0)
        failToOpen(errno);
    checkKind(st);

    // One byte more than the limit tells a file that grew past it since.
    QByteArray content(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == content.size()) {
            if (used > kMaxPointsFileSize)
                fail(tooLargeMessage(used));
            content.resize(qMin(2 * used, kMaxPointsFileSize + 1));
        }
        const ssize_t n = ::read(fd.get(), content.data() + used, size_t(content.size() - used));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failToOpen(errno);
        }
        used += n;
    }
    content.truncate(used);
    return parsePointsFile(content);
}
