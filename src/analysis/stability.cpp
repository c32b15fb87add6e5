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
    const QString window = QString::number(rule.windowSecs, 'g', 3);
    // Compared as the meter shows them, to 0.01 pH: readings that went up and came back (7.00,
    // 7.03, 7.00) drift by their span, not by their net change of +0.00.
    if (std::llround(std::abs(change) * 100) < std::llround(span * 100))
        return QStringLiteral("Drifting (%1 pH span in %2 s)").arg(formatNumber(span), window);
    // The net change, always with its sign.
    return QStringLiteral("Drifting (%1%2 pH in %3 s)")
        .arg(QChar(change < 0 ? u'-' : u'+'))
        .arg(formatNumber(std::abs(change)), window);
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
    result.span = highest - lowest;
    // The readings are shown to 0.01 pH: a span is compared as the meter shows it.
    const bool stable = highest - lowest <= rule.maxSpanPh + 1e-9;
    result.state = stable ? Stability::State::Stable : Stability::State::Drifting;
    return result;
}
