// SPDX-License-Identifier: MIT
#include "papersize.h"

#include <algorithm>
#include <array>

namespace {

// The territories whose paper is Letter, as the Unicode locale data lists them.
constexpr std::array kLetterTerritories = {
    QLocale::Belize,
    QLocale::Canada,
    QLocale::Chile,
    QLocale::Colombia,
    QLocale::CostaRica,
    QLocale::ElSalvador,
    QLocale::Guatemala,
    QLocale::Mexico,
    QLocale::Nicaragua,
    QLocale::Panama,
    QLocale::Philippines,
    QLocale::PuertoRico,
    QLocale::UnitedStates,
    QLocale::Venezuela,
};

} // namespace

QPageSize::PageSizeId reportPageSize(const QLocale& locale)
{
    // Either test is enough for Letter. A Mexican locale is metric but its territory is in the
    // list, so it gets Letter; a British one reports ImperialUKSystem, which is a different value,
    // and is not listed, so it gets A4.
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem
        || std::find(kLetterTerritories.cbegin(), kLetterTerritories.cend(), locale.territory())
            != kLetterTerritories.cend();
    return letter ? QPageSize::Letter : QPageSize::A4;
}
