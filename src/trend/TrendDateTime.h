// Reading back the date and time the program writes into its text files: the
// short date and time of the writer's locale ("14.12.2026 07:20:54" in
// Polish, "12/14/26 07:20:54" in the C locale, "12/14/2026 07:20:54 AM" in
// American English, "2026-12-14 07:20:54" in ISO form).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace koral {

// Which of the first two numbers of a date is the day when the year is last.
enum class DateOrder { DayFirst, MonthFirst };

// The order of the short date of the C locale in force, found by formatting a
// known date; the reader prefers it when a date such as 03/04/2026 fits both.
DateOrder LocaleDateOrder();

// A date-time text taken apart, before the order of its date is known.
struct DateTimeText {
    int dateA = 0, dateB = 0;  // the date's numbers other than the year, as written
    int year = 0;
    bool yearFirst = false;  // year-month-day
    char separator = 0;      // of the date: '.', '/' or '-'
    bool twoDigitYear = false;
    bool twelveHour = false;  // AM or PM after the time
    int hour = 0, minute = 0, second = 0;
};
std::optional<DateTimeText> SplitDateTimeText(std::string_view text);
// The time of day after the date ("07:20:54", "7:20:54 PM") into `t`'s
// hour, minute, second and twelveHour; false when it is none.
bool SplitClockText(std::string_view text, DateTimeText& t);
// A date with slashes and the year last: day/month or month/day.
bool DateOrderMatters(const DateTimeText& t);
// Calendar seconds of the text read in `order` (where the order matters), or
// nothing when that is no real date.
std::optional<std::int64_t> CalendarSecondsOf(const DateTimeText& t, DateOrder order);

// Calendar seconds (see CalendarSeconds) of a date-time text, or nothing
// when it is not one. A date with slashes is read in the `preferred` order;
// one with full stops or dashes, or whose first number is above 12, day
// first; a two-digit year is 2000..2069 or 1970..1999.
std::optional<std::int64_t> ParseRecordDateTime(std::string_view text, DateOrder preferred);

}  // namespace koral
