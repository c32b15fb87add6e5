// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// Google Benchmark's main for benchmarks of widgets: a QApplication on the offscreen platform;
// `done` runs after the benchmarks, while the application is still there.
inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& done = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (done)
        done();
    return 0;
}
