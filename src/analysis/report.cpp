// SPDX-License-Identifier: MIT
#include "report.h"

#include <QLocale>

namespace {

// Volumes and pH in JSON: rounded to two decimals like the window shows them, with at least one
// decimal ("25.0", "8.72").
QByteArray jsonNumber(double value)
{
    QByteArray text = formatNumber(value).toLatin1();
    while (text.endsWith('0') && text.at(text.size() - 2) != '.')
        text.chop(1);
    return text;
}

QByteArray jsonString(const QString& text)
{
    QByteArray out = "\"";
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
    return out + '"';
}

QByteArray jsonMarks(const QList<CurveMark>& marks)
{
    QByteArray out = "[";
    for (const CurveMark& mark : marks) {
        if (out.size() > 1)
            out += ", ";
        out += "{\"volume\": " + jsonNumber(mark.volume) + ", \"ph\": " + jsonNumber(mark.ph) + '}';
    }
    return out + ']';
}

QString directionText(Direction direction)
{
    return direction == Direction::Rising ? QStringLiteral("rising") : QStringLiteral("falling");
}

} // namespace

QString formatNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero is shown as zero, never as "-0.00".
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1);
    return text;
}

QString reportText(const QString& file, const PointsFile& data, const Analysis& analysis)
{
    QString out = file + u'\n';
    out += QStringLiteral("  points: %1, %2\n")
               .arg(analysis.recorded.size())
               .arg(analysis.direction == Direction::Rising
                       ? QStringLiteral("rising (acid titrated with base)")
                       : QStringLiteral("falling (base titrated with acid)"));
    for (const SkippedRow& row : data.runs.front().table.skipped)
        out += QStringLiteral("  skipped %1\n").arg(row.describe());
    if (!analysis.note.isEmpty())
        out += QStringLiteral("  %1\n").arg(analysis.note);
    for (qsizetype k = 0; k < analysis.equivalencePoints.size(); ++k) {
        const CurveMark& mark = analysis.equivalencePoints[k];
        out += QStringLiteral("  equivalence point %1: %2 mL, pH %3\n")
                   .arg(k + 1)
                   .arg(formatNumber(mark.volume), formatNumber(mark.ph));
    }
    for (qsizetype k = 0; k < analysis.halfEquivalence.size(); ++k) {
        const CurveMark& mark = analysis.halfEquivalence[k];
        out += QStringLiteral("  half-equivalence %1: %2 mL, pH %3\n")
                   .arg(k + 1)
                   .arg(formatNumber(mark.volume), formatNumber(mark.ph));
    }
    return out;
}

QString reportTextError(const QString& file, const QString& error)
{
    return file + QStringLiteral("\n  error: ") + error + u'\n';
}

QByteArray reportJson(const QString& file, const PointsFile& data, const Analysis& analysis)
{
    QByteArray skipped = "[";
    for (const SkippedRow& row : data.runs.front().table.skipped) {
        if (skipped.size() > 1)
            skipped += ", ";
        skipped += QByteArray::number(row.row);
    }
    skipped += ']';

    QByteArray out = "{\"file\": " + jsonString(file);
    out += ", \"points\": " + QByteArray::number(analysis.recorded.size());
    out += ", \"skipped_rows\": " + skipped;
    out += ", \"direction\": " + jsonString(directionText(analysis.direction));
    out += ", \"equivalence_points\": " + jsonMarks(analysis.equivalencePoints);
    out += ", \"half_equivalence\": " + jsonMarks(analysis.halfEquivalence);
    if (!analysis.note.isEmpty())
        out += ", \"note\": " + jsonString(analysis.note);
    return out + '}';
}

QByteArray reportJsonError(const QString& file, const QString& error)
{
    return "{\"file\": " + jsonString(file) + ", \"error\": " + jsonString(error) + '}';
}

QByteArray pointsCsv(const QList<Point>& points)
{
    QByteArray out = "volume_mL,pH\n";
    for (const Point& p : points) {
        out += QByteArray::number(p.volume, 'g', QLocale::FloatingPointShortest) + ','
            + QByteArray::number(p.ph, 'g', QLocale::FloatingPointShortest) + '\n';
    }
    return out;
}
