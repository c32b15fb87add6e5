// SPDX-License-Identifier: MIT
// The analysis of a long titration (10 000 points, computed from the chemistry with a meter's
// noise), and reading such a titration from a CSV table and from the logger's data.txt.
#include "analysis.h"
#include "curvefiles.h"
#include "curvefit.h"
#include "pointsfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

Titration titrationOf(int64_t index)
{
    return index == 0 ? aceticAcid() : phosphoricAcid();
}

// range(0): points; range(1): 0 acetic acid, 1 phosphoric acid. The analysis includes Gran's
// plot where the curve has one jump.
void BM_Analyse(benchmark::State& state)
{
    const QList<Point> points = denseTitration(titrationOf(state.range(1)), int(state.range(0)), 1);
    qsizetype found = 0;
    bool gran = false;
    for (auto _ : state) {
        const Analysis analysis = analyse(points);
        found = analysis.equivalencePoints.size();
        gran = !analysis.gran.isEmpty() && analysis.gran.constFirst();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["equivalences"] = double(found);
    // Gran's plot is drawn for the one jump of acetic acid, not for phosphoric acid's two.
    state.counters["gran"] = gran ? 1 : 0;
}
BENCHMARK(BM_Analyse)
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->ArgNames({ "points", "phosphoric" })
    ->Unit(benchmark::kMicrosecond);

// The whole curve fitted to the chemistry: range(0) points, range(1) 0 acetic acid, 1
// phosphoric acid; range(2) 1: titrant and sample given, 0: neither (the titrant's
// concentration fitted too, and the fit repeated with half and twice the sample assumed).
void BM_FitCurve(benchmark::State& state)
{
    const Titration titration = titrationOf(state.range(1));
    const Analysis analysis = analyse(denseTitration(titration, int(state.range(0)), 1));
    const FitInputs inputs = state.range(2)
        ? FitInputs { titration.titrantMolPerL, titration.sampleMl }
        : FitInputs {};
    if (const FitOutcome first = fitCurve(analysis, inputs); !first.fit) {
        state.SkipWithError(first.refusal.toUtf8().constData()); // the chemistry's own curve fits
        return;
    }
    for (auto _ : state) {
        const FitOutcome outcome = fitCurve(analysis, inputs);
        benchmark::DoNotOptimize(outcome.fit->rmsPh);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FitCurve)
    ->ArgsProduct({ { 45, 200 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "points", "phosphoric", "given" })
    ->Unit(benchmark::kMillisecond);

// range(0): points; range(1): 0 CSV table, 1 logger's data.txt.
void BM_ParsePointsFile(benchmark::State& state)
{
    const QList<Point> points = denseTitration(phosphoricAcid(), int(state.range(0)), 1);
    const QByteArray content = state.range(1) ? loggerFile(points) : csvFile(points);
    if (parsePointsFile(content).runs.front().table.points != points)
        std::abort(); // the file does not give back its points
    for (auto _ : state) {
        const PointsFile file = parsePointsFile(content);
        benchmark::DoNotOptimize(file.runs.front().table.points.size());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_ParsePointsFile)
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->ArgNames({ "points", "logger" })
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
