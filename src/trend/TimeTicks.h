// Where the time axis puts its ticks: on round local times (whole minutes,
// 10 minutes, hours, days, weeks, months), as many as fit.
#pragma once

#include <cstdint>
#include <vector>

#include "trend/TrendTimeZone.h"

namespace koral {

struct TimeTick {
    std::int64_t instant = 0;
    std::int64_t local = 0;  // the calendar seconds the tick shows
    bool showsDate = false;  // the first tick, or the first of a new day
};

// The ticks from `from` to `to` (instants) at the smallest round step that
// gives at most `maxTicks`. A round time of the skipped spring hour has no
// tick; the repeated autumn hour has two.
std::vector<TimeTick> RoundTimeTicks(double from, double to, int maxTicks, const CTrendTimeZone& zone);

// The step chosen, in seconds (a month counts as 30 days).
std::int64_t RoundTickStep(double from, double to, int maxTicks);

}  // namespace koral
