// SPDX-License-Identifier: MIT
#include "spreadsheetfiles.h"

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

} // namespace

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
