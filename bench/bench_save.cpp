// SPDX-License-Identifier: MIT
// Saving the table: SaveGridToFile for 12 to 100 000 rows, on tmpfs (the program's own work, no
// disk) and on disk (with the flush), beside the flush alone for a file of the same size.
#include "gridmodel.h"
#include "savegridtofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The window's grid (33 columns) with rows - 1 recorded points below the header row.
std::unique_ptr<GridModel> filledGrid(int rows)
{
    auto grid = std::make_unique<GridModel>(33, 12);
    qint32 nextRow = 1;
    for (int i = 1; i < rows; ++i)
        recordPoint(*grid, nextRow, QByteArray::number(i * 0.05, 'f', 2),
            QByteArray::number(3.0 + (i % 1000) * 0.01, 'f', 2));
    grid->setRowCount(rows);
    return grid;
}

QString tmpfsDir()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

// range(0): rows; range(1): 1 for tmpfs, 0 for the disk under the temp dir.
void BM_SaveGridToFile(benchmark::State& state)
{
    const auto grid = filledGrid(int(state.range(0)));
    QTemporaryDir dir(state.range(1) ? tmpfsDir() + QStringLiteral("/bench-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("data.txt"));
    for (auto _ : state)
        SaveGridToFile(*grid, file);
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_SaveGridToFile)
    ->ArgsProduct({ { 12, 1000, 10000, 100000 }, { 1, 0 } })
    ->ArgNames({ "rows", "tmpfs" })
    ->Unit(benchmark::kMillisecond);

// The floor of a durable replace on disk: write the same number of bytes to a new file, fsync,
// rename over the old one, fsync the folder.
void BM_FlushOnly(benchmark::State& state)
{
    const auto grid = filledGrid(int(state.range(0)));
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("data.txt")));
    SaveGridToFile(*grid, QFile::decodeName(target));
    const QByteArray content(QFile(QFile::decodeName(target)).size(), 'x');
    const QByteArray temp = target + ".tmp";
    const int dirFd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size()
            || ::fsync(fd) != 0 || ::close(fd) != 0
            || ::rename(temp.constData(), target.constData()) != 0 || ::fsync(dirFd) != 0)
            std::abort();
    }
    ::close(dirFd);
}
BENCHMARK(BM_FlushOnly)
    ->ArgName("rows")
    ->Arg(12)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
