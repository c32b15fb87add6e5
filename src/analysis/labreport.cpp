// SPDX-License-Identifier: MIT
#include "labreport.h"

#include "fitreport.h"

#include "inputvalues.h"
#include "pka.h"
#include "pointexclusion.h"
#include "precision.h"
#include "report.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

namespace {

// Writes one titration's report as plain text, ready to be laid out. buildLabReport composes the
// title and details, gathers the lines of each section from resultLines and leftOutLines, and then
// lists every recorded point in the table. Nothing is computed anew from the curve: equivalence
// points, Gran volumes and notes come from the source's analysis, and only the concentration is
// derived here from it and the inputs. The section of left-out points and the table both look
// exclusions up by row number, so they agree on which points are out.
constexpr int kR2Decimals = 4;

// A number as the user typed it: 0.1, 25, 1.5.
QString shortest(double value)
{
    // The fewest digits that read back as the same double, in the C locale, so the decimal
    // separator is "." whatever the user's system.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// A table's cell with the decimals the data carries, or as short as it reads back.
QString cell(double value, int decimals)
{
    // A negative count of decimals means there is no fixed number of them to write.
    return decimals >= 0 ? formatNumber(value, decimals) : shortest(value);
}

// "25.00 mL, pH 8.72", "12.50 mL, pKa 4.75", or "25.33 mL, -93.4 mV" for a potential.
QString markText(const CurveMark& mark, const PointTable& table, const QString& phName)
{
    const QString volume = volumeWithUnit(mark.volume, table.volumeDecimals, table.volumeUnit);
    const QString reading = formatPh(mark.ph, table.phDecimals);
    if (table.signal == Signal::Potential)
        return QStringLiteral("%1, %2").arg(volume, readingText(table.signal, reading));
    return QStringLiteral("%1, %2 %3").arg(volume, phName, reading);
}

QString concentrationLine(const LabReportSource& source)
{
    const std::optional<ConcentrationInput> input = concentrationInput(source.inputs);
    if (!input)
        return QStringLiteral("Analyte concentration: not determined: ")
            + QString::fromUtf16(kEnterConcentrationInputs);
    // The inputs are printed beside the result so that it can be checked by hand: "titrant 0.1
    // mol/L, sample 25 mL, ratio 1", where 1 also stands for a ratio not given.
    const QString inputs = QStringLiteral("titrant %1 mol/L, sample %2 mL, ratio %3")
                               .arg(shortest(input->titrantMolPerL), shortest(input->sampleMl),
                                   shortest(input->ratio));
    const std::optional<double> molPerL
        = analyteConcentration(source.analysis, *input, source.table.volumeUnit);
    // Complete inputs may still give no concentration; the line then shows them, unlike the one
    // above that asks for them.
    return molPerL ? QStringLiteral("Analyte concentration: %1 mol/L (%2)")
                         .arg(formatConcentration(*molPerL), inputs)
                   : QStringLiteral("Analyte concentration: not determined (%1)").arg(inputs);
}

QStringList resultLines(const LabReportSource& source)
{
    const Analysis& analysis = source.analysis;
    const PointTable& table = source.table;
    QStringList lines;
    if (analysis.equivalencePoints.isEmpty())
        lines.append(analysis.note.isEmpty() ? QStringLiteral("No equivalence point found.")
                                             : analysis.note);
    for (qsizetype k = 0; k < analysis.equivalencePoints.size(); ++k) {
        QString line
            = QStringLiteral("Equivalence point %1: %2")
                  .arg(k + 1)
                  .arg(markText(analysis.equivalencePoints[k], table, QStringLiteral("pH")));
        const std::optional<GranResult>& gran
            = k < analysis.gran.size() ? analysis.gran[k] : std::nullopt;
        if (gran)
            line += QStringLiteral("; Gran's plot: %1 (r² %2)")
                        .arg(volumeWithUnit(gran->volume, table.volumeDecimals, table.volumeUnit),
                            formatNumber(gran->r2, kR2Decimals));
        lines.append(line);
        if (const QString caution = analysis.cautions.value(k); !caution.isEmpty())
            lines.append(QStringLiteral("Caution: ") + caution);
        if (gran && !gran->warning.isEmpty())
            lines.append(gran->warning);
    }
    if (!analysis.granNote.isEmpty())
        lines.append(analysis.granNote);
    for (qsizetype k = 0; k < analysis.halfEquivalence.size(); ++k) {
        const QString name
            = halfEquivalenceIsPka(analysis, k) ? QStringLiteral("pKa") : QStringLiteral("pH");
        lines.append(QStringLiteral("Half-equivalence point %1: %2")
                         .arg(k + 1)
                         .arg(markText(analysis.halfEquivalence[k], table, name)));
    }
    lines.append(concentrationLine(source));
    // "Fit: Veq …", "Fit assumes …": the fit's lines as sentences.
    for (QString line : fitLines(source.fit, table)) {
        line[0] = line[0].toUpper();
        lines.append(line);
    }
    return lines;
}

QStringList leftOutLines(const LabReportSource& source)
{
    const PointTable& table = source.table;
    QStringList lines;
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const int row = rowOfPoint(source.rows, i);
        const auto reason = source.excluded.constFind(row);
        if (reason == source.excluded.cend())
            continue;
        const Point& point = table.points[i];
        lines.append(
            QStringLiteral("row %1 (%2, %3): %4")
                .arg(row)
                .arg(cell(point.volume, table.volumeDecimals) + u' ' + table.volumeUnit.text,
                    readingText(table.signal, cell(point.ph, table.phDecimals)), *reason));
    }
    if (table.rowsWithoutVolume == 1)
        lines.append(QStringLiteral("1 row without a volume"));
    else if (table.rowsWithoutVolume > 1)
        lines.append(QStringLiteral("%1 rows without a volume").arg(table.rowsWithoutVolume));
    for (const SkippedRow& row : table.skipped)
        lines.append(row.describe());
    return lines;
}

} // namespace

QString nameWithFolders(const QString& path, int folders)
{
    QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.size() > folders + 1)
        parts = parts.mid(parts.size() - folders - 1);
    return parts.join(u'/');
}

LabReport buildLabReport(const LabReportSource& source)
{
    const std::optional<ConcentrationInput> input = concentrationInput(source.inputs);
    requireFinite(source.analysis,
        input ? analyteConcentration(source.analysis, *input, source.table.volumeUnit)
              : std::nullopt);
    LabReport report;
    const QString sample = source.inputs.sampleName.trimmed();
    report.title = !sample.isEmpty() ? sample
        : !source.filePath.isEmpty() ? nameWithFolders(source.filePath)
        : !source.fileName.isEmpty() ? source.fileName
                                     : QStringLiteral("Titration");
    if (!source.runName.isEmpty())
        report.title += QStringLiteral(" — ") + source.runName;

    const QString minutes = QStringLiteral("yyyy-MM-dd HH:mm");
    if (source.measured.isValid())
        report.details.append(QStringLiteral("Measured: ") + source.measured.toString(minutes));
    report.details.append(QStringLiteral("Report made: ") + source.made.toString(minutes));
    report.details.append(QStringLiteral("Operator: ") + source.inputs.operatorName.trimmed());
    if (!source.fileName.isEmpty())
        report.details.append(QStringLiteral("File: ") + source.fileName);

    const QString notes = source.inputs.notes.trimmed();
    const QList<LabReportSection> sections = {
        { QStringLiteral("Notes"), notes.isEmpty() ? QStringList() : notes.split(u'\n') },
        { QStringLiteral("Results"), resultLines(source) },
        { QStringLiteral("Points left out"), leftOutLines(source) },
    };
    std::copy_if(sections.cbegin(), sections.cend(), std::back_inserter(report.sections),
        [](const LabReportSection& section) { return !section.lines.isEmpty(); });

    const PointTable& table = source.table;
    report.tableHeader
        = { QStringLiteral("Row"), QStringLiteral("Volume (%1)").arg(table.volumeUnit.text),
              readingTitle(table.signal), QString() };
    for (qsizetype i = 0; i < table.points.size(); ++i) {
        const int row = rowOfPoint(source.rows, i);
        const Point& point = table.points[i];
        report.table.append({ QString::number(row), cell(point.volume, table.volumeDecimals),
            cell(point.ph, table.phDecimals),
            source.excluded.contains(row) ? QStringLiteral("excluded") : QString() });
    }
    return report;
}
