// SPDX-License-Identifier: MIT
// The references for the logger's window: the least a Qt Widgets program with a window of the
// logger's size pays (an empty top-level widget, 368 × 610, at the logger's place).
//   --label    adds one line of text, so it pays for the font set-up any window with text needs;
//   --ticking  also shows a new reading in it every 100 ms in a large bold font like the logger's
//              caption, with no serial line: the floor of showing a reading ten times a second.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool ticking = argc > 1 && std::strcmp(argv[1], "--ticking") == 0;
    const bool label = ticking || (argc > 1 && std::strcmp(argv[1], "--label") == 0);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Qt reference window"));
    window.setFixedSize(368, 610);
    window.move(993, 259);
    QLabel* text = nullptr;
    if (label) {
        text = new QLabel(QStringLiteral("7.01"), &window);
        text->setGeometry(200, 16, 122, 30);
        text->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    QTimer timer;
    int i = 0;
    if (ticking) {
        QFont font(QStringLiteral("Arial Black"));
        font.setPixelSize(21);
        font.setBold(true);
        text->setFont(font);
        QObject::connect(&timer, &QTimer::timeout, text, [&] {
            ++i;
            text->setText(
                QStringLiteral("%1.%2").arg(6 + i % 3).arg(i % 100, 2, 10, QLatin1Char('0')));
        });
        timer.start(100);
    }
    window.show();
    return app.exec();
}
