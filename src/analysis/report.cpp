// SPDX-License-Identifier: MIT
#include "report.h"

#include "filename.h"
#include "fitreport.h"
#include "pointexclusion.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kR2Decimals = 4;

} // namespace

namespace {

// Appends text as a JSON string, quoted and escaped.
void appendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00"
                    + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

} // namespace

QByteArray jsonString(const QString& text)
{
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

namespace {

QByteArray jsonFile(const QString& file)
{
    return "{\"file\": " + jsonString(unicodeFileName(file));
}

// A mark's volume and pH as the table's cells carry them: "25.33" and "8.72" in the text's
// "25.33 mL, pH 8.72" and in JSON's {"volume": 25.33, "ph": 8.72}.
struct MarkText
{
    QString volume;
    QString ph;
};

// A potential's mark with the readings' decimals, one where they are unknown, at most three.
QString readingMarkText(double reading, const PointTable& table)
{
    constexpr int kMostPotentialDecimals = 3;
    if (table.signal == Signal::Potential)
        return formatNumber(
            reading, table.phDecimals < 0 ? 1 : std::min(table.phDecimals, kMostPotentialDecimals));
    return formatPh(reading, table.phDecimals);
}

MarkText markText(const CurveMark& mark, const PointTable& table)
{
    return { formatVolume(mark.volume, table.volumeDecimals), readingMarkText(mark.ph, table) };
}

bool potential(const PointTable& table)
{
    return table.signal == Signal::Potential;
}

QString readingText(const PointTable& table, const QString& value)
{
    return readingText(table.signal, value);
}

// The JSON key of a reading: "ph", or "mv" for a potential.
QByteArray readingKey(const PointTable& table)
{
    return potential(table) ? "\"mv\"" : "\"ph\"";
}

QString regionText(GranRegion region)
{
    return region == GranRegion::BeforeEquivalence ? QStringLiteral("before")
                                                   : QStringLiteral("after");
}

QString directionText(Direction direction)
{
    return direction == Direction::Rising ? QStringLiteral("rising") : QStringLiteral("falling");
}

// A value of a block of method data as the block wrote it: "50", "0.05".
QString methodValue(double value)
{
    return QString::number(value, 'g', 6);
}

// "sample 50 mL, titrant 0.05 mol/L (both used)": what the method data above the table named, and
// whether it stood in for the inputs.
QString methodDataText(const RunReport& run)
{
    const MethodData& method = run.table.method;
    const auto part = [](const QString& text, bool used, const QString& why) {
        return used ? text : QStringLiteral("%1 (not used: %2)").arg(text, why);
    };
    QStringList parts;
    if (method.sampleMl) {
        parts.append(part(QStringLiteral("sample %1 mL").arg(methodValue(*method.sampleMl)),
            run.methodSampleUsed, QStringLiteral("--sample given")));
    }
    if (method.titrantMolPerL) {
        parts.append(
            part(QStringLiteral("titrant %1 mol/L").arg(methodValue(*method.titrantMolPerL)),
                run.methodTitrantUsed,
                run.concentrationInputs ? QStringLiteral("--titrant given")
                                        : QStringLiteral("no sample volume")));
    }
    return parts.join(QStringLiteral(", "));
}

bool finite(const CurveMark& mark)
{
    return std::isfinite(mark.volume) && std::isfinite(mark.ph);
}

// Whether every number of the analysis is finite.
bool finite(const Analysis& a)
{
    const auto allFinite = [](const QList<CurveMark>& marks) {
        return std::all_of(
            marks.cbegin(), marks.cend(), [](const CurveMark& m) { return finite(m); });
    };
    if (!allFinite(a.equivalencePoints) || !allFinite(a.halfEquivalence))
        return false;
    for (const std::optional<GranResult>& gran : a.gran) {
        if (gran && !(std::isfinite(gran->volume) && std::isfinite(gran->r2)))
            return false;
    }
    return true;
}

} // namespace

void requireFinite(const Analysis& analysis, std::optional<double> concentration)
{
    if (!finite(analysis)) {
        throw ReportError("The results are too large to compute with: check the file's "
                          "volumes and pH values.");
    }
    if (concentration && !std::isfinite(*concentration)) {
        throw ReportError("The concentration is too large to compute with: check the titrant's "
                          "concentration, the sample volume and the ratio.");
    }
}

std::optional<double> analyteConcentration(
    const Analysis& analysis, const ConcentrationInput& input, const VolumeUnit& unit)
{
    // The titrant's volume over the sample's: the sample in the table's unit gives the ratio of
    // both in millilitres.
    ConcentrationInput inUnit = input;
    inUnit.sampleMl = unit.fromMillilitres(input.sampleMl);
    return analyteConcentration(analysis, inUnit);
}

LeftOutByRun leftOutOfRuns(const QList<Run>& runs, const QMap<int, QList<int>>& kept,
    const QList<int>& given, const QMap<int, QList<int>>& marked)
{
    LeftOutByRun leftOut;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const qsizetype points = runs[r].table.points.size();
        for (const auto& [rows, why] :
            { std::pair { &kept, QStringLiteral("left out in the window") },
                std::pair { &marked, QStringLiteral("marked excluded in the file") } }) {
            for (const int row : rows->value(int(r))) {
                if (row >= 1 && row <= points)
                    leftOut[int(r)].insert(row, why);
            }
        }
        for (const int row : given) {
            if (row < 1 || row > points) {
                const QString run
                    = runs[r].name.isEmpty() ? QStringLiteral("the file") : runs[r].name;
                throw ReportError(QStringLiteral("--exclude %1: %2 has %3 points")
                                      .arg(row)
                                      .arg(run)
                                      .arg(points)
                                      .toStdString());
            }
            leftOut[int(r)].insert(row, QStringLiteral("left out with --exclude"));
        }
    }
    return leftOut;
}

QString leftOutPointText(const PointTable& table, const LeftOutPoint& point)
{
    const Point& p = table.points.at(point.index);
    const PointDecimals decimals = table.decimalsOf(point.index);
    return QStringLiteral("row %1 (%2 %3, %4)")
        .arg(point.row)
        .arg(formatRecorded(p.volume, decimals.volume), table.volumeUnit.text,
            readingText(table, formatRecorded(p.ph, decimals.ph)));
}

FitOutcome fitRun(const RunReport& run)
{
    return fitCurve(run.analysis, run.fitInputs);
}

QList<RunReport> analyseRuns(const PointsFile& data, const ReportOptions& options,
    const LeftOutByRun& leftOut, const QMap<int, QList<int>>& included)
{
    QList<RunReport> reports;
    for (const Run& run : data.runs) {
        const VolumeUnit& unit = run.table.volumeUnit;
        // The points that break the titration's shape are left out first, but for those taken
        // in; of the others, the rows kept or given as left out.
        const QList<int> takenIn = included.value(int(reports.size()));
        QList<DoubtfulPoint> doubtful = doubtfulPoints(run.table);
        doubtful.removeIf([&takenIn](const DoubtfulPoint& point) {
            return takenIn.contains(rowOfPoint({}, point.index));
        });
        QSet<qsizetype> doubtfulIndexes;
        for (const DoubtfulPoint& point : doubtful)
            doubtfulIndexes.insert(point.index);
        const QMap<int, QString> rows = leftOut.value(int(reports.size()));
        QList<Point> used;
        used.reserve(run.table.points.size());
        QList<LeftOutPoint> left;
        for (qsizetype i = 0; i < run.table.points.size(); ++i) {
            if (doubtfulIndexes.contains(i))
                continue;
            const auto why = rows.constFind(int(i) + 1);
            if (why == rows.cend())
                used.append(run.table.points[i]);
            else
                left.append({ i, int(i) + 1, *why });
        }
        // What the method data above the table names stands in for what was not given.
        const MethodData& method = run.table.method;
        const bool methodSample = !options.sampleMl && method.sampleMl;
        const bool methodTitrant = !options.concentration && method.titrantMolPerL;
        const std::optional<double> sampleMl = methodSample ? method.sampleMl : options.sampleMl;
        std::optional<ConcentrationInput> concentration = options.concentration;
        if (methodTitrant && sampleMl)
            concentration = ConcentrationInput { *method.titrantMolPerL, *sampleMl };
        RunReport report { run.name, run.table, doubtful, analyseRun(run.table, used, sampleMl), {},
            left };
        report.methodSampleUsed = methodSample;
        report.methodTitrantUsed = methodTitrant && concentration;
        report.concentrationInputs = concentration.has_value();
        if (concentration)
            report.concentration = analyteConcentration(report.analysis, *concentration, unit);
        requireFinite(report.analysis, report.concentration);
        report.fitInputs
            = fitInputs(concentration ? std::optional(concentration->titrantMolPerL) : std::nullopt,
                sampleMl, unit);
        report.fit = options.fit ? fitRun(report)
                                 : FitOutcome { std::nullopt, QString::fromLatin1(kNotFitted) };
        reports.append(std::move(report));
    }
    return reports;
}

QString reportText(const QString& file, const RunReport& run)
{
    const Analysis& analysis = run.analysis;
    const PointTable& table = run.table;
    const QString& unit = table.volumeUnit.text;
    QString out = printableFileName(file);
    if (!run.name.isEmpty())
        out += QStringLiteral(": ") + printableFileName(run.name);
    out += u'\n';
    if (potential(table)) {
        // A pH electrode's potential falls as the pH rises.
        out += QStringLiteral("  points: %1, potential (mV) %2\n")
                   .arg(table.points.size())
                   .arg(analysis.direction == Direction::Falling
                           ? QStringLiteral("falling (acid titrated with base)")
                           : QStringLiteral("rising (base titrated with acid)"));
        out += QStringLiteral("  potentiometric titration: the jumps of the potential (mV); no "
                              "half-equivalence pH or pKa\n");
    } else {
        out += QStringLiteral("  points: %1, %2\n")
                   .arg(table.points.size())
                   .arg(analysis.direction == Direction::Rising
                           ? QStringLiteral("rising (acid titrated with base)")
                           : QStringLiteral("falling (base titrated with acid)"));
    }
    if (!table.method.isEmpty())
        out += QStringLiteral("  method data: %1\n").arg(methodDataText(run));
    if (table.rowsWithoutVolume > 0) {
        out += table.rowsWithoutVolume == 1
            ? QStringLiteral("  1 row without a volume\n")
            : QStringLiteral("  %1 rows without a volume\n").arg(table.rowsWithoutVolume);
    }
    for (const SkippedRow& row : table.skipped)
        out += QStringLiteral("  skipped %1\n").arg(row.describe());
    for (const DoubtfulPoint& point : run.doubtful) {
        const Point& p = table.points[point.index];
        out += QStringLiteral("  left out: row %1 (%2 %3, %4): %5\n")
                   .arg(rowOfPoint({}, point.index))
                   .arg(formatRecorded(p.volume, table.decimalsOf(point.index).volume), unit,
                       readingText(table, formatRecorded(p.ph, table.decimalsOf(point.index).ph)),
                       point.why());
    }
    for (const LeftOutPoint& point : run.leftOut)
        out += QStringLiteral("  left out: %1\n").arg(leftOutPointText(table, point));
    if (!analysis.note.isEmpty())
        out += QStringLiteral("  %1\n").arg(analysis.note);
    for (qsizetype k = 0; k < analysis.equivalencePoints.size(); ++k) {
        const MarkText mark = markText(analysis.equivalencePoints[k], table);
        out += QStringLiteral("  equivalence point %1: %2 %3, %4%5\n")
                   .arg(k + 1)
                   .arg(mark.volume, unit, readingText(table, mark.ph),
                       analysis.granOnly ? QStringLiteral(" (Gran's plot alone: no jump)")
                                         : QString());
        if (const QString caution = analysis.cautions.value(k); !caution.isEmpty())
            out += QStringLiteral("  caution: %1\n").arg(caution);
        if (k < analysis.gran.size() && analysis.gran[k]) {
            const GranResult& gran = *analysis.gran[k];
            out += QStringLiteral(
                "  Gran's plot %1: %2, r² %3, %4 points %5 the equivalence point\n")
                       .arg(k + 1)
                       .arg(volumeWithUnit(gran.volume, table.volumeDecimals, table.volumeUnit),
                           formatNumber(gran.r2, kR2Decimals))
                       .arg(gran.points.size())
                       .arg(regionText(gran.region));
            if (!gran.warning.isEmpty())
                out += QStringLiteral("  warning: %1\n").arg(gran.warning);
        }
    }
    if (!analysis.granNote.isEmpty())
        out += QStringLiteral("  %1\n").arg(analysis.granNote);
    for (qsizetype k = 0; k < analysis.halfEquivalence.size(); ++k) {
        const MarkText mark = markText(analysis.halfEquivalence[k], table);
        out += QStringLiteral("  half-equivalence %1: %2 %3, pH %4\n")
                   .arg(k + 1)
                   .arg(mark.volume, unit, mark.ph);
    }
    if (run.concentration)
        out += QStringLiteral("  concentration: %1 mol/L\n")
                   .arg(formatConcentration(*run.concentration));
    for (const QString& line : fitLines(run.fit, table))
        out += QStringLiteral("  %1\n").arg(line);
    return out;
}

QString reportTextError(const QString& file, const QString& error)
{
    return printableFileName(file) + QStringLiteral("\n  error: ") + error + u'\n';
}

QByteArray reportJson(const QString& file, const RunReport& run)
{
    const Analysis& analysis = run.analysis;
    const PointTable& table = run.table;
    const QByteArray reading = readingKey(table);
    // One buffer, appended to in order: a line of a report is a few hundred bytes.
    QByteArray out;
    out.reserve(1024);
    const auto append = [&out](const QString& latin1) { out += latin1.toLatin1(); };
    const auto string = [&out](const QString& text) { appendJsonString(out, text); };
    const auto number = [&out](qsizetype n) { out += QByteArray::number(n); };

    const auto marks = [&](const QList<CurveMark>& list, bool equivalences) {
        out += '[';
        for (qsizetype k = 0; k < list.size(); ++k) {
            if (k > 0)
                out += ", ";
            const MarkText mark = markText(list[k], table);
            out += "{\"volume\": ";
            append(mark.volume);
            out += ", " + reading + ": ";
            append(mark.ph);
            if (equivalences && analysis.granOnly)
                out += ", \"method\": \"gran\"";
            if (equivalences && !analysis.cautions.value(k).isEmpty()) {
                out += ", \"caution\": ";
                string(analysis.cautions.value(k));
            }
            if (equivalences && k < analysis.gran.size() && analysis.gran[k]) {
                const GranResult& gran = *analysis.gran[k];
                out += ", \"gran\": {\"volume\": ";
                append(formatVolume(gran.volume, table.volumeDecimals));
                out += ", \"r2\": ";
                append(formatNumber(gran.r2, kR2Decimals));
                out += ", \"points\": ";
                number(gran.points.size());
                out += ", \"region\": ";
                string(regionText(gran.region));
                if (!gran.warning.isEmpty()) {
                    out += ", \"warning\": ";
                    string(gran.warning);
                }
                out += '}';
            }
            out += '}';
        }
        out += ']';
    };
    // A point of the table: its row, its cells as recorded and why it is named.
    const auto point = [&](int row, qsizetype index, const QString& why) {
        const PointDecimals decimals = table.decimalsOf(index);
        const Point& p = table.points.at(index);
        out += "{\"row\": ";
        number(row);
        out += ", \"volume\": ";
        append(formatRecorded(p.volume, decimals.volume));
        out += ", " + reading + ": ";
        append(formatRecorded(p.ph, decimals.ph));
        out += ", \"why\": ";
        string(why);
        out += '}';
    };

    out += "{\"file\": ";
    string(unicodeFileName(file));
    if (!run.name.isEmpty()) {
        out += ", \"run\": ";
        string(run.name);
    }
    out += ", \"points\": ";
    number(table.points.size());
    out += ", \"skipped_rows\": [";
    for (qsizetype i = 0; i < table.skipped.size(); ++i) {
        if (i > 0)
            out += ", ";
        number(table.skipped[i].row);
    }
    out += "], \"rows_without_volume\": ";
    number(table.rowsWithoutVolume);
    out += ", \"left_out\": [";
    for (qsizetype i = 0; i < run.leftOut.size(); ++i) {
        if (i > 0)
            out += ", ";
        point(run.leftOut[i].row, run.leftOut[i].index, run.leftOut[i].reason);
    }
    out += "], \"direction\": ";
    string(directionText(analysis.direction));
    if (potential(table))
        out += ", \"signal\": \"mV\"";
    out += ", \"volume_unit\": ";
    string(table.volumeUnit.text);
    if (!table.method.isEmpty()) {
        out += ", \"method_data\": {";
        if (table.method.sampleMl) {
            out += "\"sample_mL\": ";
            append(methodValue(*table.method.sampleMl));
        }
        if (table.method.titrantMolPerL) {
            if (table.method.sampleMl)
                out += ", ";
            out += "\"titrant_mol_per_L\": ";
            append(methodValue(*table.method.titrantMolPerL));
        }
        out += ", \"used\": [";
        bool first = true;
        for (const auto& [key, isUsed] : { std::pair { "\"sample_mL\"", run.methodSampleUsed },
                 std::pair { "\"titrant_mol_per_L\"", run.methodTitrantUsed } }) {
            if (!isUsed)
                continue;
            if (!first)
                out += ", ";
            out += key;
            first = false;
        }
        out += "]}";
    }
    out += ", \"doubtful\": [";
    for (qsizetype i = 0; i < run.doubtful.size(); ++i) {
        if (i > 0)
            out += ", ";
        const DoubtfulPoint& doubtful = run.doubtful[i];
        point(rowOfPoint({}, doubtful.index), doubtful.index, doubtful.why());
    }
    out += "], \"equivalence_points\": ";
    marks(analysis.equivalencePoints, true);
    out += ", \"half_equivalence\": ";
    marks(analysis.halfEquivalence, false);
    if (run.concentration) {
        out += ", \"concentration\": ";
        append(formatConcentration(*run.concentration));
    }
    if (!analysis.note.isEmpty()) {
        out += ", \"note\": ";
        string(analysis.note);
    }
    if (!analysis.granNote.isEmpty()) {
        out += ", \"gran_note\": ";
        string(analysis.granNote);
    }
    if (run.fit.fit) {
        out += ", \"fit\": ";
        out += fitJson(run.fit, table);
    } else {
        out += ", \"fit_note\": ";
        string(run.fit.refusal);
    }
    out += '}';
    return out;
}

QByteArray reportJsonError(const QString& file, const QString& error)
{
    return jsonFile(file) + ", \"error\": " + jsonString(error) + '}';
}

QByteArray pointsCsv(
    const PointTable& table, const QList<int>& rows, const QList<int>& excludedRows)
{
    const QSet<int> excluded(excludedRows.cbegin(), excludedRows.cend());
    QList<bool> left;
    left.reserve(table.points.size());
    for (qsizetype i = 0; i < table.points.size(); ++i)
        left.append(excluded.contains(rowOfPoint(rows, i)));
    const bool withExcluded = left.contains(true);

    QByteArray out
        = "volume_" + table.volumeUnit.text.toUtf8() + (potential(table) ? ",mV" : ",pH");
    out += withExcluded ? ",excluded\n" : "\n";
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const Point& p = table.points.at(i);
        const PointDecimals decimals = table.decimalsOf(i);
        out += formatRecorded(p.volume, decimals.volume).toLatin1() + ','
            + formatRecorded(p.ph, decimals.ph).toLatin1();
        if (withExcluded)
            out += left.at(i) ? ",yes" : ",";
        out += '\n';
    }
    return out;
}
