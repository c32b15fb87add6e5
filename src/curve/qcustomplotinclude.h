// SPDX-License-Identifier: MIT
#pragma once

// qcustomplot.h is written with Qt's keywords, which this project turns off (QT_NO_KEYWORDS).
#define signals Q_SIGNALS
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef foreach
#undef signals
