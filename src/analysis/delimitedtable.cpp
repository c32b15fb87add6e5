// SPDX-License-Identifier: MIT
#include "delimitedtable.h"

#include "columns.h"
#include "phrange.h"

#include <QSet>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// A table is read in passes over its lines, each linear in the size of the content:
// - the separator, from the first lines that are not blank or comments;
// - the preamble: the lines before the first one with a number in a cell. Of these, the one that
//   names most quantities is the header (a data-logging suite may write a title, the names,
//   their symbols and their units on lines of their own); '#' comment lines count as well, so
//   that "# volume pH" names the columns of a whitespace-separated table. Where a block of
//   method data comes first (lines of a name and a number, "Sample Volume (ml)  50"), the table
//   starts at the first run of rows of numbers alone, as many in each row; the lines without a
//   number right above that run are the preamble, and the sample volume and the titrant's
//   concentration that the block names are kept (MethodData);
// - how many rows hold a number in each column: for the choice of columns where the names leave
//   it open, and to tell a sparse volume column (see SparseRows);
// - the rows themselves.
// After the preamble, blank lines and '#' comment lines are ignored.

using namespace tabletext;

namespace {

// The columns a table is read with: as many as a spreadsheet's sheet holds. A line with something
// in a cell beyond them is refused, never cut: cutting would lose runs side by side.
constexpr int kMaxColumns = 16384;
// Lines looked at to choose the separator.
constexpr int kSeparatorSampleLines = 20;
// A longer preamble is no header: only the first line is taken as one.
constexpr int kMaxPreambleLines = 200;
// The separator of a whitespace-separated table: any run of spaces and tabs.
constexpr char kWhitespace = ' ';
// Rows of numbers alone, as many in each, that start a table below a block of method data.
constexpr int kConsistentRows = 3;

[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

bool isComment(QByteArrayView line)
{
    const QByteArrayView text = trimmed(line);
    return !text.isEmpty() && text.front() == '#';
}

// The cells of a table's line. A cell in double quotes may hold the separator, and "" in it
// stands for one quote, as spreadsheets export; a quote that is not closed is plain text, and so
// is every later quote of its line. Cells stay valid until the next split.
class CellSplitter
{
public:
    explicit CellSplitter(char separator)
        : m_separator(separator)
    {
    }

    // At most `most` cells; for a whitespace-separated table, blanks around cells separate them.
    void split(QByteArrayView line, int most = kMaxColumns)
    {
        m_cells.clear();
        m_quotes = true;
        m_line = line;
        qsizetype pos = whitespace() ? skipBlanks(line, 0) : 0;
        while (m_cells.size() < most && more(pos)) {
            pos = take(line, pos);
            pos = next(pos);
        }
        m_rest = pos;
    }

    // The cells of the line split last, counted whole, when a cell beyond those split holds
    // something; 0 when nothing beyond them does.
    qsizetype cellsWhenCut()
    {
        qsizetype count = m_cells.size();
        bool content = false;
        for (qsizetype pos = m_rest; more(pos); pos = next(pos)) {
            pos = take(m_line, pos, false);
            content = content || !isBlank(m_last);
            ++count;
        }
        return content ? count : 0;
    }

    int size() const { return int(m_cells.size()); }
    QByteArrayView cell(int i) const { return i < m_cells.size() ? m_cells[i] : QByteArrayView(); }

private:
    bool whitespace() const { return m_separator == kWhitespace; }
    bool more(qsizetype pos) const
    {
        return whitespace() ? pos < m_line.size() : pos <= m_line.size();
    }
    qsizetype next(qsizetype pos) const { return whitespace() ? skipBlanks(m_line, pos) : pos + 1; }

    bool isSeparator(char c) const
    {
        return m_separator == kWhitespace ? isBlankChar(c) : c == m_separator;
    }

    static qsizetype skipBlanks(QByteArrayView line, qsizetype pos)
    {
        while (pos < line.size() && isBlankChar(line[pos]))
            ++pos;
        return pos;
    }

    qsizetype endOfCell(QByteArrayView line, qsizetype from) const
    {
        while (from < line.size() && !isSeparator(line[from]))
            ++from;
        return from;
    }

    // Adds the cell that starts at pos (unless !keep); returns where it ends (at its separator or
    // the line end).
    qsizetype take(QByteArrayView line, qsizetype pos, bool keep = true)
    {
        qsizetype start = pos;
        while (start < line.size() && isBlankChar(line[start]) && !isSeparator(line[start]))
            ++start;
        if (m_quotes && start < line.size() && line[start] == '"') {
            if (m_unquoted.size() <= size_t(m_cells.size()))
                m_unquoted.resize(size_t(m_cells.size()) + 1);
            QByteArray& text = m_unquoted[size_t(m_cells.size())];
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
                    add(text, keep);
                    return end;
                }
            }
            m_quotes = false;
        }
        const qsizetype end = endOfCell(line, pos);
        add(line.sliced(pos, end - pos), keep);
        return end;
    }

    void add(QByteArrayView cell, bool keep)
    {
        if (keep)
            m_cells.append(cell);
        else
            m_last = cell;
    }

    char m_separator;
    bool m_quotes = true;
    QByteArrayView m_line;
    qsizetype m_rest = 0; // where the cells not split begin
    QByteArrayView m_last; // the cell counted last by cellsWhenCut
    QVarLengthArray<QByteArrayView, 16> m_cells;
    std::vector<QByteArray> m_unquoted;
};

// Refuses the line split last when a cell beyond the columns read holds something.
void refuseCut(CellSplitter& cells, int lineNumber)
{
    if (cells.size() < kMaxColumns)
        return;
    if (const qsizetype count = cells.cellsWhenCut()) {
        fail(QStringLiteral("Line %1 has %2 cells, and a table is read up to %3 columns: split it "
                            "into files of fewer runs")
                 .arg(lineNumber)
                 .arg(count)
                 .arg(kMaxColumns));
    }
}

// A data line: at least two cells, at least two of them numbers and none text.
bool isNumberRow(const CellSplitter& cells)
{
    int numbers = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (numberOf(cells.cell(i)))
            ++numbers;
        else if (!isBlank(cells.cell(i)))
            return false;
    }
    return numbers >= 2;
}

int numbersIn(const CellSplitter& cells)
{
    int numbers = 0;
    for (int i = 0; i < cells.size(); ++i)
        numbers += numberOf(cells.cell(i)) ? 1 : 0;
    return numbers;
}

bool hasNumber(const CellSplitter& cells)
{
    return numbersIn(cells) > 0;
}

// Of tab, ";", "," and blanks, the separator that splits most of the first lines into numbers,
// preferred in that order on a tie: "5,5;7,1" is ";"-separated with decimal commas, "0,5 3,1"
// whitespace-separated with decimal commas. When no line splits into numbers: of tab, ";" and
// ",", the one found on most lines, in that order on a tie, else ",".
char separatorOf(QByteArrayView text)
{
    QList<QByteArrayView> sample;
    LineReader lines(text);
    QByteArrayView line;
    while (sample.size() < kSeparatorSampleLines && lines.next(line)) {
        if (!isBlank(line) && !isComment(line))
            sample.append(line);
    }

    constexpr char candidates[] = { '\t', ';', ',', kWhitespace };
    int best = -1;
    int bestRows = 0;
    for (int i = 0; i < 4; ++i) {
        CellSplitter cells(candidates[i]);
        int rows = 0;
        for (const QByteArrayView l : std::as_const(sample)) {
            cells.split(l);
            rows += isNumberRow(cells) ? 1 : 0;
        }
        if (rows > bestRows) {
            best = i;
            bestRows = rows;
        }
    }
    if (best >= 0)
        return candidates[best];

    int found[3] = {};
    for (const QByteArrayView l : std::as_const(sample)) {
        for (int i = 0; i < 3; ++i)
            found[i] += l.contains(candidates[i]) ? 1 : 0;
    }
    best = 2;
    for (int i = 1; i >= 0; --i) {
        if (found[i] > 0 && found[i] >= found[best])
            best = i;
    }
    return candidates[best];
}

// In a whitespace-separated header, "Volume (mL)" and "Volume [mL]" are one name, and so is
// "Volume / mL".
QStringList joinedUnits(const QStringList& cells)
{
    QStringList names;
    bool joinNext = false;
    for (const QString& cell : cells) {
        const bool unit = cell.startsWith(u'(') || cell.startsWith(u'[') || cell == u"/";
        if (!names.isEmpty() && (unit || joinNext))
            names.last() += u' ' + cell;
        else
            names.append(cell);
        joinNext = cell == u"/";
    }
    return names;
}

// Where the rows start, and the header's names (empty without a preamble).
struct Preamble
{
    LineReader rows { QByteArrayView() };
    int firstRowLine = 0; // the file line before the first row
    QStringList header;
    // The lines between the header and the first row, e.g. a data-logging export's units.
    QList<QStringList> belowHeader;
    MethodData method; // named by a block of method data above the header
};

// One line of a block of method data, its cells decoded: a name, a number, and perhaps a unit
// ("Sample Volume (ml)", "50"; "Titrant concentration", "0.1", "mol/L"). Keeps the sample volume
// (in mL: from the unit the line names, mL where it names none) and the titrant's concentration
// (mol/L or normality; mmol/L converted), the first of each; other lines name neither.
void readMethodLine(const QStringList& cells, MethodData& method)
{
    QString name;
    std::optional<CellNumber> number;
    QString unit;
    for (const QString& cell : cells) {
        if (cell.isEmpty())
            continue;
        const std::optional<CellNumber> n = parseCellNumber(QStringView(cell));
        if (number) {
            unit = cell;
            break;
        }
        if (n && name.isEmpty())
            return; // a number before any name names nothing
        if (n)
            number = n;
        else
            name += u' ' + cell;
    }
    if (!number || !std::isfinite(number->value) || number->value <= 0)
        return;
    const QString text = (name + u' ' + unit).toCaseFolded();
    const auto has = [&text](const char* word) { return text.contains(QLatin1StringView(word)); };
    const bool concentration = has("normality") || has("molarity") || has("conc") || has("mol/l")
        || has("mol / l") || has("(n)") || has("(m)");
    if (has("sample")) {
        if (concentration || has("mol"))
            return;
        const std::optional<VolumeUnit> volumeUnit = volumeUnitIn(text);
        if (!method.sampleMl && (volumeUnit || has("vol")))
            method.sampleMl = volumeUnit.value_or(VolumeUnit {}).toMillilitres(number->value);
    } else if (!method.titrantMolPerL && concentration
        && (has("titrant") || has("titer") || has("titre") || has("normality"))) {
        method.titrantMolPerL = has("mmol") ? number->value / 1000 : number->value;
    }
}

// A line of a table with its number, and what is known of it.
struct NumberedLine
{
    int number = 0;
    QByteArrayView line;
    bool hasNumber = false;
    bool numberRow = false;
    LineReader before { QByteArrayView() }; // where the line starts
};

// Where the rows of a table start below a block of method data, and the lines above them.
struct RowsBelowMethod
{
    LineReader rows { QByteArrayView() };
    int firstRowLine = 0;
    QList<NumberedLine> method; // the block, from the first line with a number
    QList<NumberedLine> header; // the lines without a number right above the rows
};

// From the first line with a number (`lines` just before it, its line number `lineNumber`): the
// first run of kConsistentRows rows of numbers alone, as many in each row, within
// kMaxPreambleLines lines. The lines before it are a block of method data and a header when each
// of them that holds a number holds a name too (it is no row of numbers alone) and the line
// right above the run holds no number. None where the run starts at the first line with a
// number, where there is no such run, or where the lines above it are not so: the table is then
// read from the first line with a number.
std::optional<RowsBelowMethod> rowsBelowMethodBlock(
    LineReader lines, int lineNumber, CellSplitter& cells)
{
    QList<NumberedLine> seen;
    int runLength = 0;
    int runNumbers = 0;
    QByteArrayView line;
    for (int number = lineNumber; runLength < kConsistentRows; ++number) {
        const LineReader before = lines;
        if (seen.size() > kMaxPreambleLines || !lines.next(line))
            return std::nullopt;
        if (isBlank(line))
            continue;
        if (isComment(line)) {
            seen.append({ number, line, false, false, before });
            runLength = 0;
            continue;
        }
        cells.split(line);
        const int numbers = numbersIn(cells);
        const bool numberRow = isNumberRow(cells);
        seen.append({ number, line, numbers > 0, numberRow, before });
        if (!numberRow) {
            runLength = 0;
            continue;
        }
        runLength = runLength > 0 && numbers == runNumbers ? runLength + 1 : 1;
        runNumbers = numbers;
    }
    const qsizetype start = seen.size() - kConsistentRows;
    if (start == 0 || seen[start - 1].hasNumber)
        return std::nullopt;
    qsizetype lastWithNumber = -1;
    for (qsizetype i = 0; i < start; ++i) {
        if (seen[i].numberRow)
            return std::nullopt;
        if (seen[i].hasNumber)
            lastWithNumber = i;
    }
    RowsBelowMethod below;
    below.rows = seen[start].before;
    below.firstRowLine = seen[start].number - 1;
    below.method = seen.mid(0, lastWithNumber + 1);
    below.header = seen.mid(lastWithNumber + 1, start - lastWithNumber - 1);
    return below;
}

// The unit of a volume column: from its name, else from a units line below the header.
VolumeUnit volumeUnitOfColumn(const Preamble& preamble, qsizetype column)
{
    QStringList names { preamble.header.value(column) };
    for (const QStringList& line : preamble.belowHeader)
        names.append(line.value(column));
    for (const QString& name : std::as_const(names)) {
        if (const std::optional<VolumeUnit> unit = volumeUnitIn(name))
            return *unit;
    }
    return {};
}

Preamble preambleOf(QByteArrayView text, char separator, Encoding encoding)
{
    CellSplitter cells(separator);
    const auto names = [&](QByteArrayView line, int lineNumber) {
        if (isComment(line))
            line = trimmed(line).sliced(1);
        cells.split(line);
        refuseCut(cells, lineNumber);
        QStringList decoded;
        for (int i = 0; i < cells.size(); ++i)
            decoded.append(decode(trimmed(cells.cell(i)), encoding));
        return separator == kWhitespace ? joinedUnits(decoded) : decoded;
    };

    Preamble preamble;
    QList<std::pair<int, QByteArrayView>> candidates; // with their line numbers
    LineReader lines(text);
    LineReader before = lines;
    QByteArrayView line;
    int lineNumber = 0;
    bool found = false;
    for (;;) {
        before = lines;
        if (candidates.size() > kMaxPreambleLines || !lines.next(line))
            break;
        ++lineNumber;
        if (isBlank(line))
            continue;
        if (!isComment(line)) {
            cells.split(line);
            if (hasNumber(cells)) {
                found = true;
                break;
            }
        }
        candidates.append({ lineNumber, line });
    }
    if (found) {
        preamble.firstRowLine = lineNumber - 1;
        if (const std::optional<RowsBelowMethod> below
            = rowsBelowMethodBlock(before, lineNumber, cells)) {
            for (const NumberedLine& method : below->method)
                readMethodLine(names(method.line, method.number), preamble.method);
            candidates.clear();
            for (const NumberedLine& header : below->header)
                candidates.append({ header.number, header.line });
            before = below->rows;
            preamble.firstRowLine = below->firstRowLine;
        }
    } else {
        // No number, or a preamble too long to be one: the first line that is not blank or a
        // comment is the header, and the rows follow it.
        candidates.clear();
        lines = LineReader(text);
        lineNumber = 0;
        while (lines.next(line)) {
            ++lineNumber;
            if (!isBlank(line) && !isComment(line)) {
                candidates.append({ lineNumber, line });
                break;
            }
        }
        before = lines;
        preamble.firstRowLine = lineNumber;
    }
    preamble.rows = before;

    int bestNamed = 0;
    for (const auto& [number, candidate] : std::as_const(candidates)) {
        const QStringList header = names(candidate, number);
        int named = 0;
        for (const QString& name : header)
            named += quantityOf(name) != Quantity::Unknown ? 1 : 0;
        if (named > bestNamed) {
            bestNamed = named;
            preamble.header = header;
            preamble.belowHeader.clear();
        } else if (bestNamed > 0) {
            preamble.belowHeader.append(header);
        }
    }
    if (bestNamed == 0 && !candidates.isEmpty())
        preamble.header = names(candidates.last().second, candidates.last().first); // for messages
    return preamble;
}

// Calls f(line number, cells) for each row: every line after the preamble that is not blank or
// a comment.
template <typename F> void forEachRow(const Preamble& preamble, CellSplitter& cells, int most, F f)
{
    LineReader lines = preamble.rows;
    QByteArrayView line;
    for (int lineNumber = preamble.firstRowLine + 1; lines.next(line); ++lineNumber) {
        if (isBlank(line) || isComment(line))
            continue;
        cells.split(line, most);
        f(lineNumber, cells);
    }
}

// A run whose volume is typed at each addition while the pH is logged on its own rows: each typed
// volume takes the pH last logged before the next typed volume (its own row's reading when none
// follows), the reading that has settled by the next addition. Readings before the first volume
// and those passed over are counted as rows without a volume.
class SparseRows
{
public:
    explicit SparseRows(RowCollector& collector)
        : m_collector(collector)
    {
    }

    void add(int row, QByteArrayView volume, QByteArrayView ph)
    {
        const std::optional<CellNumber> v = numberOf(volume);
        const std::optional<CellNumber> p = numberOf(ph);
        if (v) {
            finish();
            m_volume = v;
            m_volumeRow = row;
            m_reading = p;
            m_readingOnOwnRow = false;
            m_volumeRowProblem = p || isBlank(ph) ? QString() : m_collector.problemOf(volume, ph);
            return;
        }
        if (!p || !isBlank(volume)) {
            m_collector.add(row, volume, ph); // ignored when both are blank, else skipped
            return;
        }
        if (!m_volume || (m_reading && m_readingOnOwnRow))
            m_collector.countRowWithoutVolume();
        if (m_volume) {
            m_reading = p;
            m_readingOnOwnRow = true;
        }
    }

    void finish()
    {
        if (!m_volume)
            return;
        if (m_reading) {
            m_collector.addPoint(m_volumeRow, *m_volume, *m_reading);
        } else if (!m_volumeRowProblem.isEmpty()) {
            m_collector.skip(m_volumeRow, m_volumeRowProblem);
        } else {
            m_collector.skip(m_volumeRow,
                QStringLiteral("%1 is empty, and no reading follows before the next volume")
                    .arg(m_collector.readingName()));
        }
        m_volume.reset();
        m_reading.reset();
    }

private:
    RowCollector& m_collector;
    std::optional<CellNumber> m_volume;
    int m_volumeRow = 0;
    QString m_volumeRowProblem; // its pH cell is not a number: the reason when no reading follows
    std::optional<CellNumber> m_reading;
    bool m_readingOnOwnRow = false; // a row without a volume
};

// How varied the steps between successive values are: distinct step sizes per step, from 0 to 1.
// Volumes added from a burette repeat a few step sizes; pH readings seldom do.
double stepVariety(const QList<double>& values, int decimals)
{
    const double scale = std::pow(10.0, qBound(0, decimals, 9));
    QSet<qint64> sizes;
    int steps = 0;
    for (qsizetype i = 1; i < values.size(); ++i) {
        const qint64 step = std::llround(std::fabs(values[i] - values[i - 1]) * scale);
        if (step != 0) {
            sizes.insert(step);
            ++steps;
        }
    }
    return steps > 0 ? double(sizes.size()) / steps : 0;
}

const QString kPositionRule
    = QStringLiteral("without a header line the volume must be the first column and the pH the "
                     "second: put them in that order, or name them in a header line (e.g. volume "
                     "and pH)");

// Columns taken by position must hold volumes and pH readings: pH within -2 … 16, and not
// a volume column that looks like pH readings beside a pH column that looks like volumes.
void checkByPosition(const RowCollector& collector)
{
    constexpr int kFewestForSteps = 8;
    const PointTable& table = collector.table();
    QList<double> volumes;
    QList<double> phs;
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const Point& p = table.points[i];
        if (p.ph < kLowestPh || p.ph > kHighestPh) {
            fail(QStringLiteral("Column 2 cannot be the pH: row %1 holds %2, outside -2 to 16; %3")
                     .arg(collector.pointRows()[i])
                     .arg(p.ph)
                     .arg(kPositionRule));
        }
        volumes.append(p.volume);
        phs.append(p.ph);
    }
    const bool volumesInPhRange = std::all_of(
        volumes.begin(), volumes.end(), [](double v) { return v >= kLowestPh && v <= kHighestPh; });
    if (volumes.size() >= kFewestForSteps && volumesInPhRange
        && stepVariety(volumes, table.volumeDecimals) >= 0.7
        && stepVariety(phs, table.phDecimals) <= 0.25) {
        fail(QStringLiteral("Column 1 looks like pH readings and column 2 like volumes added in "
                            "regular steps; %1")
                 .arg(kPositionRule));
    }
}

// The column the curve's CSV export marks points left out in: named "excluded"; -1 without one.
int excludedColumnOf(const Preamble& preamble)
{
    for (qsizetype c = 0; c < preamble.header.size(); ++c) {
        if (preamble.header[c].trimmed().compare(u"excluded", Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

bool marksExcluded(QByteArrayView cell)
{
    const QByteArrayView text = trimmed(cell);
    return text.size() == 3 && QByteArrayView("yes").compare(text, Qt::CaseInsensitive) == 0;
}

// A column taken as the pH by its name (or as the one column left) must hold pH readings too:
// a temperature column beside a potential one would otherwise be read as the pH.
void checkPhColumn(const RowCollector& collector, const QString& name)
{
    const PointTable& table = collector.table();
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const double ph = table.points[i].ph;
        if (ph < kLowestPh || ph > kHighestPh) {
            fail(QStringLiteral("The column %1 cannot be the pH: row %2 holds %3, outside -2 to "
                                "16: correct that row, or name the pH column in the header")
                     .arg(name)
                     .arg(collector.pointRows()[i])
                     .arg(ph));
        }
    }
}

} // namespace

QList<TableRun> readDelimitedTable(QByteArrayView text, Encoding encoding)
{
    const char separator = separatorOf(text);
    const Preamble preamble = preambleOf(text, separator, encoding);
    CellSplitter cells(separator);
    const int excludedColumn = excludedColumnOf(preamble);

    QList<int> numbers; // of each column: the rows with a number in it
    forEachRow(preamble, cells, kMaxColumns, [&](int lineNumber, CellSplitter& row) {
        refuseCut(row, lineNumber);
        if (numbers.size() < row.size())
            numbers.resize(row.size());
        for (int c = 0; c < row.size(); ++c)
            numbers[c] += numberOf(row.cell(c)) ? 1 : 0;
    });
    QList<bool> holdsNumbers;
    for (const int n : std::as_const(numbers))
        holdsNumbers.append(n > 0);
    const QList<RunColumns> columns = chooseColumns(preamble.header, holdsNumbers);

    QList<qsizetype> complete; // the runs with a volume and a pH column
    int most = 0;
    for (qsizetype r = 0; r < columns.size(); ++r) {
        if (columns[r].volume >= 0 && columns[r].ph >= 0) {
            complete.append(r);
            most = qMax(most, qMax(columns[r].volume, columns[r].ph) + 1);
        }
    }
    most = qMax(most, excludedColumn + 1);

    std::vector<RowCollector> collectors;
    collectors.reserve(size_t(columns.size()));
    for (const RunColumns& run : std::as_const(columns))
        collectors.emplace_back(encoding, run.signal);
    std::vector<std::optional<SparseRows>> sparse(size_t(columns.size()));
    std::vector<QList<int>> markedExcluded(size_t(columns.size()));
    // A run is sparse when its volume column holds a number on fewer than half as many rows as
    // its pH column.
    const auto count = [&](int column) { return column < numbers.size() ? numbers[column] : 0; };
    for (const qsizetype r : std::as_const(complete)) {
        // A run has at most a point for each row with a volume.
        collectors[size_t(r)].reserve(count(columns[r].volume));
        if (2 * count(columns[r].volume) < count(columns[r].ph))
            sparse[size_t(r)].emplace(collectors[size_t(r)]);
    }
    forEachRow(preamble, cells, most, [&](int lineNumber, const CellSplitter& row) {
        for (const qsizetype r : std::as_const(complete)) {
            const QByteArrayView volume = row.cell(columns[r].volume);
            const QByteArrayView ph = row.cell(columns[r].ph);
            RowCollector& collector = collectors[size_t(r)];
            if (sparse[size_t(r)]) {
                sparse[size_t(r)]->add(lineNumber, volume, ph);
            } else {
                const qsizetype before = collector.table().points.size();
                collector.add(lineNumber, volume, ph);
                const qsizetype points = collector.table().points.size();
                if (points > before && excludedColumn >= 0
                    && marksExcluded(row.cell(excludedColumn)))
                    markedExcluded[size_t(r)].append(int(points));
            }
        }
    });

    QList<TableRun> runs;
    for (qsizetype r = 0; r < columns.size(); ++r) {
        if (sparse[size_t(r)])
            sparse[size_t(r)]->finish();
        if (columns[r].byPosition)
            checkByPosition(collectors[size_t(r)]);
        else if (columns[r].ph >= 0 && columns[r].signal == Signal::PH)
            checkPhColumn(collectors[size_t(r)],
                quotedCell(preamble.header.value(columns[r].ph).trimmed(), 24));
        PointTable table = collectors[size_t(r)].take();
        table.markedExcluded = std::move(markedExcluded[size_t(r)]);
        table.signal = columns[r].signal;
        table.method = preamble.method;
        if (columns[r].volume >= 0)
            table.volumeUnit = volumeUnitOfColumn(preamble, columns[r].volume);
        runs.append(TableRun { Run { columns[r].name, std::move(table) }, columns[r].problem });
    }
    return runs;
}
