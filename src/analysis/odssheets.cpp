// SPDX-License-Identifier: MIT
#include "odssheets.h"

#include "number.h"
#include "pointsfile.h"
#include "sheetxml.h"
#include "spreadsheetarchive.h"

#include <cmath>

// An .ods file is a zip whose "mimetype" entry names the spreadsheet type and whose content.xml
// holds every table. Rows and cells may stand for several (number-rows-repeated,
// number-columns-repeated): LibreOffice writes the empty rest of a sheet as one row repeated to
// its last row, so repeats are only ever counted, and a row is written once per repeat only when
// it holds something.

namespace {

const QString kContent = QStringLiteral("content.xml");
constexpr qint64 kMaxColumns = 256;
// More rows than a spreadsheet program's sheet holds: a sheet whose repeated rows hold something
// beyond this is refused. Repeats are clamped to it, so that counting them cannot overflow.
constexpr qint64 kMaxRows = 1 << 20;

struct Cell
{
    qint64 column = 0;
    qint64 repeat = 1;
    bool number = false;
    double value = 0;
    int decimals = -1;
    QString text;
};

qint64 repeatOf(const QXmlStreamAttributes& a, QStringView name)
{
    bool ok = false;
    const qint64 n = attribute(a, name).toLongLong(&ok);
    return ok && n > 0 ? qMin(n, kMaxRows + 1) : 1;
}

// The cell's paragraphs, a line each; its comments (annotations) are not its text.
QString cellText(QXmlStreamReader& xml)
{
    QStringList paragraphs;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"p")
            paragraphs.append(elementText(xml));
        else
            xml.skipCurrentElement();
    }
    return paragraphs.join(u'\n');
}

// The decimals that the cell shows its value with, when its text is that value rounded.
int shownDecimals(double value, const QString& text)
{
    const std::optional<CellNumber> shown = parseCellNumber(QStringView(text));
    if (!shown)
        return -1;
    const double step = std::pow(10.0, -shown->decimals);
    return std::fabs(shown->value - value) <= step / 2 * (1 + 1e-9) ? shown->decimals : -1;
}

Cell readCell(QXmlStreamReader& xml, qint64 column)
{
    const QXmlStreamAttributes a = xml.attributes();
    Cell cell;
    cell.column = column;
    cell.repeat = repeatOf(a, u"number-columns-repeated");
    const QStringView type = attribute(a, u"value-type");
    const QString text = cellText(xml);
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        bool ok = false;
        cell.value = attribute(a, u"value").toDouble(&ok);
        if (ok && std::isfinite(cell.value)) {
            cell.number = true;
            cell.decimals = type == u"float" ? shownDecimals(cell.value, text) : -1;
            return cell;
        }
    }
    if (type == u"date")
        cell.text = attribute(a, u"date-value").toString().replace(u'T', u' ');
    else if (type == u"time")
        cell.text = attribute(a, u"time-value").toString();
    if (cell.text.isEmpty())
        cell.text = text;
    return cell;
}

} // namespace

bool isOds(SpreadsheetArchive& archive)
{
    return archive.contains(QStringLiteral("mimetype"))
        && archive.read(QStringLiteral("mimetype")).trimmed()
        == "application/vnd.oasis.opendocument.spreadsheet";
}

QList<SheetGrid> odsSheets(SpreadsheetArchive& archive)
{
    QList<SheetGrid> sheets;
    QXmlStreamReader xml(archive.read(kContent));
    int tables = 0; // depth of tables: a table inside a cell is part of that cell
    qint64 row = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"table")
            --tables;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"table") {
            if (tables++ == 0) {
                sheets.append(SheetGrid(attribute(xml.attributes(), u"name").toString()));
                row = 0;
            }
            continue;
        }
        if (xml.name() != u"table-row" || tables != 1)
            continue;
        const qint64 rows = repeatOf(xml.attributes(), u"number-rows-repeated");
        QList<Cell> cells;
        qint64 column = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell") {
                xml.skipCurrentElement();
                continue;
            }
            const Cell cell = readCell(xml, column);
            column = qMin(column + cell.repeat, kMaxColumns);
            if (cell.number || !cell.text.trimmed().isEmpty())
                cells.append(cell);
        }
        if (!cells.isEmpty() && row + rows > kMaxRows) {
            throw PointsFileError(
                QStringLiteral("The spreadsheet's sheet '%1' has more than %2 rows")
                    .arg(withoutControls(sheets.last().name()))
                    .arg(kMaxRows));
        }
        if (!cells.isEmpty()) {
            SheetGrid& grid = sheets.last();
            for (qint64 r = row; r < row + rows; ++r) {
                for (const Cell& cell : std::as_const(cells)) {
                    for (qint64 c = cell.column; c < qMin(cell.column + cell.repeat, kMaxColumns);
                         ++c) {
                        if (cell.number)
                            grid.addNumber(r, c, cell.value, cell.decimals);
                        else
                            grid.addText(r, c, cell.text);
                    }
                }
            }
        }
        row = qMin(row + rows, kMaxRows + 1);
    }
    checkXml(xml, kContent);
    return sheets;
}
