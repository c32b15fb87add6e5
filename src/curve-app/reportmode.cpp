// SPDX-License-Identifier: MIT
#include "reportmode.h"

#include "analysis.h"
#include "pointsfile.h"
#include "report.h"

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine command;
    bool report = false;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            command.files << argument;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--report") {
            report = true;
        } else if (argument == u"--json") {
            command.json = true;
        } else if (argument == u"--help" || argument == u"-h") {
            return { CommandLine::Mode::Help, false, {}, {} };
        } else if (argument == u"--version" || argument == u"-v") {
            return { CommandLine::Mode::Version, false, {}, {} };
        } else {
            return { CommandLine::Mode::Error, false, {},
                QStringLiteral("unknown option '%1'").arg(argument) };
        }
    }

    if (report) {
        command.mode = CommandLine::Mode::Report;
        if (command.files.isEmpty())
            return { CommandLine::Mode::Error, false, {}, QStringLiteral("--report needs a file") };
    } else if (command.json) {
        return { CommandLine::Mode::Error, false, {}, QStringLiteral("--json needs --report") };
    } else if (command.files.size() > 1) {
        return { CommandLine::Mode::Error, false, {},
            QStringLiteral("the window shows one file; use --report for several") };
    }
    return command;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: titration-curve [FILE]\n"
        "       titration-curve --report [--json] FILE...\n"
        "\n"
        "Shows the titration curve of FILE, a data.txt saved by titration-logger or a table of\n"
        "volume and pH (comma, semicolon or tab separated), with its equivalence points,\n"
        "half-equivalence points and the analyte's concentration.\n"
        "\n"
        "Options:\n"
        "  --report       print the results of each FILE instead of opening a window\n"
        "  --json         with --report: one JSON object per file, one per line\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Exit status: 0 when every file was analysed, 1 when any file could not be read,\n"
        "2 for a usage error.\n");
}

int runReport(const QStringList& files, bool json, std::FILE* out)
{
    int status = kExitOk;
    bool first = true;
    for (const QString& file : files) {
        QByteArray text;
        try {
            const PointsFile data = readPointsFile(file);
            const Analysis analysis = analyse(data.runs.front().table.points);
            text = json ? reportJson(file, data, analysis) + '\n'
                        : reportText(file, data, analysis).toUtf8();
        } catch (const PointsFileError& error) {
            text = json ? reportJsonError(file, error.message()) + '\n'
                        : reportTextError(file, error.message()).toUtf8();
            status = kExitFileFailed;
        }
        // Text blocks are set apart by an empty line.
        if (!json && !first)
            std::fputc('\n', out);
        first = false;
        std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
        std::fflush(out);
    }
    return status;
}
