// SPDX-License-Identifier: MIT
#include "spreadsheet.h"

#include "delimitedtable.h"
#include "odssheets.h"
#include "spreadsheetarchive.h"
#include "xlsxsheets.h"

#include <optional>

namespace {

constexpr QByteArrayView kZipMagic("PK\x03\x04", 4);
// Microsoft's compound file: .xls, .doc, and an encrypted .xlsx inside one.
constexpr QByteArrayView kCompoundMagic("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);

[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

// An encrypted Office file holds a stream named "EncryptedPackage" (UTF-16 in the directory).
bool isEncryptedPackage(QByteArrayView content)
{
    const QString name = QStringLiteral("EncryptedPackage");
    QByteArray utf16;
    for (const QChar c : name) {
        utf16.append(char(c.unicode()));
        utf16.append('\0');
    }
    return content.indexOf(utf16) >= 0;
}

QString sheetRunName(const QString& sheet, const QString& run)
{
    const QString name = withoutControls(sheet);
    return run.isEmpty() ? name : name + QStringLiteral(": ") + run;
}

} // namespace

bool isSpreadsheetContent(QByteArrayView content)
{
    return content.startsWith(kZipMagic) || content.startsWith(kCompoundMagic);
}

PointsFile parseSpreadsheet(const QByteArray& content)
{
    if (content.startsWith(kCompoundMagic)) {
        if (isEncryptedPackage(content))
            fail(passwordProtectedMessage());
        fail(QStringLiteral("The file is a legacy Excel workbook (.xls), which this program "
                            "does not read: save it as .xlsx or CSV"));
    }
    SpreadsheetArchive archive(content);
    QList<SheetGrid> sheets;
    if (isXlsx(archive))
        sheets = xlsxSheets(archive);
    else if (isOds(archive))
        sheets = odsSheets(archive);
    else
        fail(QStringLiteral("The file is a zip archive, not a spreadsheet: an .xlsx or .ods file "
                            "is read, or a CSV file"));

    struct SheetRuns
    {
        QString sheet;
        QList<Run> runs;
    };
    QList<SheetRuns> found;
    std::optional<QString> firstProblem; // of the first sheet that gave no points
    for (const SheetGrid& sheet : std::as_const(sheets)) {
        if (sheet.isEmpty())
            continue;
        QString problem;
        SheetRuns withPoints { sheet.name(), {} };
        try {
            for (TableRun& run : readDelimitedTable(sheet.text(), tabletext::Encoding::Utf8)) {
                if (!run.run.table.points.isEmpty())
                    withPoints.runs.append(std::move(run.run));
                else if (problem.isEmpty())
                    problem = run.problem;
            }
        } catch (const PointsFileError& error) {
            problem = error.message();
        }
        if (!withPoints.runs.isEmpty())
            found.append(std::move(withPoints));
        else if (!firstProblem)
            firstProblem
                = QStringLiteral("sheet '%1': %2")
                      .arg(withoutControls(sheet.name()),
                          problem.isEmpty() ? QStringLiteral("no row holds a point") : problem);
    }
    if (found.isEmpty()) {
        fail(firstProblem
                ? QStringLiteral("The spreadsheet holds no points: ") + *firstProblem
                : QStringLiteral("The spreadsheet holds no points: its sheets are empty"));
    }

    PointsFile file;
    file.format = PointsFileFormat::Spreadsheet;
    for (SheetRuns& sheet : found) {
        for (Run& run : sheet.runs) {
            if (found.size() > 1)
                run.name = sheetRunName(sheet.sheet, run.name);
            file.runs.append(std::move(run));
        }
    }
    return file;
}
