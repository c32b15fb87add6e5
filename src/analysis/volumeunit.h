// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The unit of a table's volumes, as its volume column's name gives it: millilitres unless the
// name says otherwise. Volumes are shown in the file's own unit; what is computed with other
// quantities in millilitres (the sample's volume) is converted.
struct VolumeUnit
{
    QString text = QStringLiteral("mL"); // as shown after a volume: "mL", "L", "cm³", "dm³", "µL"
    double millilitres = 1; // one of the unit in millilitres

    double toMillilitres(double volume) const { return volume * millilitres; }
    double fromMillilitres(double ml) const { return ml / millilitres; }

    friend bool operator==(const VolumeUnit&, const VolumeUnit&) = default;
};

// The unit that one case-folded word of a name stands for ("ml", "cm³", "cm3", "l", "dm3",
// "µl", "ul", …), or none.
std::optional<VolumeUnit> volumeUnitOfWord(QStringView foldedWord);
