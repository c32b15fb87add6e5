// SPDX-License-Identifier: MIT
#pragma once

#include "points.h"

#include <QByteArray>
#include <QList>

// Titrations as a data-logging suite exports them: each run's time (min), pH, temperature and
// the volume typed at each reading side by side under headers such as "Run 1: Volume of NaOH
// Added (cm³)" (quoted when quotedNames), one CR LF line per reading, the cells of runs that
// have ended left empty.
QByteArray suiteExport(const QList<QList<Point>>& runs, bool quotedNames = false);
