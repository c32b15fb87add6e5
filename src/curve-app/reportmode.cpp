// SPDX-License-Identifier: MIT
#include "reportmode.h"

CommandLine parseCommandLine(const QStringList&)
{
    return {};
}

QString usageText()
{
    return {};
}

int runReport(const QStringList&, bool, std::FILE*)
{
    return kExitOk;
}
