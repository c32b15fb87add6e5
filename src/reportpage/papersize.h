// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QPageSize>

// The paper a report is printed on where the locale is used: Letter in the territories that
// use it (the United States, Canada, Mexico, the Philippines and a few more in the Americas) and
// wherever the measurement system is the US one; A4 everywhere else, and for the C locale.
QPageSize::PageSizeId reportPageSize(const QLocale& locale);
