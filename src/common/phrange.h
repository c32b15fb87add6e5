// SPDX-License-Identifier: MIT
#pragma once

// The range of values that can be a pH reading: the meter's line and the live readout take
// nothing outside it as one.
inline constexpr double kLowestPh = -2.0;
inline constexpr double kHighestPh = 16.0;
