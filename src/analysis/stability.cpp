// SPDX-License-Identifier: MIT
#include "stability.h"

#include "report.h"

#include <algorithm>
#include <cmath>

QString Stability::text(const StabilityRule& rule) const
{
    switch (state) {
    case State::Unknown:
        return {};
    case State::Stable:
        return QStringLiteral("Stable");
    case State::Drifting:
        break;
    }
    // The change as the meter shows it, to 0.01 pH, always with its sign.
    const QString amount = formatNumber(std::abs(change));
    return QStringLiteral("Drifting (%1%2 pH in %3 s)")
        .arg(QChar(change < 0 ? u'-' : u'+'))
        .arg(amount, QString::number(rule.windowSecs, 'g', 3));
}

Stability stabilityOf(
    const ReadingHistory& history, qint64 nowMsecs, bool connected, const StabilityRule& rule)
{
    if (!connected)
        return {};
    const auto& readings = history.readings();
    const qint64 from = nowMsecs - qint64(std::llround(rule.windowSecs * 1000));
    const auto first = std::find_if(
        readings.cbegin(), readings.cend(), [from](const Reading& r) { return r.msecs >= from; });
    if (std::distance(first, readings.cend()) < kMinStabilityReadings)
        return {};
    double lowest = first->ph;
    double highest = first->ph;
    for (auto r = first; r != readings.cend(); ++r) {
        lowest = std::min(lowest, r->ph);
        highest = std::max(highest, r->ph);
    }
    Stability result;
    result.change = readings.back().ph - first->ph;
    // The readings are shown to 0.01 pH: a span is compared as the meter shows it.
    const bool stable = highest - lowest <= rule.maxSpanPh + 1e-9;
    result.state = stable ? Stability::State::Stable : Stability::State::Drifting;
    return result;
}
