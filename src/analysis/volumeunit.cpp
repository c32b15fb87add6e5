// SPDX-License-Identifier: MIT
#include "volumeunit.h"

#include <array>

// Finds a unit word in a fixed table by exact comparison, so the caller must fold its case first:
// "ml" is found, "mL" gives none.
std::optional<VolumeUnit> volumeUnitOfWord(QStringView foldedWord)
{
    struct Named
    {
        // The spelling matched, while text is the one shown: "cm3" is displayed as "cm³".
        QStringView word;
        const char16_t* text;
        // The factor to millilitres: 2 dm³ are 2 × 1000 = 2000 mL.
        double millilitres;
    };
    static constexpr std::array<Named, 9> kUnits { {
        { u"ml", u"mL", 1 },
        { u"cm³", u"cm³", 1 },
        { u"cm3", u"cm³", 1 },
        { u"l", u"L", 1000 },
        { u"dm³", u"dm³", 1000 },
        { u"dm3", u"dm³", 1000 },
        { u"µl", u"µL", 0.001 }, // micro sign
        { u"μl", u"µL", 0.001 }, // Greek mu
        { u"ul", u"µL", 0.001 },
    } };
    for (const Named& unit : kUnits) {
        if (foldedWord == unit.word)
            return VolumeUnit { QString::fromUtf16(unit.text), unit.millilitres };
    }
    return std::nullopt;
}
