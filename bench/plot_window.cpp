// SPDX-License-Identifier: MIT
// The reference for the curve window: a bare QCustomPlot window plotting a "volume_mL,pH" CSV
// table as a line in the curve's colour, at the curve window's place and size on the bench's
// screen. What any Qt program showing that file with QCustomPlot pays, and no more.
//   bench_plot_window FILE.csv X Y WIDTH HEIGHT
#include <QApplication>
#include <QFile>

#include "qcustomplotinclude.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 6)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QList<double> volumes;
    QList<double> phs;
    file.readLine(); // the header
    while (!file.atEnd()) {
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        if (cells.size() == 2) {
            volumes.append(cells[0].toDouble());
            phs.append(cells[1].toDouble());
        }
    }
    QCustomPlot plot;
    plot.setWindowTitle(QStringLiteral("QCustomPlot reference window"));
    plot.setGeometry(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(),
        QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    QCPGraph* graph = plot.addGraph();
    graph->setPen(QPen(QColor(31, 119, 180), 2));
    graph->setData(volumes, phs, true);
    plot.xAxis->setLabel(QStringLiteral("Volume (mL)"));
    plot.yAxis->setLabel(QStringLiteral("pH"));
    plot.rescaleAxes();
    plot.show();
    return app.exec();
}
