// SPDX-License-Identifier: MIT
#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> finiteOrNone(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

Statistics statisticsOf(const QList<double>& values)
{
    Statistics out;
    out.count = values.size();
    if (values.isEmpty())
        return out;
    // A running mean adds no values up, nor takes one from another before dividing, so values
    // near the largest a double holds do not overflow.
    double mean = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double seen = double(i + 1);
        mean += values.at(i) / seen - mean / seen;
    }
    // Replicates agree to a few digits: a plain sum of values would lose the last of them.
    double correction = 0;
    for (const double value : values)
        correction += value - mean;
    mean += correction / double(values.size());
    out.mean = finiteOrNone(mean);
    if (!out.mean || values.size() < 2)
        return out;

    // The deviations scaled by the largest, so their squares neither overflow nor vanish.
    double largest = 0;
    for (const double value : values)
        largest = std::max(largest, std::abs(value - mean));
    double squares = 0;
    if (largest > 0) {
        for (const double value : values) {
            const double scaled = (value - mean) / largest;
            squares += scaled * scaled;
        }
    }
    out.standardDeviation = finiteOrNone(largest * std::sqrt(squares / double(values.size() - 1)));
    if (out.standardDeviation && mean != 0)
        out.relativePercent = finiteOrNone(100 * *out.standardDeviation / std::abs(mean));
    return out;
}
