// SPDX-License-Identifier: MIT
#include "xlsxsheets.h"

#include "pointsfile.h"
#include "sheetxml.h"
#include "spreadsheetarchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

#include <cmath>
#include <optional>

// An .xlsx file is a zip of XML parts: _rels/.rels names the workbook, the workbook lists its
// sheets in order with the relationship of each, its own relationships name each sheet's part,
// the shared strings and the styles. Elements are matched by their local names, so that the
// transitional and the strict namespaces read alike.

namespace {

const QString kRoot = QStringLiteral("_rels/.rels");

// How a cell style shows a number: as a date or time, or with so many decimals (-1: as it is).
struct NumberStyle
{
    bool date = false;
    int decimals = -1;
};

// The first section of a number format without its literal parts: quoted text, escaped
// characters, [colours and conditions], and the characters after "_" and "*".
QString formatPattern(QStringView code)
{
    QString pattern;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            // [h], [m] and [s] are elapsed times, which are dates here too
            if (c == u']')
                bracket = false;
            else if (QStringLiteral("hHmMsS").contains(c))
                pattern += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u';') {
            break;
        } else {
            pattern += c;
        }
    }
    return pattern;
}

NumberStyle styleOfFormat(QStringView code)
{
    if (code.compare(u"General", Qt::CaseInsensitive) == 0)
        return {};
    const QString pattern = formatPattern(code);
    for (const QChar c : pattern) {
        if (QStringLiteral("dDmMyYhHsS").contains(c))
            return { true, -1 };
    }
    if (pattern.contains(u'E', Qt::CaseInsensitive) || pattern.contains(u'%'))
        return {};
    const qsizetype point = pattern.indexOf(u'.');
    if (point < 0)
        return { false, 0 };
    int decimals = 0;
    for (qsizetype i = point + 1; i < pattern.size(); ++i) {
        if (pattern[i] == u'0' || pattern[i] == u'#' || pattern[i] == u'?')
            ++decimals;
    }
    return { false, decimals };
}

// The built-in number formats that a file refers to by number alone.
NumberStyle styleOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58))
        return { true, -1 };
    switch (id) {
    case 1:
    case 3:
    case 37:
    case 38:
        return { false, 0 };
    case 2:
    case 4:
    case 39:
    case 40:
        return { false, 2 };
    default:
        return {};
    }
}

QByteArray readPart(SpreadsheetArchive& archive, const QString& part)
{
    return archive.read(part);
}

// A relationship's target as a part name: relative to the folder of the part that refers to it,
// or from the root when it starts with "/". The name is only looked up in the archive.
QString partName(const QString& from, const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = from.lastIndexOf(u'/');
    return QDir::cleanPath(slash < 0 ? target : from.left(slash + 1) + target);
}

// The relationships file of a part: "xl/workbook.xml" has "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1)
        + QStringLiteral(".rels");
}

// Walks every element of a part, calling f on each start element.
template <typename F> void forEachStart(QXmlStreamReader& xml, const QString& part, F f)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            f();
    }
    checkXml(xml, part);
}

struct Relationship
{
    QString type; // the last word of its type: "officeDocument", "worksheet", "sharedStrings"
    QString target; // as a part name
};

QHash<QString, Relationship> relationships(SpreadsheetArchive& archive, const QString& part)
{
    const QString file = part.isEmpty() ? kRoot : relationshipsOf(part);
    QHash<QString, Relationship> found;
    if (!archive.contains(file))
        return found;
    QXmlStreamReader xml(readPart(archive, file));
    forEachStart(xml, file, [&] {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() != u"Relationship" || attribute(a, u"TargetMode") == u"External")
            return;
        const QString type = attribute(a, u"Type").toString();
        found.insert(attribute(a, u"Id").toString(),
            Relationship { type.mid(type.lastIndexOf(u'/') + 1),
                partName(part, attribute(a, u"Target").toString()) });
    });
    return found;
}

std::optional<QString> targetOfType(const QHash<QString, Relationship>& relations, QStringView type)
{
    for (const Relationship& r : relations) {
        if (r.type == type)
            return r.target;
    }
    return std::nullopt;
}

QStringList sharedStrings(SpreadsheetArchive& archive, const std::optional<QString>& part)
{
    QStringList strings;
    if (!part || !archive.contains(*part))
        return strings;
    QXmlStreamReader xml(readPart(archive, *part));
    QString text;
    int phonetic = 0; // inside <rPh>: a reading aid, not the string
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"si")
                text.clear();
            else if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += elementText(xml);
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"si")
                strings.append(text);
            else if (xml.name() == u"rPh")
                --phonetic;
            break;
        default:
            break;
        }
    }
    checkXml(xml, *part);
    return strings;
}

QList<NumberStyle> cellStyles(SpreadsheetArchive& archive, const std::optional<QString>& part)
{
    QList<NumberStyle> styles;
    if (!part || !archive.contains(*part))
        return styles;
    QXmlStreamReader xml(readPart(archive, *part));
    QHash<int, QString> formats;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt") {
            formats.insert(
                attribute(a, u"numFmtId").toInt(), attribute(a, u"formatCode").toString());
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (xml.name() == u"xf" && inCellXfs) {
            const int id = attribute(a, u"numFmtId").toInt();
            styles.append(
                formats.contains(id) ? styleOfFormat(formats.value(id)) : styleOfBuiltIn(id));
        }
    }
    checkXml(xml, *part);
    return styles;
}

// "B12" as column 1, row 11; none for a reference that is not one.
std::optional<std::pair<qint64, qint64>> cellReference(QStringView ref)
{
    qint64 column = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128 && i < 4)
        column = column * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const qint64 row = ref.mid(i).toLongLong(&ok);
    if (i == 0 || !ok || row < 1)
        return std::nullopt;
    return std::pair { row - 1, column - 1 };
}

QString dateText(double serial, bool from1904)
{
    const QDateTime base(from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const qint64 ms = std::llround(serial * 86'400'000.0);
    const QDateTime when = base.addMSecs(ms);
    if (serial >= 0 && serial < 1)
        return when.toString(QStringLiteral("HH:mm:ss"));
    if (ms % 86'400'000 == 0)
        return when.toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Workbook
{
    struct Sheet
    {
        QString name;
        QString part;
    };
    QList<Sheet> sheets;
    bool from1904 = false;
    QStringList strings;
    QList<NumberStyle> styles;
};

SheetGrid readSheet(SpreadsheetArchive& archive, const Workbook& book, const Workbook::Sheet& sheet)
{
    SheetGrid grid(sheet.name);
    QXmlStreamReader xml(readPart(archive, sheet.part));
    qint64 row = -1;
    qint64 column = -1;
    forEachStart(xml, sheet.part, [&] {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"row") {
            bool ok = false;
            const qint64 r = attribute(a, u"r").toLongLong(&ok);
            row = ok && r >= 1 ? r - 1 : row + 1;
            column = -1;
            return;
        }
        if (xml.name() != u"c")
            return;
        if (const auto ref = cellReference(attribute(a, u"r"))) {
            row = ref->first;
            column = ref->second;
        } else {
            row = qMax<qint64>(row, 0);
            ++column;
        }
        const QString type = attribute(a, u"t").toString();
        const NumberStyle style = book.styles.value(attribute(a, u"s").toInt());
        QString value;
        QString inlineText;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.name() == u"is")
                inlineText = elementText(xml);
            else
                xml.skipCurrentElement();
        }
        if (type.isEmpty() || type == u"n") {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                return;
            if (style.date)
                grid.addText(row, column, dateText(number, book.from1904));
            else
                grid.addNumber(row, column, number, style.decimals);
        } else if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            if (!ok || index < 0 || index >= book.strings.size())
                throw PointsFileError(QStringLiteral("The spreadsheet cannot be read: a cell of "
                                                     "sheet '%1' names a text that is not there")
                                          .arg(withoutControls(sheet.name)));
            grid.addText(row, column, book.strings[index]);
        } else if (type == u"inlineStr") {
            grid.addText(row, column, inlineText);
        } else if (type == u"b") {
            grid.addText(row, column,
                value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else { // "str" (a formula's text), "e" (an error such as #DIV/0!), "d" (ISO 8601 date)
            grid.addText(row, column, value);
        }
    });
    return grid;
}

} // namespace

bool isXlsx(const SpreadsheetArchive& archive)
{
    return archive.contains(QStringLiteral("[Content_Types].xml")) && archive.contains(kRoot);
}

QList<SheetGrid> xlsxSheets(SpreadsheetArchive& archive)
{
    const std::optional<QString> workbookPart
        = targetOfType(relationships(archive, QString()), u"officeDocument");
    if (!workbookPart || !archive.contains(*workbookPart))
        throw PointsFileError(QStringLiteral(
            "The spreadsheet cannot be read: it has no workbook (is it an Excel file?)"));
    const QHash<QString, Relationship> relations = relationships(archive, *workbookPart);

    Workbook book;
    QXmlStreamReader xml(readPart(archive, *workbookPart));
    forEachStart(xml, *workbookPart, [&] {
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView v = attribute(a, u"date1904");
            book.from1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            // r:id in the transitional namespace, or the strict one: any attribute named id
            for (const QXmlStreamAttribute& idAttribute : a) {
                if (idAttribute.name() != u"id" || idAttribute.namespaceUri().isEmpty())
                    continue;
                const Relationship r = relations.value(idAttribute.value().toString());
                if (r.type == u"worksheet")
                    book.sheets.append({ attribute(a, u"name").toString(), r.target });
            }
        }
    });
    book.strings = sharedStrings(archive, targetOfType(relations, u"sharedStrings"));
    book.styles = cellStyles(archive, targetOfType(relations, u"styles"));

    QList<SheetGrid> sheets;
    for (const Workbook::Sheet& sheet : std::as_const(book.sheets))
        sheets.append(readSheet(archive, book, sheet));
    return sheets;
}
