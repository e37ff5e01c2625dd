#include <gtest/gtest.h>

#include "protocol/SystemTime.h"

namespace koral {
namespace {

// The clock write sends what the clock read decodes: both directions agree
// on every day of the panel's calendar, leap days and year ends included.
TEST(PanelCalendarTest, SecondsRoundTripThroughTheCalendar) {
    for (std::int64_t day = 0; day < 40 * 366; day += 1) {
        const std::int64_t seconds = day * 86400 + (day * 7919) % 86400;
        SystemTime t;
        PanelSecondsToTime(seconds, t);
        ASSERT_EQ(PanelTimeToSeconds(t), seconds) << "day " << day;
        ASSERT_GE(t.wMonth, 1);
        ASSERT_LE(t.wMonth, 12);
        ASSERT_GE(t.wDay, 1);
        ASSERT_LE(t.wDay, 31);
    }
}

TEST(PanelCalendarTest, NegativeSecondsStartAtTheEpoch) {
    SystemTime t;
    PanelSecondsToTime(-5, t);
    EXPECT_EQ(t.wYear, 2000);
    EXPECT_EQ(t.wMonth, 1);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wSecond, 0);
}

}  // namespace
}  // namespace koral
