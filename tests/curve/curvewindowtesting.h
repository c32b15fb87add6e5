// SPDX-License-Identifier: MIT
#pragma once

// What the curve window's tests share: files written as the programs and users write them, the
// window's own settings, and the texts of its results panel.

#include "points.h"

#include <QByteArray>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

// A strong acid as the meter shows it: pH 2 up to 25 mL, 12 after, symmetric about 25 mL, so
// the jump's middle is 25.00 mL at pH 7.00; the half-equivalence point is at 12.50 mL.
inline const QList<Point> kStrongAcid = { { 0, 2 }, { 10, 2 }, { 20, 2 }, { 24, 2 }, { 24.9, 2 },
    { 25.1, 12 }, { 26, 12 }, { 30, 12 }, { 40, 12 }, { 50, 12 } };

// The points with their volumes times factor.
inline QList<Point> shifted(const QList<Point>& points, double factor)
{
    QList<Point> out;
    for (const Point& p : points)
        out.append({ p.volume * factor, p.ph });
    return out;
}

// The window's settings go to the folder's own, read before any window exists.
inline void useOwnSettings(const QTemporaryDir& config)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

// Through QSettings, whose in-process cache would outlive a removed file: the program's settings
// and the inputs kept for files.
inline void clearSettings()
{
    for (const char* name : { "titration-curve", "titration-curve-inputs" }) {
        QSettings settings(QStringLiteral("Vornak"), QString::fromLatin1(name));
        settings.clear();
        settings.sync();
    }
}

// The points as a spreadsheet saves them, the pH to 0.01 as a meter reads it.
inline QByteArray csv(const QList<Point>& points, const QByteArray& extraLine = {})
{
    QByteArray out = "volume_mL,pH\n";
    for (const Point& p : points)
        out += QByteArray::number(p.volume) + ',' + QByteArray::number(p.ph, 'f', 2) + '\n';
    return out + extraLine;
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

// As the logger saves: a new file under another name, renamed over the old one.
inline bool replaceFile(const QString& path, const QByteArray& content)
{
    const QString temporary = path + QStringLiteral(".new");
    return writeFile(temporary, content)
        && std::rename(qPrintable(temporary), qPrintable(path)) == 0;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of a result group's labels, top to bottom.
inline QStringList resultLines(const QWidget& window, const char* group)
{
    QStringList out;
    const auto* box = window.findChild<QGroupBox*>(QString::fromLatin1(group));
    for (const QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        out << label->text();
    return out;
}
