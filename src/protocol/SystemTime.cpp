/*
 * Converts between the panel clock's seconds since 2000-01-01 and calendar fields, and formats
 * calendar fields as local date and time text. The panel's leap rule (every year divisible by 4)
 * drives both seconds conversions and the day check in FormatLocalDateTime, so PanelTimeToSeconds
 * counts back exactly what PanelSecondsToTime counted forward. LocalSystemTime reads the computer
 * clock through localtime_r, and WidestLocalDateTime passes a fixed date through
 * FormatLocalDateTime.
 */
#include "protocol/SystemTime.h"

#include <ctime>

namespace koral {
namespace {

constexpr std::int64_t kDay = 86400;

bool IsPanelLeapYear(int year) { return year % 4 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1..12; FormatLocalDateTime checks it first, and the two seconds conversions
    // keep it inside that range.
    return month == 2 && IsPanelLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday, for the Gregorian calendar.
int WeekdayOf(int year, int month, int day) {
    // Worked case 2000-01-01: January counts in the year before, so 1999 + 499 - 19 + 4 + 0 + 1 =
    // 2484, and 2484 % 7 = 6, a Saturday.
    static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

}  // namespace

std::string WidestLocalDateTime() {
    SystemTime widest;
    // A valid date whose day, month, hour, minute and second all have two digits, so the text is
    // as long as the zero-padded form gets.
    widest.wYear = 2028;
    widest.wMonth = 12;
    widest.wDay = 28;
    widest.wHour = 20;
    widest.wMinute = 58;
    widest.wSecond = 58;
    return FormatLocalDateTime(widest);
}

std::string FormatLocalDateTime(const SystemTime& t) {
    const int year = t.wYear, month = t.wMonth, day = t.wDay;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || t.wHour > 23 || t.wMinute > 59 ||
        t.wSecond > 59) {
        return {};
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    // strftime reads tm_wday as given and does not work it out, so it is set here for formats that
    // show the weekday.
    tm.tm_wday = WeekdayOf(year, month, day);
    tm.tm_isdst = -1;
    char buffer[128];
    // strftime gives 0 when the text does not fit the buffer, and the result is then empty.
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%x %X", &tm);
    return std::string(buffer, length);
}

SystemTime LocalSystemTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(local.tm_year + 1900);
    t.wMonth = static_cast<std::uint16_t>(local.tm_mon + 1);
    t.wDayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
    t.wDay = static_cast<std::uint16_t>(local.tm_mday);
    t.wHour = static_cast<std::uint16_t>(local.tm_hour);
    t.wMinute = static_cast<std::uint16_t>(local.tm_min);
    t.wSecond = static_cast<std::uint16_t>(local.tm_sec);
    return t;
}

void PanelSecondsToTime(std::int64_t seconds, SystemTime& time) {
    std::int64_t rest = seconds < 0 ? 0 : seconds;
    int year = 2000;
    // Whole four-year blocks first (366 + 3 x 365 days), then single years.
    constexpr std::int64_t kBlock = (366 + 3 * 365) * kDay;
    // Example: 1521 days of seconds are one block (1461 days), giving 2004 with 60 days left;
    // January takes 31 and leap February 29, so the result is 2004-03-01 00:00:00.
    year += static_cast<int>(rest / kBlock) * 4;
    rest %= kBlock;
    for (;;) {
        const std::int64_t yearLength = (IsPanelLeapYear(year) ? 366 : 365) * kDay;
        if (rest < yearLength) break;
        rest -= yearLength;
        ++year;
    }
    int month = 1;
    while (month < 12 && rest >= DaysInMonth(year, month) * kDay) {
        rest -= DaysInMonth(year, month) * kDay;
        ++month;
    }
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(rest / kDay + 1);
    rest %= kDay;
    time.wHour = static_cast<std::uint16_t>(rest / 3600);
    time.wMinute = static_cast<std::uint16_t>(rest / 60 % 60);
    time.wSecond = static_cast<std::uint16_t>(rest % 60);
    time.wMilliseconds = 0;
}

std::int64_t PanelTimeToSeconds(const SystemTime& time) {
    std::int64_t days = 0;
    for (int year = 2000; year < time.wYear; ++year) days += IsPanelLeapYear(year) ? 366 : 365;
    for (int month = 1; month < time.wMonth && month <= 12; ++month) days += DaysInMonth(time.wYear, month);
    days += time.wDay > 0 ? time.wDay - 1 : 0;
    return days * kDay + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
}

}  // namespace koral
