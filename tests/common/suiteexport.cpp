// SPDX-License-Identifier: MIT
#include "suiteexport.h"

#include <QByteArrayList>

#include <algorithm>

// Builds the table in two passes: the header row, which also finds the longest run, then one row
// per reading index up to that length.
QByteArray suiteExport(const QList<QList<Point>>& runs, bool quotedNames)
{
    const QByteArray quote = quotedNames ? "\"" : "";
    QByteArrayList header;
    qsizetype longest = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QByteArray run = quote + "Run " + QByteArray::number(r + 1) + ": ";
        // The degree sign's literal is split before the C, which would otherwise be taken as
        // another hex digit of the escape.
        header << run + "Time (min)" + quote << run + "pH" + quote
               << run + "Temperature (\xc2\xb0" + "C)" + quote
               << run + "Volume of NaOH Added (cm\xc2\xb3)" + quote;
        longest = std::max(longest, runs[r].size());
    }
    QByteArray out = header.join(',') + "\r\n";
    for (qsizetype i = 0; i < longest; ++i) {
        QByteArrayList cells;
        for (const QList<Point>& run : runs) {
            if (i < run.size()) {
                cells << QByteArray::number(0.5 * double(i), 'f', 1)
                      << QByteArray::number(run[i].ph, 'f', 2) << "22.4"
                      << QByteArray::number(run[i].volume, 'f', 1);
            } else {
                // Four empty cells keep later runs under their own headers: once run 1 has ended,
                // a row starts ",,,,".
                cells << ""
                      << ""
                      << ""
                      << "";
            }
        }
        out += cells.join(',') + "\r\n";
    }
    return out;
}
