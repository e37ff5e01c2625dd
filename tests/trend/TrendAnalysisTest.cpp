// The analyses of a record over a range (aggregates per period of local time,
// the mean kinetic temperature, the histogram) and the time axis's ticks on
// round local times across the daylight-saving changes.
#include <gtest/gtest.h>

#include <cmath>

#include "trend/TimeTicks.h"
#include "trend/TrendAnalysis.h"
#include "trend/TrendTable.h"

namespace koral {
namespace {

std::int64_t When(int y, int mo, int d, int h, int mi, int s = 0) { return CalendarSeconds(y, mo, d, h, mi, s); }

CTrendTimeZone CentralEurope() {
    return CTrendTimeZone([](std::int64_t instant) {
        const bool summer = instant >= When(2026, 3, 29, 1, 0) && instant < When(2026, 10, 25, 1, 0);
        return summer ? 7200 : 3600;
    });
}

TEST(TrendAggregates, GiveEachLocalDaysMinimumMaximumMeanAndTimeAboveTheLimit) {
    // Three days of UTC+1 local time, one record an hour: the value is the
    // local hour, so every day holds 0..23 (mean 11.5) and is above 20 for
    // the records of 21, 22 and 23 h (the last one only until midnight).
    std::vector<std::int64_t> times;
    std::vector<float> values;
    for (int h = 0; h < 72; ++h) {
        times.push_back(When(2026, 1, 5, 0, 0) - 3600 + h * 3600);
        values.push_back(static_cast<float>(h % 24));
    }
    const auto rows =
        Aggregate(times, values, -1e12, 1e12, AggregatePeriod::Day, 20, 7200, CTrendTimeZone::Fixed(3600));
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t d = 0; d < rows.size(); ++d) {
        EXPECT_EQ(rows[d].start, When(2026, 1, 5 + static_cast<int>(d), 0, 0) - 3600);
        EXPECT_EQ(rows[d].statistics.count, 24u);
        EXPECT_EQ(rows[d].statistics.minimum, 0);
        EXPECT_EQ(rows[d].statistics.maximum, 23);
        EXPECT_DOUBLE_EQ(rows[d].statistics.mean, 11.5);
    }
    EXPECT_EQ(rows[0].statistics.secondsAbove, 3 * 3600);
    EXPECT_EQ(rows[2].statistics.secondsAbove, 2 * 3600) << "the last record counts no time";
    const auto weeks =
        Aggregate(times, values, -1e12, 1e12, AggregatePeriod::Week, 20, 7200, CTrendTimeZone::Fixed(3600));
    ASSERT_EQ(weeks.size(), 1u) << "5-7 January 2026 is Monday to Wednesday";
    EXPECT_EQ(weeks[0].statistics.count, 72u);
}

TEST(TrendAggregates, TheTimeARecordHoldsIsCountedInEveryPeriodItReaches) {
    // A record every hour at half past, above the limit: each whole hour
    // between the first and the last record is an hour above it.
    std::vector<std::int64_t> times;
    std::vector<float> values;
    for (int h = 0; h < 5; ++h) {
        times.push_back(When(2026, 1, 5, h, 30));
        values.push_back(h == 2 ? 10.0f : 30.0f);
    }
    const auto rows = Aggregate(times, values, -1e12, 1e12, AggregatePeriod::Hour, 20, 7200, CTrendTimeZone::Fixed(0));
    ASSERT_EQ(rows.size(), 5u);
    const double above[] = {1800, 3600, 1800, 1800, 1800};
    const double below[] = {0, 0, 1800, 1800, 0};
    double total = 0;
    for (std::size_t h = 0; h < rows.size(); ++h) {
        EXPECT_EQ(rows[h].statistics.secondsAbove, above[h]) << "hour " << h;
        EXPECT_EQ(rows[h].statistics.secondsBelow, below[h]) << "hour " << h;
        total += rows[h].statistics.secondsAbove + rows[h].statistics.secondsBelow;
    }
    EXPECT_EQ(total, 4 * 3600) << "the rows add up to the recorded time";
}

TEST(TrendAggregates, TheAutumnDayHas25HoursAndItsHoursAreRealHours) {
    std::vector<std::int64_t> times;
    std::vector<float> values;
    const std::int64_t midnight = When(2026, 10, 25, 0, 0) - 7200;  // local midnight, CEST
    for (std::int64_t t = midnight; t < midnight + 25 * 3600; t += 600) {
        times.push_back(t);
        values.push_back(1);
    }
    const auto days = Aggregate(times, values, -1e12, 1e12, AggregatePeriod::Day, 0, 1800, CentralEurope());
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].statistics.count, 150u);
    EXPECT_EQ(days[0].statistics.secondsAbove, 25 * 3600 - 600);
    const auto hours = Aggregate(times, values, -1e12, 1e12, AggregatePeriod::Hour, 0, 1800, CentralEurope());
    EXPECT_EQ(hours.size(), 25u);
}

TEST(MeanKineticTemperature, MatchesTheFormulaComputedApart) {
    const std::vector<std::int64_t> times = {0, 60, 120, 180};
    const std::vector<float> values = {20, 25, 30, 40};
    // Computed here in long double, term by term.
    const long double ratio = 83144.0L / 8.314462618L;
    long double sum = 0;
    for (float v : values) sum += std::exp(-ratio / (v + 273.15L));
    const long double expected = ratio / -std::log(sum / 4) - 273.15L;
    const auto mkt = MeanKineticTemperature(times, values, 0, 180, kDefaultActivationEnergy);
    ASSERT_TRUE(mkt.has_value());
    EXPECT_NEAR(*mkt, static_cast<double>(expected), 1e-9);
    EXPECT_GT(*mkt, 28.75) << "above the arithmetic mean";
    // A constant temperature is its own mean kinetic temperature, for any energy.
    const std::vector<float> constant(4, 8.0f);
    EXPECT_NEAR(*MeanKineticTemperature(times, constant, 0, 180, 60000), 8.0, 1e-9);
    EXPECT_FALSE(MeanKineticTemperature(times, values, 200, 300, kDefaultActivationEnergy).has_value());
}

TEST(TrendHistogram, CountsEveryValueOfTheRangeInItsBin) {
    const std::vector<std::int64_t> times = {0, 1, 2, 3, 4, 5};
    const std::vector<float> values = {0, 1, 2, NAN, 9, 10};
    const Histogram h = MakeHistogram(times, values, 0, 5, 5);
    EXPECT_EQ(h.low, 0);
    EXPECT_EQ(h.width, 2);
    EXPECT_EQ(h.counts, (std::vector<std::size_t>{2, 1, 0, 0, 2}));
}

TEST(TimeTicks, FallOnRoundLocalTimesAndFollowTheClockChanges) {
    const CTrendTimeZone utc = CTrendTimeZone::Fixed(0);
    // 07:13 to 13:47: whole hours.
    auto ticks = RoundTimeTicks(static_cast<double>(When(2026, 6, 1, 7, 13)),
                                static_cast<double>(When(2026, 6, 1, 13, 47)), 8, utc);
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_EQ(ticks.front().instant, When(2026, 6, 1, 8, 0));
    EXPECT_TRUE(ticks.front().showsDate);
    EXPECT_FALSE(ticks[1].showsDate);
    // 10 minutes.
    ticks = RoundTimeTicks(static_cast<double>(When(2026, 6, 1, 7, 3)), static_cast<double>(When(2026, 6, 1, 7, 58)), 8,
                           utc);
    EXPECT_EQ(ticks.front().instant, When(2026, 6, 1, 7, 10));
    EXPECT_EQ(ticks[1].instant - ticks[0].instant, 600);
    // Spring, local 00:00 to 06:00: no 02:00; autumn: 02:00 twice.
    const std::int64_t spring = When(2026, 3, 29, 0, 0) - 3600;
    ticks = RoundTimeTicks(static_cast<double>(spring), static_cast<double>(spring + 5 * 3600), 8, CentralEurope());
    std::vector<std::int64_t> hours;
    for (const TimeTick& t : ticks) hours.push_back(t.local / 3600 % 24);
    EXPECT_EQ(hours, (std::vector<std::int64_t>{0, 1, 3, 4, 5, 6}));
    const std::int64_t autumn = When(2026, 10, 25, 0, 0) - 7200;
    ticks = RoundTimeTicks(static_cast<double>(autumn), static_cast<double>(autumn + 5 * 3600), 8, CentralEurope());
    hours.clear();
    for (const TimeTick& t : ticks) hours.push_back(t.local / 3600 % 24);
    EXPECT_EQ(hours, (std::vector<std::int64_t>{0, 1, 2, 2, 3, 4}));
    // Whole days over a week.
    ticks = RoundTimeTicks(static_cast<double>(When(2026, 6, 1, 5, 0)), static_cast<double>(When(2026, 6, 8, 5, 0)), 8,
                           utc);
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks.front().instant, When(2026, 6, 2, 0, 0));
    // Every other day over ten days; the first of every other month over a
    // year (not one tick for all of it).
    ticks = RoundTimeTicks(static_cast<double>(When(2026, 6, 1, 5, 0)), static_cast<double>(When(2026, 6, 11, 5, 0)), 8,
                           utc);
    EXPECT_EQ(ticks.size(), 5u);
    for (const TimeTick& t : ticks) EXPECT_EQ(t.local % (2 * 86400), 0);
    ticks = RoundTimeTicks(static_cast<double>(When(2026, 1, 1, 0, 0)), static_cast<double>(When(2026, 12, 31, 23, 30)),
                           8, utc);
    std::vector<int> months;
    for (const TimeTick& t : ticks) {
        const CalendarFields f = CalendarFieldsOf(t.local);
        EXPECT_EQ(f.day, 1);
        months.push_back(f.month);
    }
    EXPECT_EQ(months, (std::vector<int>{1, 3, 5, 7, 9, 11}));
}

}  // namespace
}  // namespace koral
