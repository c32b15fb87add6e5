// SPDX-License-Identifier: MIT
#include "classmode.h"
#include "classwindow.h"
#include "curvewindow.h"
#include "filename.h"
#include "pdfmode.h"
#include "reportmode.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

// Whether the arguments can be acted on before a display is opened: the report, help and version
// need none, and without Qt's own options (-platform, -display, ..., all with one dash) every
// argument is ours, so a usage error is reported even where no display exists.
bool parsedWithoutDisplay(int argc, char* argv[])
{
    bool qtOptions = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char* option : { "--report", "--xlsx", "--help", "-h", "--version", "-v" }) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
        if (argv[i][0] == '-' && argv[i][1] != '-' && argv[i][1] != '\0')
            qtOptions = true;
    }
    return !qtOptions;
}

// Whether the arguments ask for the lab report's PDF and leave the platform to the program: the
// report needs no display, so it is drawn offscreen, where no display may exist.
bool pdfWithoutPlatform(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    bool pdf = false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0)
            pdf = true;
    }
    return pdf;
}

// The arguments after the program's name, file names kept as the system has them (a name that is
// not UTF-8 still opens).
QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << fileNameFromBytes(QByteArray(argv[i]));
    return arguments;
}

// Carries out everything but the window; false when the window is to be shown.
bool runWithoutWindow(const CommandLine& command, int& status)
{
    switch (command.mode) {
    case CommandLine::Mode::Error:
        std::fprintf(stderr, "titration-curve: %s\n\n%s", qPrintable(command.error),
            qPrintable(usageText()));
        status = kExitUsage;
        return true;
    case CommandLine::Mode::Help:
        std::fputs(qPrintable(usageText() + u'\n' + classUsageText()), stdout);
        status = kExitOk;
        return true;
    case CommandLine::Mode::Version:
        std::printf("titration-curve %s\n", TITRATION_VERSION);
        status = kExitOk;
        return true;
    case CommandLine::Mode::Report:
        status = runReport(command.files, command.json, command.options, stdout);
        return true;
    case CommandLine::Mode::Xlsx:
        status = runXlsx(command);
        return true;
    case CommandLine::Mode::Pdf:
    case CommandLine::Mode::Window:
        break;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("titration-curve"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TITRATION_VERSION));
    int status = kExitOk;

    CommandLine command;
    if (parsedWithoutDisplay(argc, argv) && isClassCommand(argumentsOf(argc, argv))) {
        const ClassCommand classCommand = parseClassCommand(argumentsOf(argc, argv));
        if (classCommand.mode != ClassCommand::Mode::Window) {
            QCoreApplication app(argc, argv);
            return runClassCommand(classCommand);
        }
        QApplication app(argc, argv);
        ClassWindow window(classCommand.bench.className);
        window.show();
        if (!window.listen(classCommand.address, classCommand.login)) {
            std::fprintf(stderr, "titration-curve: %s\n", qPrintable(window.statusText()));
            return 1;
        }
        return app.exec();
    }
    if (parsedWithoutDisplay(argc, argv)) {
        command = parseCommandLine(argumentsOf(argc, argv));
        if (command.mode != CommandLine::Mode::Window && command.mode != CommandLine::Mode::Pdf) {
            QCoreApplication app(argc, argv);
            runWithoutWindow(command, status);
            return status;
        }
    }

    if (pdfWithoutPlatform(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // takes Qt's own options (-platform, ...) out of argv
    command = parseCommandLine(argumentsOf(argc, argv));
    if (runWithoutWindow(command, status))
        return status;
    if (command.mode == CommandLine::Mode::Pdf)
        return runPdf(command);

    // The file's curve fitted while the window is made.
    if (!command.files.isEmpty())
        beginWindowFit(command.files.constFirst());
    // Shown first, so a file that cannot be opened is reported over the window.
    CurveWindow window;
    window.fitScreen(window.screen());
    window.show();
    if (!command.files.isEmpty())
        window.openFile(command.files.constFirst());
    return app.exec();
}
