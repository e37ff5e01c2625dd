// A calendar time with the fields of the panel clock (same fields as the
// Windows SYSTEMTIME record the program was first written against).
#pragma once

#include <cstdint>
#include <string>

namespace koral {

struct SystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;      // 1..12
    std::uint16_t wDayOfWeek = 0;  // 0 = Sunday
    std::uint16_t wDay = 0;        // 1..31
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// A date and time as every window, recording and export shows it: the short
// date and the time of the present C locale ("%x %X", "14.12.2026 07:20:54"
// in Polish), the form the platform of the design gives for "%c". Empty for
// a date or time that does not exist on the panel's calendar.
std::string FormatLocalDateTime(const SystemTime& time);

// The widest text FormatLocalDateTime gives in the present locale's form:
// two-digit days, months and hours and a four-digit year, for sizing the
// fields and columns that show it.
std::string WidestLocalDateTime();

// The computer's current local time.
SystemTime LocalSystemTime();

// Panel clock seconds since 2000-01-01 00:00:00 to a calendar date, counted
// the way the panel counts: whole years in four-year blocks that start with a
// leap year, every year divisible by 4 a leap year. Negative seconds give
// 2000-01-01 00:00:00. Only the date and time fields are written.
void PanelSecondsToTime(std::int64_t seconds, SystemTime& time);

// The inverse, for the clock write: seconds since 2000-01-01 00:00:00.
std::int64_t PanelTimeToSeconds(const SystemTime& time);

}  // namespace koral
