// SPDX-License-Identifier: MIT
// The reading loop's own work per tick: cleaning and deciding a chunk, reading it from a
// pseudo-terminal through TComPort, and the whole Timer1Timer of the real window (memo line and
// caption, without the repaint that the event loop does later); and the caption's lag behind a
// meter streaming at 1 to 100 readings a second, through the window's own timer.
#include "comport.h"
#include "errordisplay.h"
#include "form1.h"
#include "meterline.h"
#include "pseudoterminal.h"
#include "readingfilter.h"
#include "readingloop.h"
#include "tmemo.h"
#include "widgetbenchmarks.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray kChunks[] = {
    QByteArray("7.01\r"), // a reading and its CR
    QByteArray("\n7.02"), // the LF left over, then a reading
    QByteArray("\r\n"), // a line end alone: dropped
    QByteArray("\0\0\0\0\0", 5), // NULs of a waking device
    QByteArray(1024, '7'), // a full input queue, for scale (not a tick's chunk)
};

void BM_CollapseControlChars(benchmark::State& state)
{
    const QByteArray& chunk = kChunks[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(CollapseControlChars(chunk));
}
BENCHMARK(BM_CollapseControlChars)->DenseRange(0, 4);

void BM_DecideTick(benchmark::State& state)
{
    const QByteArray& chunk = kChunks[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(decideTick(chunk));
}
BENCHMARK(BM_DecideTick)->DenseRange(0, 3);

// Meters' lines, from a bare number to a bench meter's line with a date and time.
const QByteArray kMeterLines[] = {
    QByteArray("9.560"),
    QByteArray("Voltage:2.51    pH value: 7.02"),
    QByteArray("   0  7.02pH    25.0oC   29/01/24  13:19:57"),
    QByteArray("A215 pH,X51250,3.04,ABCDE,12/07/23 09:30:40,---,CH-1,pH,4.61,pH,111.2, "
               "mV,25.0,C,89.1,%,M100,#1"),
};

void BM_ReadMeterLine(benchmark::State& state)
{
    const QByteArray& line = kMeterLines[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(readMeterLine(line));
}
BENCHMARK(BM_ReadMeterLine)->DenseRange(0, 3);

// A tick's worth of a meter whose lines are longer than a chunk: a record of four lines.
void BM_TakeWholeLines(benchmark::State& state)
{
    const QByteArray record("pH: 7.02\r\npOH: 6.98\r\nmV: -1.23\r\n-----\r\n");
    ReadingLoop loop;
    loop.setAnswersRequests(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(loop.take(record));
}
BENCHMARK(BM_TakeWholeLines);

int waitingAt(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// Puts one 5-byte reading on the line and waits (untimed) until the line can read it.
void sendReading(PseudoTerminal& meter, int i)
{
    const QByteArray reading = QByteArray::number(700 + i % 100).insert(1, '.') + '\r';
    if (::write(meter.masterFd(), reading.constData(), size_t(reading.size())) != reading.size())
        std::abort();
    while (waitingAt(meter.slaveFd()) < reading.size())
        ;
}

template <typename Tick> void timeTicks(benchmark::State& state, PseudoTerminal* meter, Tick tick)
{
    int i = 0;
    for (auto _ : state) {
        if (meter)
            sendReading(*meter, ++i);
        const auto start = std::chrono::steady_clock::now();
        tick();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The reading loop's tick on TComPort: the count of what waits, the read of up to 5 characters,
// then the decision; state.range(0) says whether a reading has arrived since the previous tick.
void BM_TickReadAndDecide(benchmark::State& state)
{
    PseudoTerminal meter;
    TComPort port;
    ComSettings settings = port.settings();
    settings.Port = meter.slavePath();
    port.setSettings(settings);
    port.open();
    const bool withReading = state.range(0) != 0;
    ReadingLoop loop;
    timeTicks(
        state, withReading ? &meter : nullptr, [&] { benchmark::DoNotOptimize(loop.tick(port)); });
    port.close();
}
BENCHMARK(BM_TickReadAndDecide)->Arg(0)->Arg(1)->UseManualTime();

// The real window connected to a pseudo-terminal, its memo already at its line limit (the steady
// state of a long session). Made once: filling the memo takes seconds.
struct ConnectedForm
{
    ConnectedForm()
    {
        setErrorPresenter([](const QString& text) { qFatal("error: %s", qPrintable(text)); });
        auto* comPort = form.findChild<TComPort*>(QStringLiteral("ComPort1"));
        ComSettings settings = comPort->settings();
        settings.Port = meter.slavePath();
        comPort->setSettings(settings);
        form.findChild<QPushButton*>(QStringLiteral("btn_connect"))->click();
        form.findChild<QTimer*>(QStringLiteral("Timer1"))->stop(); // ticks are driven here
        memo = form.findChild<TMemo*>(QStringLiteral("Memo1"));
        for (int i = memo->lineCount(); i < TForm1::kMemoLineLimit; ++i)
            memo->appendLine(QStringLiteral("7.00"));
    }

    ~ConnectedForm() { setErrorPresenter({}); }

    static ConnectedForm& instance()
    {
        if (!made)
            made = std::make_unique<ConnectedForm>();
        return *made;
    }
    static inline std::unique_ptr<ConnectedForm> made; // released before the application

    PseudoTerminal meter;
    TForm1 form;
    TMemo* memo = nullptr;
};

// Timer1Timer: read, clean, decide, append the memo line, set the caption. range(0): whether a
// reading has arrived; range(1): whether the window is shown and repainted after the tick (on the
// offscreen platform: painting into the backing store, without an X server's share).
void BM_Timer1Timer(benchmark::State& state)
{
    ConnectedForm& f = ConnectedForm::instance();
    const bool withReading = state.range(0) != 0;
    const bool repaint = state.range(1) != 0;
    if (repaint) {
        f.form.show();
        QCoreApplication::processEvents();
    }
    timeTicks(state, withReading ? &f.meter : nullptr, [&] {
        f.form.Timer1Timer();
        if (repaint)
            QCoreApplication::processEvents();
    });
    if (f.memo->lineCount() != TForm1::kMemoLineLimit)
        state.SkipWithError("the memo is not at its limit");
}
// The shown window last: once shown it stays so.
BENCHMARK(BM_Timer1Timer)->Args({ 0, 0 })->Args({ 1, 0 })->Args({ 1, 1 })->UseManualTime();

// Memo1 alone, at its line limit: one appended line (and so one line dropped at the top).
void BM_Memo1Append(benchmark::State& state)
{
    TMemo* memo = ConnectedForm::instance().memo;
    int i = 0;
    for (auto _ : state)
        memo->appendLine(QString::number(700 + ++i % 100));
}
BENCHMARK(BM_Memo1Append);

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reading i of a stream: "dd.dd" from 10.00 on, so that a caption tells which reading it is.
QByteArray streamReading(int i)
{
    return QByteArray::number(1000 + i % 9000).insert(2, '.');
}

// The caption's lag behind a meter that sends state.range(0) readings a second ("dd.dd" and CR LF,
// 7 characters each, as a streaming meter does), on the real window connected to a
// pseudo-terminal, shown, its timer ticking on its own. A reading's lag runs from its write to
// the end of the first tick after which the caption shows it or a newer one; at 10 readings a
// second and more most readings are passed over for a newer one. Counters: median and maximum
// lag in ms, and the GUI thread's CPU while streaming, in % of a core (offscreen: painting into
// the backing store, no X server).
void BM_ReadingLag(benchmark::State& state)
{
    const int perSecond = int(state.range(0));
    const int count = std::max(6, 3 * perSecond); // 6 s at one a second, else 3 s
    const auto period = std::chrono::microseconds(1000000 / perSecond);

    setErrorPresenter([](const QString& text) { qFatal("error: %s", qPrintable(text)); });
    PseudoTerminal meter;
    TForm1 form;
    auto* comPort = form.findChild<TComPort*>(QStringLiteral("ComPort1"));
    ComSettings settings = comPort->settings();
    settings.Port = meter.slavePath();
    comPort->setSettings(settings);
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("btn_connect"))->click();
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    auto* caption = form.findChild<QLabel*>(QStringLiteral("lbl_temp"));

    for (auto _ : state) {
        std::vector<Clock::time_point> written(static_cast<size_t>(count));
        std::vector<std::pair<Clock::time_point, QString>> samples;
        QObject sampling; // connected after the window's own tick: sees the tick's result
        QObject::connect(timer, &QTimer::timeout, &sampling,
            [&] { samples.emplace_back(Clock::now(), caption->text()); });

        QEventLoop loop;
        const double cpuBefore = threadCpuSeconds();
        const auto start = Clock::now();
        std::atomic<bool> writeFailed { false };
        std::thread writer([&] {
            auto next = Clock::now();
            for (int i = 0; i < count; ++i) {
                written[size_t(i)] = Clock::now();
                if (!meter.write(streamReading(i) + "\r\n"))
                    writeFailed = true;
                next += period;
                std::this_thread::sleep_until(next);
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        writer.join();
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        QTimer::singleShot(300, &loop, &QEventLoop::quit); // the ticks after the last reading
        loop.exec();
        state.SetIterationTime(seconds);
        if (writeFailed) {
            state.SkipWithError("the meter could not write");
            break;
        }

        std::vector<double> lags;
        size_t s = 0;
        for (int i = 0; i < count; ++i) {
            const auto shows = [&](const QString& text) {
                return qRound(text.toDouble() * 100) - 1000 >= i % 9000 && text.size() == 5;
            };
            while (s < samples.size() && !shows(samples[s].second))
                ++s;
            if (s == samples.size()) {
                state.SkipWithError("a reading never reached the caption");
                return;
            }
            lags.push_back(
                std::chrono::duration<double, std::milli>(samples[s].first - written[size_t(i)])
                    .count());
        }
        std::sort(lags.begin(), lags.end());
        state.counters["lag_median_ms"] = lags[lags.size() / 2];
        state.counters["lag_max_ms"] = lags.back();
        state.counters["cpu_percent"] = 100 * cpu / seconds;
    }
    form.findChild<QPushButton*>(QStringLiteral("btn_connect"))->click();
    setErrorPresenter({});
}
BENCHMARK(BM_ReadingLag)->Arg(1)->Arg(10)->Arg(20)->Arg(100)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ConnectedForm::made.reset(); });
}
