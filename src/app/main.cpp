// SPDX-License-Identifier: MIT
#include "form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // On X11, Qt sends the window's changed pixels down the X connection instead of through a
    // shared-memory segment: for the few kilobytes a new reading repaints, the segment's
    // hand-over (a round trip to the X server after every flush) costs more than the copy: with
    // it, a meter streaming 10 readings a second costs about half as much CPU again (see
    // bench/RESULTS.md). What the window shows is the same. An explicit setting is left alone.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("titration-logger"));
    QApplication::setDesktopFileName(QStringLiteral("org.vornak.titration_logger"));
    // The embedded picture; desktops take the larger ones from the installed icon theme.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/titration-logger-32.png")));

    TForm1 form1;
    form1.showOnScreen(QPoint(993, 259));
    return app.exec();
}
