// SPDX-License-Identifier: MIT
#include "spreadsheetfiles.h"

#include "number.h"

#include <QJsonDocument>
#include <QProcess>

#include <cstdio>

namespace {

// Debian's Python, where python3-openpyxl and python3-odf are installed.
const QString kPython = QStringLiteral("/usr/bin/python3");

QByteArray run(const QStringList& arguments, const QByteArray& input, bool* ok)
{
    QProcess process;
    process.start(kPython, arguments);
    process.write(input);
    process.closeWriteChannel();
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!*ok)
        std::fprintf(stderr, "python3 failed: %s\n", process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// A cell as typed: a number with the decimals typed ("5.50" shown with two), or text.
QJsonValue typedCell(const QString& typed)
{
    if (typed.isEmpty())
        return QJsonValue::Null;
    const std::optional<CellNumber> number = parseCellNumber(QStringView(typed));
    if (!number)
        return typed;
    const QString format = number->decimals > 0
        ? QStringLiteral("0.") + QString(number->decimals, u'0')
        : QStringLiteral("0");
    return QJsonObject { { QStringLiteral("v"), number->value }, { QStringLiteral("fmt"), format },
        { QStringLiteral("shown"), typed } };
}

} // namespace

QJsonArray sheetRows(const Rows& rows)
{
    QJsonArray array;
    for (const QStringList& row : rows) {
        QJsonArray cells;
        for (const QString& cell : row)
            cells.append(typedCell(cell));
        array.append(cells);
    }
    return array;
}

QByteArray csvOf(const Rows& rows)
{
    QByteArray csv;
    for (const QStringList& row : rows)
        csv += row.join(u',').toUtf8() + '\n';
    return csv;
}

bool writeSpreadsheet(const QString& kind, const QString& path, const QJsonObject& book)
{
    bool ok = false;
    run({ QStringLiteral(TITRATION_SPREADSHEET_WRITER), kind, path },
        QJsonDocument(book).toJson(QJsonDocument::Compact), &ok);
    return ok;
}

QJsonObject oneSheet(const QJsonArray& rows, const QString& name)
{
    return QJsonObject { { QStringLiteral("sheets"),
        QJsonArray { QJsonObject {
            { QStringLiteral("name"), name }, { QStringLiteral("rows"), rows } } } } };
}

QByteArray runPython(const QString& program, const QStringList& arguments)
{
    bool ok = false;
    const QByteArray out = run(QStringList { QStringLiteral("-c"), program } + arguments, {}, &ok);
    return ok ? out : QByteArray();
}
