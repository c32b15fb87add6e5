// SPDX-License-Identifier: MIT
// Writes titration files for the titration-curve figures of run_bench.py:
//   bench_curve_files recorded DIR COUNT POINTS
//     COUNT files of POINTS points as an operator records them: hydrochloric, acetic and
//     phosphoric acid and ammonia in turn at varied concentrations, four in the logger's
//     data.txt layout (NNNN-data.txt), then four as CSV tables (NNNN.csv), and so on.
//   bench_curve_files dense FILE POINTS
//     phosphoric acid at POINTS evenly spread volumes: a CSV table when FILE ends in .csv, else
//     the logger's layout.
//   bench_curve_files old-settings CONF ENTRIES
//     titration-curve's settings file at CONF as an older version left it after ENTRIES files.
#include "curvefiles.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <random>

namespace {

bool write(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    std::fprintf(
        stderr, "bench_curve_files: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

int usage()
{
    std::fputs("usage: bench_curve_files recorded DIR COUNT POINTS\n"
               "       bench_curve_files dense FILE POINTS\n"
               "       bench_curve_files old-settings CONF ENTRIES\n",
        stderr);
    return 2;
}

int recorded(const QDir& dir, int count, int points)
{
    const Titration kinds[] = { strongAcid(), aceticAcid(), phosphoricAcid(), ammonia() };
    std::mt19937 random(1);
    std::uniform_real_distribution<double> factor(0.9, 1.05);
    for (int i = 0; i < count; ++i) {
        Titration titration = kinds[i % 4];
        titration.analyteMolPerL *= factor(random);
        const QList<Point> curve = operatorTitration(titration, points, unsigned(i));
        if (curve.size() != points) {
            std::fprintf(stderr, "bench_curve_files: %s gives fewer than %d points\n",
                titration.name, points);
            return 1;
        }
        const bool logger = (i / 4) % 2 == 0;
        const QString name
            = QStringLiteral("%1%2")
                  .arg(i, 4, 10, QLatin1Char('0'))
                  .arg(logger ? QStringLiteral("-data.txt") : QStringLiteral(".csv"));
        if (!write(dir.filePath(name), logger ? loggerFile(curve) : csvFile(curve)))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    bool ok = false;
    if (mode == u"recorded" && argc == 5) {
        const int count = QByteArray(argv[3]).toInt(&ok);
        const int points = ok ? QByteArray(argv[4]).toInt(&ok) : 0;
        if (!ok || count < 1 || points < 4)
            return usage();
        return recorded(QDir(QString::fromLocal8Bit(argv[2])), count, points);
    }
    if (mode == u"dense" && argc == 4) {
        const int points = QByteArray(argv[3]).toInt(&ok);
        if (!ok || points < 4)
            return usage();
        const QString path = QString::fromLocal8Bit(argv[2]);
        const QList<Point> curve = denseTitration(phosphoricAcid(), points, 1);
        return write(path, path.endsWith(u".csv") ? csvFile(curve) : loggerFile(curve)) ? 0 : 1;
    }
    if (mode == u"old-settings" && argc == 4) {
        const int entries = QByteArray(argv[3]).toInt(&ok);
        if (!ok || entries < 0)
            return usage();
        return writeOldSettings(QString::fromLocal8Bit(argv[2]), entries) ? 0 : 1;
    }
    return usage();
}
