// SPDX-License-Identifier: MIT
#include "form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("titration-logger"));
    QApplication::setDesktopFileName(QStringLiteral("org.vornak.titration_logger"));
    // The embedded picture; desktops take the larger ones from the installed icon theme.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/titration-logger-32.png")));

    TForm1 form1;
    form1.move(993, 259);
    form1.show();
    return app.exec();
}
