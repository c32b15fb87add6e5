// SPDX-License-Identifier: MIT
// libFuzzer target: parsePointsFile either refuses a content with a PointsFileError or gives
// points that hold their invariants, for any bytes; parseNumber agrees with a model of its rule;
// the analysis and the report of every run it gives hold theirs.
#include "analysis.h"
#include "number.h"
#include "phrange.h"
#include "pointsfile.h"
#include "report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& input)
{
    std::fprintf(stderr, "invariant broken: %s; input (hex) %s\n", what, input.toHex().constData());
    std::abort();
}

void check(bool ok, const char* what, const QByteArray& input)
{
    if (!ok)
        fail(what, input);
}

// Text for the user: not empty, of bounded length, nothing that could steer a terminal.
bool isMessage(const QString& text)
{
    if (text.isEmpty() || text.size() > 400)
        return false;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            return false;
    }
    return true;
}

// Lines as the reader counts them: in a content without any LF, CRs end lines.
qsizetype lineCount(const QByteArray& content)
{
    const char end = content.contains('\n') ? '\n' : '\r';
    return content.count(end) + (content.endsWith(end) ? 0 : 1);
}

// The number rule written as a pattern, with strtod (C locale, correctly rounded) as reader.
void checkNumber(const QString& cell, const QByteArray& input)
{
    static const QRegularExpression grammar(
        QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    const QString text = trimCell(cell).toString();
    const std::optional<double> value = parseNumber(cell);
    if (!grammar.match(text).hasMatch()) {
        check(!value, "a number outside the grammar", input);
        return;
    }
    std::string ascii = text.toStdString();
    for (char& c : ascii)
        c = c == ',' ? '.' : c;
    const double expected = std::strtod(ascii.c_str(), nullptr);
    if (!value) {
        check(!std::isfinite(expected) || (expected == 0 && ascii.size() > 300),
            "a finite number in the grammar refused", input);
        return;
    }
    check(std::isfinite(*value) && *value == expected, "a number read differently from strtod",
        input);
}

// The points written back as a plain CSV read back the same, with nothing skipped.
void checkRoundTrip(const QList<Point>& points, const QByteArray& input)
{
    QByteArray csv("volume,pH\n");
    char buffer[400];
    for (const Point& p : points) {
        const double cells[] = { p.volume, p.ph };
        for (int i = 0; i < 2; ++i) {
            const auto result
                = std::to_chars(buffer, buffer + sizeof buffer, cells[i], std::chars_format::fixed);
            check(result.ec == std::errc(), "a point that cannot be written", input);
            csv.append(buffer, result.ptr - buffer);
            csv.append(i == 0 ? ',' : '\n');
        }
    }
    // A table's pH column holds readings that can be a pH; a logger table read any text.
    if (std::any_of(points.cbegin(), points.cend(),
            [](const Point& p) { return p.ph < kLowestPh || p.ph > kHighestPh; })) {
        bool refused = false;
        try {
            parsePointsFile(csv);
        } catch (const PointsFileError&) {
            refused = true;
        }
        check(refused, "a pH column outside -2 to 16 read as the pH", input);
        return;
    }
    const PointsFile again = parsePointsFile(csv);
    check(again.format == PointsFileFormat::Delimited, "written points are no table", input);
    check(again.runs.front().table.points == points, "written points read back differently", input);
    check(again.runs.front().table.skipped.isEmpty(), "written points read back with skipped rows",
        input);
}

// One run's analysis: marks on the curve in volume order, one half-equivalence and one Gran entry
// per equivalence point (none for a curve of potentials, which has neither), a reason whenever
// nothing was found.
void checkAnalysis(const Analysis& analysis, const QByteArray& input)
{
    const QList<Point>& curve = analysis.curve;
    check(!curve.isEmpty() && curve.size() <= analysis.recorded.size(), "a curve of other points",
        input);
    for (qsizetype i = 1; i < curve.size(); ++i)
        check(curve[i - 1].volume < curve[i].volume, "a curve not in volume order", input);
    const qsizetype found = analysis.equivalencePoints.size();
    check(found == 0 ? isMessage(analysis.note) : analysis.note.isEmpty(),
        "a note that does not match the equivalence points", input);
    const qsizetype expected = analysis.signal == Signal::Potential ? 0 : found;
    check(analysis.halfEquivalence.size() == expected && analysis.gran.size() == expected,
        "half-equivalence or Gran entries not one per equivalence point", input);
    double previous = curve.constFirst().volume;
    for (const CurveMark& mark : analysis.equivalencePoints) {
        // Within the curve, or not finite (which the report refuses).
        check(!(mark.volume < previous) && !(mark.volume > curve.constLast().volume),
            "an equivalence point outside the curve or out of order", input);
        previous = mark.volume;
    }
    for (const std::optional<GranResult>& gran : analysis.gran) {
        if (!gran)
            continue;
        check(gran->points.size() >= kMinGranPoints, "a Gran volume from too few points", input);
        check(gran->r2 >= 0.98 && gran->r2 <= 1 + 1e-9, "a Gran volume from a crooked plot", input);
    }
    check(analysis.granNote.isEmpty() || isMessage(analysis.granNote), "a Gran note unfit to show",
        input);
}

// The report of each run: text with no control character but line ends, one JSON object that
// any parser reads; or, for results that are not finite, an error for the whole file.
void checkReports(const PointsFile& file, const QByteArray& input)
{
    ReportOptions options;
    options.sampleMl = 25;
    options.concentration = ConcentrationInput { 0.1, 25, 1 };
    QList<RunReport> runs;
    try {
        runs = analyseRuns(file, options);
    } catch (const ReportError& e) {
        check(isMessage(e.message()), "a report error unfit to show", input);
        return;
    }
    check(runs.size() == file.runs.size(), "not one report per run", input);
    for (const RunReport& run : std::as_const(runs)) {
        checkAnalysis(run.analysis, input);
        const QString text = reportText(QStringLiteral("f\x1b.csv"), run);
        for (const QChar c : text) {
            check(
                c == u'\n' || !(c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)),
                "a control character in the text report", input);
        }
        const QByteArray json = reportJson(QStringLiteral("f.csv"), run);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        check(error.error == QJsonParseError::NoError && document.isObject(),
            "a JSON report that is not one JSON object", input);
        check(document.object().value(QStringLiteral("file")).toString() == QStringLiteral("f.csv"),
            "a JSON report without its file", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QByteArray firstLine = input.left(input.indexOf('\n'));
    checkNumber(QString::fromLatin1(firstLine), input);
    if (firstLine.isValidUtf8())
        checkNumber(QString::fromUtf8(firstLine), input);

    PointsFile file;
    try {
        file = parsePointsFile(input);
    } catch (const PointsFileError& e) {
        check(
            isMessage(e.message()), "an error message that is empty, long or has controls", input);
        return 0;
    }

    const PointTable& table = file.runs.front().table;
    check(!table.points.isEmpty(), "a content without points accepted", input);
    for (const Point& p : table.points)
        check(std::isfinite(p.volume) && std::isfinite(p.ph), "a point that is not finite", input);
    check(table.skipped.size() <= 1000, "more skipped rows than allowed", input);
    int previous = 0;
    for (const SkippedRow& s : table.skipped) {
        check(s.row > previous, "skipped rows not numbered upwards from 1", input);
        check(isMessage(s.reason), "a reason that is empty, long or has controls", input);
        check(s.describe().startsWith(QStringLiteral("row %1: ").arg(s.row)),
            "a description without its row", input);
        previous = s.row;
    }

    // Without a UTF-16 byte-order mark the lines are the input's own.
    if (!input.startsWith("\xff\xfe") && !input.startsWith("\xfe\xff")) {
        const qsizetype lines = lineCount(input);
        check(table.points.size() + table.skipped.size() <= lines, "more rows than lines", input);
        if (file.format == PointsFileFormat::LoggerTable) {
            check(lines % 33 == 0, "a logger table whose lines are not 33 columns", input);
            check(previous < lines / 33, "a skipped row outside the logger table", input);
            check(2 * (table.points.size() + table.skipped.size()) <= lines,
                "more logger rows than cells", input);
        } else {
            check(previous <= lines, "a skipped row past the last line", input);
        }
    }

    checkRoundTrip(table.points, input);
    checkReports(file, input);
    return 0;
}
