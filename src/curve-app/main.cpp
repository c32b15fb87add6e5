// SPDX-License-Identifier: MIT
#include "curvewindow.h"
#include "reportmode.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

// The report, help and version need no display, so they run without a GUI platform.
bool runsWithoutWindow(int argc, char* argv[])
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char* option : { "--report", "--help", "-h", "--version", "-v" }) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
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
        std::fputs(qPrintable(usageText()), stdout);
        status = kExitOk;
        return true;
    case CommandLine::Mode::Version:
        std::printf("titration-curve %s\n", TITRATION_VERSION);
        status = kExitOk;
        return true;
    case CommandLine::Mode::Report:
        status = runReport(command.files, command.json, stdout);
        return true;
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

    if (runsWithoutWindow(argc, argv)) {
        QCoreApplication app(argc, argv);
        runWithoutWindow(parseCommandLine(app.arguments().mid(1)), status);
        return status;
    }

    QApplication app(argc, argv); // takes Qt's own options (-platform, ...) out of the arguments
    const CommandLine command = parseCommandLine(app.arguments().mid(1));
    if (runWithoutWindow(command, status))
        return status;

    // Shown first, so a file that cannot be opened is reported over the window.
    CurveWindow window;
    window.show();
    if (!command.files.isEmpty())
        window.openFile(command.files.constFirst());
    return app.exec();
}
