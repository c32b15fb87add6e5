// SPDX-License-Identifier: MIT
#include "points.h"

#include "number.h"
#include "phrange.h"

#include <optional>

double phLike(Signal signal, double reading)
{
    return signal == Signal::Potential ? -reading / kNernstMvPerPh : reading;
}

double readingOfPhLike(Signal signal, double value)
{
    return signal == Signal::Potential ? -value * kNernstMvPerPh : value;
}

QString readingTitle(Signal signal)
{
    return signal == Signal::Potential ? QStringLiteral("Potential (mV)") : QStringLiteral("pH");
}

QString derivativeTitle(Signal signal, const VolumeUnit& unit)
{
    return signal == Signal::Potential ? QStringLiteral("dE/dV (mV/%1)").arg(unit.text)
                                       : QStringLiteral("dpH/dV");
}

QString readingText(Signal signal, const QString& value)
{
    return signal == Signal::Potential ? value + QStringLiteral(" mV")
                                       : QStringLiteral("pH ") + value;
}

// Turns pairs of typed cells into titration points, and the rows that give none into readable
// reasons. pointsFromRows parses both cells of a row; two numbers go to addRecorded, which appends
// to points and decimals together so that one index serves both lists. Other rows, unless wholly
// blank, end in skipped with text from cellProblem. Cell text quoted there is trimmed and cut by
// quotedCell before withoutControls replaces its control characters.
QString withoutControls(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Covers the controls below the space, DEL and U+0080 to U+009F, tabs and line breaks
        // included.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// A long cell is cut without splitting a surrogate pair.
QString quotedCell(QStringView cell, qsizetype longest)
{
    const QStringView trimmed = trimCell(cell);
    qsizetype length = trimmed.size();
    const bool cut = length > longest;
    if (cut) {
        length = longest;
        if (length > 0 && trimmed[length - 1].isHighSurrogate())
            --length;
    }
    QString text = withoutControls(trimmed.first(length));
    if (cut)
        text += u'…';
    return u'\'' + text + u'\'';
}

namespace {

// What is wrong with one cell, or nothing when it is a number.
QString cellProblem(const QString& name, QStringView cell, bool isNumber)
{
    if (isNumber)
        return {};
    const QStringView trimmed = trimCell(cell);
    if (trimmed.isEmpty())
        return name + QStringLiteral(" is empty");
    return name + u' ' + quotedCell(trimmed) + QStringLiteral(" is not a number");
}

} // namespace

QString SkippedRow::describe() const
{
    return QStringLiteral("row ") + QString::number(row) + QStringLiteral(": ") + reason;
}

void PointTable::addRecorded(const CellNumber& volume, const CellNumber& ph)
{
    // Clamps before narrowing, as a qint8 ends at 127: a cell with 300 decimals is kept as 100,
    // while the table's maxima below take the full 300.
    const auto kept = [](int decimals) { return qint8(qMin(decimals, kMaxPointDecimals)); };
    points.append(Point { volume.value, ph.value });
    decimals.append(PointDecimals { kept(volume.decimals), kept(ph.decimals) });
    volumeDecimals = qMax(volumeDecimals, volume.decimals);
    phDecimals = qMax(phDecimals, ph.decimals);
}

PointDecimals PointTable::decimalsOf(qsizetype index) const
{
    return index < decimals.size() ? decimals.at(index) : PointDecimals {};
}

PointTable pointsFromRows(const QList<CellRow>& rows, const QString& reading)
{
    PointTable table;
    for (const CellRow& r : rows) {
        const std::optional<CellNumber> volume = parseCellNumber(r.volume);
        const std::optional<CellNumber> ph = parseCellNumber(r.ph);
        // The table's pH column takes what the logger showed; a number that cannot be a pH
        // reading (a temperature, a potential, a cut-off reading) is no point of the curve.
        if (volume && ph && (ph->value < kLowestPh || ph->value > kHighestPh)) {
            table.skipped.append(SkippedRow { r.row,
                QStringLiteral("pH %1 is not a pH reading (outside -2 to 16)")
                    .arg(quotedCell(trimCell(r.ph))) });
            continue;
        }
        if (volume && ph) {
            table.addRecorded(*volume, *ph);
            continue;
        }
        if (trimCell(r.volume).isEmpty() && trimCell(r.ph).isEmpty())
            continue;
        const QString volumeProblem = cellProblem(QStringLiteral("volume"), r.volume, bool(volume));
        const QString phProblem = cellProblem(reading, r.ph, bool(ph));
        QString reason = volumeProblem;
        if (!reason.isEmpty() && !phProblem.isEmpty())
            reason += QStringLiteral(" and ");
        reason += phProblem;
        table.skipped.append(SkippedRow { r.row, reason });
    }
    return table;
}
