#include "trend/TrendAnalysis.h"

#include <algorithm>
#include <cmath>

#include "trend/TrendTable.h"

namespace koral {
namespace {

constexpr double kZeroCelsius = 273.15;

// The local calendar seconds a period starts at.
std::int64_t LocalPeriodStart(std::int64_t local, AggregatePeriod period) {
    switch (period) {
        case AggregatePeriod::Hour: return FloorDiv(local, 3600) * 3600;
        case AggregatePeriod::Day: return FloorDiv(local, 86400) * 86400;
        case AggregatePeriod::Week: return MondayOnOrBefore(FloorDiv(local, 86400)) * 86400;
    }
    return local;
}

std::int64_t NextLocalPeriod(std::int64_t localStart, AggregatePeriod period) {
    if (period == AggregatePeriod::Hour) return localStart + 3600;
    return localStart + (period == AggregatePeriod::Day ? 1 : 7) * 86400;
}

}  // namespace

std::int64_t PeriodStart(std::int64_t instant, AggregatePeriod period, CLocalTimeResolver& resolver) {
    const std::int64_t local = resolver.Zone().LocalOf(instant);
    if (period == AggregatePeriod::Hour) {
        // An hour of real time: the repeated autumn hour is two hours.
        return instant - (local - LocalPeriodStart(local, period));
    }
    return resolver.ReadingsOf(LocalPeriodStart(local, period)).first;
}

std::vector<AggregateRow> Aggregate(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                    double from, double to, AggregatePeriod period, double limit, double maxGap,
                                    const CTrendTimeZone& zone) {
    std::vector<AggregateRow> rows;
    if (times.size() != values.size()) return rows;
    const auto [first, last] = VisibleIndexes(times, from, to, false);
    CLocalTimeResolver resolver(zone);
    std::int64_t periodEnd = 0;
    double sum = 0;
    const auto close = [&] {
        if (!rows.empty() && rows.back().statistics.count > 0) {
            rows.back().statistics.mean = sum / static_cast<double>(rows.back().statistics.count);
        }
        if (!rows.empty() && rows.back().statistics.count == 0) rows.pop_back();
        sum = 0;
    };
    for (std::size_t i = first; i < last; ++i) {
        if (rows.empty() || times[i] >= periodEnd) {
            close();
            const std::int64_t start = PeriodStart(times[i], period, resolver);
            const std::int64_t localStart = zone.LocalOf(start);
            periodEnd = period == AggregatePeriod::Hour
                            ? start + 3600
                            : resolver.ReadingsOf(NextLocalPeriod(localStart, period)).first;
            rows.push_back({start, {}});
            // The record before this one holds until this one: the part of
            // that time inside the new period belongs to it.
            if (i > first && !std::isnan(values[i - 1]) && static_cast<double>(times[i] - times[i - 1]) <= maxGap) {
                const double span = static_cast<double>(times[i] - std::max(start, times[i - 1]));
                SeriesStatistics& s = rows.back().statistics;
                if (values[i - 1] > limit) s.secondsAbove += span;
                if (values[i - 1] < limit) s.secondsBelow += span;
            }
        }
        const float v = values[i];
        if (std::isnan(v)) continue;
        SeriesStatistics& s = rows.back().statistics;
        if (s.count == 0 || v < s.minimum) s.minimum = v;
        if (s.count == 0 || v > s.maximum) s.maximum = v;
        sum += v;
        ++s.count;
        if (i + 1 < last && static_cast<double>(times[i + 1] - times[i]) <= maxGap) {
            const double span = static_cast<double>(std::min(times[i + 1], periodEnd) - times[i]);
            if (v > limit) s.secondsAbove += span;
            if (v < limit) s.secondsBelow += span;
        }
    }
    close();
    return rows;
}

std::optional<double> MeanKineticTemperature(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                             double from, double to, double activationEnergy) {
    if (times.size() != values.size() || !(activationEnergy > 0)) return std::nullopt;
    const auto [first, last] = VisibleIndexes(times, from, to, false);
    const double ratio = activationEnergy / kGasConstant;
    // The sum is scaled by the lowest temperature's term, so a high
    // activation energy cannot make every term underflow to zero.
    double lowest = 0;
    bool any = false;
    for (std::size_t i = first; i < last; ++i) {
        if (std::isnan(values[i])) continue;
        lowest = any ? std::min<double>(lowest, values[i]) : values[i];
        any = true;
    }
    if (!any || lowest + kZeroCelsius <= 0) return std::nullopt;
    const double reference = -ratio / (lowest + kZeroCelsius);
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (std::isnan(values[i])) continue;
        sum += std::exp(-ratio / (values[i] + kZeroCelsius) - reference);
        ++count;
    }
    const double logMean = std::log(sum / static_cast<double>(count)) + reference;
    return -ratio / logMean - kZeroCelsius;
}

Histogram MakeHistogram(const std::vector<std::int64_t>& times, const std::vector<float>& values, double from,
                        double to, int bins) {
    Histogram h;
    bins = std::max(bins, 1);
    if (times.size() != values.size()) return h;
    const auto [first, last] = VisibleIndexes(times, from, to, false);
    double low = 0, high = 0;
    bool any = false;
    for (std::size_t i = first; i < last; ++i) {
        if (std::isnan(values[i])) continue;
        low = any ? std::min<double>(low, values[i]) : values[i];
        high = any ? std::max<double>(high, values[i]) : values[i];
        any = true;
    }
    if (!any) return h;
    h.low = low;
    h.width = high > low ? (high - low) / bins : 1.0;
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (std::size_t i = first; i < last; ++i) {
        if (std::isnan(values[i])) continue;
        const auto bin = static_cast<std::size_t>(std::clamp((values[i] - low) / h.width, 0.0, bins - 1.0));
        ++h.counts[bin];
    }
    return h;
}

}  // namespace koral
