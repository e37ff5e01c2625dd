// The clock write's seconds, the panel clock's limits and the follow rule of
// the clock dialog.
#include <gtest/gtest.h>

#include "resources/StringTable.h"
#include "settings/ClockSettings.h"

namespace koral {
namespace {

SystemTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

TEST(ClockSettings, SecondsSince2000) {
    struct Case {
        SystemTime time;
        std::uint32_t seconds;
    };
    const Case cases[] = {
        {At(2000, 1, 1), 0},
        {At(2024, 3, 15, 12, 34, 56), 763821296u},  // 0x2D86FCF0
        {At(2000, 3, 1), 60 * 86400u},              // 2000-02-29 counts
        // 2100 is a leap year to the panel: 29 February 2100 is a day.
        {At(2100, 3, 1), (100 * 365 + 25 + 31 + 29) * 86400u},
        {At(2136, 2, 6, 6, 28, 15), 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockSecondsOf(c.time), c.seconds) << c.time.wYear;
        const CChecked<std::uint32_t> atOk = ClockSecondsAtOk(c.time, c.time);
        ASSERT_TRUE(atOk.Ok());
        EXPECT_EQ(atOk.Value(), c.seconds);
    }
    EXPECT_EQ(ClockSecondsOf(At(2136, 2, 6, 6, 28, 16)), 0u);  // the bare arithmetic wraps...
}

TEST(ClockSettings, OkRefusesDatesThePanelClockCannotHold) {
    struct Case {
        SystemTime date;
        int message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {At(1999, 12, 31), IDS_DATE_BEFORE_2000, MessageIcon::Information},
        {At(2136, 2, 6, 6, 28, 16), IDS_CLOCK_BEYOND_PANEL, MessageIcon::Information},  // ...OK does not
        {At(2136, 2, 7), IDS_CLOCK_BEYOND_PANEL, MessageIcon::Information},
        {At(9999, 1, 1), IDS_CLOCK_BEYOND_PANEL, MessageIcon::Information},
    };
    for (const Case& c : cases) {
        const CChecked<std::uint32_t> seconds = ClockSecondsAtOk(c.date, c.date);
        ASSERT_FALSE(seconds.Ok()) << c.date.wYear;
        EXPECT_EQ(seconds.Error().stringId, c.message);
        EXPECT_EQ(seconds.Error().icon, c.icon);
        EXPECT_EQ(seconds.Error().controlId, kTimeCalendarId);
    }
}

TEST(ClockSettings, TheCalendarGivesTheDateThePickerTheTimeOfDay) {
    const CChecked<std::uint32_t> seconds = ClockSecondsAtOk(At(1980, 5, 5, 12, 34, 56), At(2024, 3, 15, 1, 1, 1));
    ASSERT_TRUE(seconds.Ok());
    EXPECT_EQ(seconds.Value(), 763821296u);
}

TEST(ClockSettings, CalendarLimitsAreThePanelClocksFirstAndLastSecond) {
    const SystemTime first = FirstPanelClockTime();
    const SystemTime last = LastPanelClockTime();
    EXPECT_FALSE(ClockFieldsDiffer(first, At(2000, 1, 1)));
    EXPECT_FALSE(ClockFieldsDiffer(last, At(2136, 2, 6, 6, 28, 15)));
}

TEST(ClockSettings, FollowsThePanelThenTheComputerThenNothing) {
    CClockFollower follower;
    const SystemTime panel = At(2024, 3, 15, 12, 0, 0);
    const SystemTime computer = At(2024, 3, 15, 13, 0, 0);
    EXPECT_FALSE(ClockFieldsDiffer(follower.Start(panel, computer), panel));
    EXPECT_EQ(follower.Follow(), ClockFollow::Panel);
    EXPECT_EQ(follower.OnTick(panel, computer), std::nullopt);  // same second: nothing to set

    SystemTime later = panel;
    later.wSecond = 1;
    later.wMilliseconds = 500;
    const std::optional<SystemTime> shown = follower.OnTick(later, computer);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->wSecond, 1);
    SystemTime sameSecond = later;
    sameSecond.wMilliseconds = 900;
    sameSecond.wDayOfWeek = 3;
    EXPECT_EQ(follower.OnTick(sameSecond, computer), std::nullopt);  // weekday, milliseconds ignored

    EXPECT_EQ(follower.OnComputerTime(computer).wHour, 13);
    EXPECT_EQ(follower.Follow(), ClockFollow::Computer);
    SystemTime computerLater = computer;
    computerLater.wMinute = 1;
    ASSERT_TRUE(follower.OnTick(later, computerLater).has_value());
    EXPECT_EQ(follower.Stored().wMinute, 1);

    follower.OnUserEdit();  // a time change or a calendar pick
    EXPECT_EQ(follower.Follow(), ClockFollow::None);
    computerLater.wMinute = 2;
    EXPECT_EQ(follower.OnTick(later, computerLater), std::nullopt);
}

TEST(ClockSettings, WithoutALinkTheDialogStartsFromTheComputersTime) {
    CClockFollower follower;
    const SystemTime noPanel{};  // year 0: no clock read yet
    const SystemTime computer = At(2026, 12, 14, 8, 0, 0);
    EXPECT_FALSE(ClockFieldsDiffer(follower.Start(noPanel, computer), computer));
    EXPECT_EQ(follower.Follow(), ClockFollow::Computer);
}

}  // namespace
}  // namespace koral
