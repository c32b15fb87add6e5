// SPDX-License-Identifier: MIT
// Leaving out a point by clicking it in the curve window, at 10^5 and 10^6 points: a file of the
// phosphoric acid titration recorded densely, opened in the window (offscreen, shown at the
// size the window takes on the bench's screen). Each iteration is one click on the same point
// (left out, then taken in again, in turn) with everything it causes, up to the plot drawn and
// painted.
#include "curvefiles.h"
#include "curveplot.h"
#include "curvesession.h"
#include "curvewindow.h"
#include "widgetbenchmarks.h"

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void mouse(QWidget* widget, QEvent::Type type, const QPointF& at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// range(0): the points of the file.
void BM_ClickToLeaveOut(benchmark::State& state)
{
    QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    const QString data = config.filePath(QStringLiteral("dense.csv"));
    const QList<Point> points = denseTitration(phosphoricAcid(), int(state.range(0)), 1);
    const QByteArray content = csvFile(points);
    QFile file(data);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::abort();
    file.close();

    CurveWindow window;
    window.resize(1438, 869);
    window.show();
    if (!window.openFile(data))
        std::abort();
    QCoreApplication::processEvents();
    auto* plot = window.findChild<CurvePlot*>(QStringLiteral("plot"));
    int replots = 0;
    QObject::connect(plot, &QCustomPlot::afterReplot, plot, [&replots] { ++replots; });
    // A point a third of the way along, on the buffer's gentle slope.
    const Point& point = points.at(points.size() / 3);
    const QPointF at(plot->xAxis->coordToPixel(point.volume), plot->yAxis->coordToPixel(point.ph));

    const qsizetype leftOutBefore = window.leftOutPoints().size();
    for (auto _ : state) {
        const int before = replots;
        mouse(plot, QEvent::MouseButtonPress, at);
        mouse(plot, QEvent::MouseButtonRelease, at);
        while (replots == before)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the repaint the drawing asked for
    }
    // An odd number of clicks leaves the point out, an even one takes it in again.
    if (window.leftOutPoints().size() != leftOutBefore + qsizetype(state.iterations() % 2))
        state.SkipWithError("the clicks did not toggle the point");
    window.session().flush();
}
BENCHMARK(BM_ClickToLeaveOut)
    ->ArgName("points")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
