// SPDX-License-Identifier: MIT
#pragma once

#include "readingloop.h"

#include <QByteArray>
#include <QString>

// Control characters (bytes 0 to 31, unsigned) collapse: a run that starts the text or follows a
// character above 32 becomes one space, a run that follows a space disappears. Nothing else
// changes; the result is never longer, and never empty when the input is not.
QByteArray CollapseControlChars(QByteArray text);

// Removes bytes 0 to 32 from both ends.
QByteArray trimControlAndSpace(const QByteArray& text);

// What one tick of the reading loop does with the chunk it read.
struct TickDecision
{
    bool addMemoLine = false;
    QString memoLine;
    bool setCaption = false;
    QString caption;

    bool operator==(const TickDecision&) const = default;
};

TickDecision decideTick(const QByteArray& chunk);
