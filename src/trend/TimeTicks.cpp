#include "trend/TimeTicks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "trend/TrendTable.h"

namespace koral {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMonth = 30 * kDay;
// Months step on the calendar: from the first of a month whose number
// (from January) the step divides, so a year shows its quarters.
constexpr std::array<std::int64_t, 25> kSteps = {
    1,    2,     5,     10,    15,   30,       60,       120,    300,        600,        900,        1800,        3600,
    7200, 10800, 21600, 43200, kDay, 2 * kDay, 7 * kDay, kMonth, 2 * kMonth, 3 * kMonth, 6 * kMonth, 12 * kMonth,
};

// The next round local time after `local` for a step (months on the calendar).
std::int64_t NextRound(std::int64_t local, std::int64_t step) {
    if (step >= kMonth && step < 12 * kMonth) {
        const int months = static_cast<int>(step / kMonth);
        CalendarFields f = CalendarFieldsOf(local);
        do {
            f.month += 1;
            if (f.month > 12) f.month = 1, ++f.year;
        } while ((f.month - 1) % months != 0);
        return CalendarSeconds(f.year, f.month, 1, 0, 0, 0);
    }
    if (step == 7 * kDay) {
        // The first Monday after the day of `local`.
        return (MondayOnOrBefore(FloorDiv(local, kDay)) + 7) * kDay;
    }
    return (FloorDiv(local, step) + 1) * step;
}

}  // namespace

std::int64_t RoundTickStep(double from, double to, int maxTicks) {
    const double span = to - from;
    for (std::int64_t step : kSteps) {
        if (span / static_cast<double>(step) <= maxTicks) return step;
    }
    std::int64_t years = 1;
    while (span / static_cast<double>(years * 365 * kDay) > maxTicks) years *= 2;
    return years * 365 * kDay;
}

std::vector<TimeTick> RoundTimeTicks(double from, double to, int maxTicks, const CTrendTimeZone& zone) {
    std::vector<TimeTick> ticks;
    if (!(to > from) || maxTicks < 1) return ticks;
    const std::int64_t step = RoundTickStep(from, to, maxTicks);
    CLocalTimeResolver resolver(zone);
    const auto start = static_cast<std::int64_t>(std::floor(from));
    std::int64_t local = zone.LocalOf(start) - 1;
    std::int64_t previousDay = INT64_MIN;
    // A year step: from January, in whole years of the calendar.
    const bool years = step >= 12 * kMonth;
    for (int guard = 0; guard < 4 * maxTicks + 8; ++guard) {
        if (years) {
            CalendarFields f = CalendarFieldsOf(local + 1);
            const int stepYears = std::max(1, static_cast<int>(step / (365 * kDay)));
            int year = f.year + (f.month == 1 && f.day == 1 && f.hour == 0 && f.minute == 0 && f.second == 0 ? 0 : 1);
            year = (year + stepYears - 1) / stepYears * stepYears;
            local = CalendarSeconds(year, 1, 1, 0, 0, 0);
        } else {
            local = NextRound(local, step);
        }
        const CLocalTimeResolver::Readings readings = resolver.ReadingsOf(local);
        if (readings.skipped) continue;
        for (std::int64_t instant : {readings.first, readings.second}) {
            if (static_cast<double>(instant) < from) continue;
            if (static_cast<double>(instant) > to) return ticks;
            if (!ticks.empty() && ticks.back().instant == instant) continue;
            const std::int64_t day = FloorDiv(local, kDay);
            ticks.push_back({instant, local, ticks.empty() || day != previousDay});
            previousDay = day;
        }
    }
    return ticks;
}

}  // namespace koral
