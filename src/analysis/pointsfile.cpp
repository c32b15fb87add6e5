// SPDX-License-Identifier: MIT
#include "pointsfile.h"

#include "delimitedtable.h"
#include "filename.h"
#include "spreadsheet.h"
#include "tabletext.h"

#include <QStringDecoder>

#include <cerrno>
#include <cmath>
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
// A spreadsheet (.xlsx, .ods) is told by its container's first bytes.
//
// Everything else is a delimited table.

PointsFileError::PointsFileError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

using namespace tabletext;

namespace {

constexpr qsizetype kLoggerColumns = 33;
constexpr qint64 kMiB = 1024 * 1024;

[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

// What the format is told by, gathered in one pass over the bytes.
struct Shape
{
    qsizetype lines = 0;
    qsizetype linesWithText = 0;
    bool firstBlank = false;

    bool looksLikeLoggerTable() const
    {
        return lines >= kLoggerColumns && firstBlank && linesWithText > 0
            && linesWithText * kLoggerColumns <= 2 * lines;
    }
};

Shape shapeOf(QByteArrayView text)
{
    bool hasText = false;
    Shape shape;
    const auto endLine = [&] {
        if (shape.lines == 0)
            shape.firstBlank = !hasText;
        shape.linesWithText += hasText ? 1 : 0;
        ++shape.lines;
        hasText = false;
    };
    for (const char c : text) {
        if (c == '\n')
            endLine();
        else if (!isBlankChar(c))
            hasText = true;
    }
    if (!text.isEmpty() && text.back() != '\n')
        endLine();
    return shape;
}

// Lines that end in CR alone, as old spreadsheets save "CSV (Macintosh)", as lines that end in
// LF: in a content without any LF, every CR ends a line.
QByteArrayView withLineFeeds(QByteArrayView text, QByteArray& storage)
{
    if (text.contains('\n') || !text.contains('\r'))
        return text;
    storage = text.toByteArray();
    storage.replace('\r', '\n');
    return storage;
}

// The first line (from 0) of a logger table of `rows` rows that holds text outside the point
// cells, or -1.
qsizetype firstStrayLine(QByteArrayView text, qsizetype rows)
{
    // The line's row and column counted along, without a division a line.
    qsizetype line = 0;
    qsizetype row = 0;
    qsizetype column = 0;
    bool allowed = false; // line 0: column 0
    for (const char c : text) {
        if (c == '\n') {
            ++line;
            if (++row == rows) {
                row = 0;
                ++column;
            }
            allowed = (column == 1 || column == 2) && row != 0;
        } else if (!allowed && !isBlankChar(c)) {
            return line;
        }
    }
    return -1;
}

PointTable readLoggerTable(QByteArrayView text, qsizetype rows, Encoding encoding)
{
    LineReader volumes(text);
    volumes.skip(rows + 1); // column 0, then row 0 of column 1
    LineReader phs = volumes;
    phs.skip(rows); // the rest of column 1, then row 0 of column 2
    RowCollector collector(encoding);
    collector.reserve(rows - 1);
    QByteArrayView volume;
    QByteArrayView ph;
    for (qsizetype row = 1; row < rows && volumes.next(volume) && phs.next(ph); ++row)
        collector.addRecorded(int(row), volume, ph);
    return collector.take();
}

// The reason why no run of a file has a point, from its first run.
[[noreturn]] void failNoPoints(PointsFileFormat format, const TableRun& first)
{
    QString message = QStringLiteral("The file holds no points");
    const QString run
        = first.run.name.isEmpty() ? QString() : first.run.name + QStringLiteral(": ");
    const QList<SkippedRow>& skipped = first.run.table.skipped;
    if (!first.problem.isEmpty()) {
        message += QStringLiteral(": ") + first.problem;
    } else if (!skipped.isEmpty()) {
        message += QStringLiteral(": ") + run + skipped.front().describe();
        if (skipped.size() == 2)
            message += QStringLiteral(", and 1 more row is not a point either");
        else if (skipped.size() > 2)
            message += QStringLiteral(", and %1 more rows are not points either")
                           .arg(skipped.size() - 1);
    } else if (format == PointsFileFormat::LoggerTable) {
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
    if (isSpreadsheetContent(content))
        return parseSpreadsheet(content);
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

    text = withLineFeeds(text, transcoded);

    const Shape shape = shapeOf(text);
    PointsFile file;
    QList<TableRun> runs;
    if (shape.lines % kLoggerColumns == 0) {
        const qsizetype rows = shape.lines / kLoggerColumns;
        const qsizetype stray = firstStrayLine(text, rows);
        if (stray < 0) {
            file.format = PointsFileFormat::LoggerTable;
            runs.append(TableRun {
                Run { QString(), readLoggerTable(text, rows, marked.value_or(Encoding::Latin1)) },
                QString() });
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
    if (runs.isEmpty()) {
        const Encoding encoding
            = marked.value_or(text.isValidUtf8() ? Encoding::Utf8 : Encoding::Latin1);
        file.format = PointsFileFormat::Delimited;
        runs = readDelimitedTable(text, encoding);
    }
    for (TableRun& run : runs) {
        if (!run.run.table.points.isEmpty())
            file.runs.append(std::move(run.run));
    }
    if (file.runs.isEmpty())
        failNoPoints(file.format, runs.front());
    return file;
}

PointsFile readPointsFile(const QString& path)
{
    const QByteArray name = fileNameBytes(path);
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
