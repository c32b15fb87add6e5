// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "grandisplay.h"
#include "points.h"

#include <QString>

// Volumes and pH as the window shows them: with the precision that the table's cells carry, as
// the reports write them.

VolumeFormat volumeFormat(const PointTable& table);

// "25.00 mL, pH 7.00"; "0.02219 mL, pH 7.00" for a table in litres.
QString markText(const CurveMark& mark, const PointTable& table);
