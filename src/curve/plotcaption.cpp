// SPDX-License-Identifier: MIT
#include "plotcaption.h"

#include "curvedisplay.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// "Equivalence point: …" for one mark, "Equivalence point 1: …", "… 2: …" for several.
void appendMarks(
    QStringList& lines, const QString& name, const QList<CurveMark>& marks, const PointTable& table)
{
    for (qsizetype k = 0; k < marks.size(); ++k) {
        const QString label = marks.size() == 1 ? name : name + u' ' + QString::number(k + 1);
        lines.append(label + QStringLiteral(": ")
            + markText(marks.at(k), table.volumeDecimals, table.phDecimals, table.volumeUnit));
    }
}

QString rowsText(const QList<int>& rows)
{
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row));
    return (rows.size() == 1 ? QStringLiteral("row ") : QStringLiteral("rows "))
        + numbers.join(QStringLiteral(", "));
}

constexpr Qt::TextFlag kWrap = Qt::TextWordWrap;

} // namespace

QStringList plotCaption(const QString& fileName, const QString& runName, const PointTable& table,
    const Analysis& analysis, std::optional<double> concentration, const QList<int>& excludedRows)
{
    QStringList names;
    for (const QString& name : { fileName, runName }) {
        if (!name.isEmpty())
            names.append(withoutControls(name));
    }
    const QString title = names.join(QStringLiteral(", "));
    QStringList lines { title };
    if (analysis.equivalencePoints.isEmpty() && !analysis.note.isEmpty())
        lines.append(analysis.note);
    appendMarks(lines, QStringLiteral("Equivalence point"), analysis.equivalencePoints, table);
    appendMarks(lines, QStringLiteral("Half-equivalence point"), analysis.halfEquivalence, table);
    if (concentration)
        lines.append(concentrationText(concentration));
    if (!excludedRows.isEmpty())
        lines.append(QStringLiteral("Left out of the analysis: ") + rowsText(excludedRows));
    return lines;
}

QImage withCaption(const QImage& picture, const QStringList& lines, const QFont& font)
{
    if (lines.isEmpty())
        return picture;
    // Measured as the picture's resolution draws the font.
    const QFontMetrics metrics(font, &picture);
    const int margin = metrics.height() / 2;
    const int width = std::max(picture.width() - 2 * margin, 1);
    QList<QRect> boxes;
    int height = margin;
    for (const QString& line : lines) {
        const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20), kWrap, line);
        boxes.append(QRect(margin, picture.height() + height, width, box.height()));
        height += box.height();
    }
    height += margin;

    QImage out(picture.width(), picture.height() + height, QImage::Format_RGB32);
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(boxes.at(i), kWrap, lines.at(i));
    return out;
}
