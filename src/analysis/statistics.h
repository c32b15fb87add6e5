// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

#include <optional>

// What replicate results have in common: how many, their mean and how far they spread.
struct Statistics
{
    qsizetype count = 0;
    std::optional<double> mean; // none without values
    // The sample standard deviation (divided by n − 1); none for fewer than two values.
    std::optional<double> standardDeviation;
    // The standard deviation as a percentage of the mean's size; none without a standard
    // deviation or for a mean of 0.
    std::optional<double> relativePercent;

    bool operator==(const Statistics&) const = default;
};

// The statistics of the values, all finite. What would not be a finite number (values near the
// largest a double holds) is left out as if it could not be computed.
Statistics statisticsOf(const QList<double>& values);
