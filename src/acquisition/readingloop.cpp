// SPDX-License-Identifier: MIT
#include "readingloop.h"

bool ReadFailureReports::shouldShow(const QString& message)
{
    if (m_shown == message)
        return false;
    m_shown = message;
    return true;
}
