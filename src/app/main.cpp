// SPDX-License-Identifier: MIT
#include "form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("titration-logger"));
    QApplication::setDesktopFileName(QStringLiteral("org.vornak.titration_logger"));
    QIcon icon(QStringLiteral(":/icons/titration-logger-32.png"));
    icon.addFile(QStringLiteral(":/icons/titration-logger-256.png"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("titration-logger"), icon));

    TForm1 form1;
    form1.move(993, 259);
    form1.show();
    return app.exec();
}
