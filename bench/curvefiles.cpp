// SPDX-License-Identifier: MIT
#include "curvefiles.h"

#include "fileinputs.h"

#include <QSettings>

#include <cmath>

namespace {

constexpr int kLoggerColumns = 33;
constexpr int kLoggerMinRows = 12;

// "0", "24.8", "12.345": as typed.
QByteArray volumeText(double volume)
{
    return QByteArray::number(volume, 'g', 12);
}

// "7.02": as the meter sends it.
QByteArray phText(double ph)
{
    return QByteArray::number(ph, 'f', 2);
}

} // namespace

QList<Point> denseTitration(const Titration& titration, int count, unsigned seed)
{
    const double end = equivalenceVolumes(titration).constLast() + 10;
    QList<double> volumes;
    volumes.reserve(count);
    for (int i = 0; i < count; ++i)
        volumes.append(std::round(end * i / (count - 1) * 1000) / 1000);
    return recordAt(titration, volumes, 0.01, seed);
}

QList<Point> operatorTitration(const Titration& titration, int count, unsigned seed)
{
    const QList<double> equivalences = equivalenceVolumes(titration);
    // Each whole millilitre past the last dense stretch adds one point.
    for (double end = std::ceil(equivalences.constLast() + 0.6); end < 200; ++end) {
        const QList<double> volumes = operatorVolumes(equivalences, end);
        if (volumes.size() >= count)
            return recordAt(titration, volumes.first(count), 0.01, seed);
    }
    return {};
}

QByteArray loggerFile(const QList<Point>& points)
{
    const qsizetype rows = qMax<qsizetype>(kLoggerMinRows, points.size() + 1);
    QByteArray out;
    out.reserve(kLoggerColumns * rows * 2 + points.size() * 12);
    const auto blankLines = [&](qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            out += "\r\n";
    };
    blankLines(rows + 1); // column 0, then row 0 of column 1
    for (const Point& p : points)
        out += volumeText(p.volume) + "\r\n";
    blankLines(rows - points.size()); // the rest of column 1, then row 0 of column 2
    for (const Point& p : points)
        out += phText(p.ph) + "\r\n";
    blankLines(rows - 1 - points.size() + (kLoggerColumns - 3) * rows);
    return out;
}

QByteArray csvFile(const QList<Point>& points)
{
    QByteArray out = "volume_mL,pH\n";
    for (const Point& p : points)
        out += volumeText(p.volume) + ',' + phText(p.ph) + '\n';
    return out;
}

bool writeOldSettings(const QString& confPath, int entries)
{
    QSettings settings(confPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("lastFolder"), QStringLiteral("/home/lab/class-0"));
    for (int i = 0; i < entries; ++i) {
        FileInputs inputs;
        inputs.sampleName = QStringLiteral("Vinegar, bottle %1").arg(i % 12);
        inputs.operatorName = QStringLiteral("Student %1").arg(i % 30);
        inputs.titrantMolPerL = 0.1;
        inputs.sampleMl = 25;
        inputs.excludedRows = { 4 };
        saveFileInputs(settings,
            QStringLiteral("/home/lab/class-%1/titration-%2.csv").arg(i / 30).arg(i), inputs);
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}
