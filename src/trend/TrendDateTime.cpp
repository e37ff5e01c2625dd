#include "trend/TrendDateTime.h"

#include <array>
#include <cctype>
#include <ctime>
#include <string>

#include "trend/TrendTable.h"

namespace koral {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to `maxDigits` digits at `pos`; nothing without a digit.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, std::size_t& digits) {
    digits = 0;
    int value = 0;
    while (pos < text.size() && IsDigit(text[pos]) && digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

DateOrder LocaleDateOrder() {
    std::tm probe{};
    probe.tm_year = 2001 - 1900;
    probe.tm_mon = 10;  // November
    probe.tm_mday = 22;
    char buffer[64];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%x", &probe);
    const std::string_view text(buffer, length);
    const std::size_t day = text.find("22");
    const std::size_t month = text.find("11");
    if (day != std::string_view::npos && month != std::string_view::npos && month < day) return DateOrder::MonthFirst;
    return DateOrder::DayFirst;
}

bool SplitClockText(std::string_view text, DateTimeText& t) {
    std::size_t pos = 0;
    std::array<int, 3> clock{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::size_t count = 0;
        const auto number = ReadNumber(text, pos, 2, count);
        if (!number) return false;
        clock[i] = *number;
        if (i == 2) break;
        if (pos >= text.size() || text[pos] != ':') return false;
        ++pos;
    }
    const std::string_view rest = Trim(text.substr(pos));
    t.hour = clock[0];
    t.twelveHour = false;
    if (!rest.empty()) {
        const bool am = EqualsNoCase(rest, "AM");
        const bool pm = EqualsNoCase(rest, "PM");
        if (!am && !pm) return false;
        if (t.hour < 1 || t.hour > 12) return false;
        t.hour = t.hour % 12 + (pm ? 12 : 0);
        t.twelveHour = true;
    }
    t.minute = clock[1];
    t.second = clock[2];
    return true;
}

std::optional<DateTimeText> SplitDateTimeText(std::string_view text) {
    text = Trim(text);
    std::size_t pos = 0;
    std::array<int, 3> date{};
    std::array<std::size_t, 3> digits{};
    char dateSeparator = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto number = ReadNumber(text, pos, 4, digits[i]);
        if (!number) return std::nullopt;
        date[i] = *number;
        if (i == 2) break;
        if (pos >= text.size()) return std::nullopt;
        const char c = text[pos];
        if (c != '.' && c != '/' && c != '-') return std::nullopt;
        if (dateSeparator != 0 && c != dateSeparator) return std::nullopt;
        dateSeparator = c;
        ++pos;
    }
    // Some locales end the date with a full stop ("14.12.2026.").
    if (pos < text.size() && text[pos] == dateSeparator) ++pos;
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T')) return std::nullopt;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) ++pos;

    DateTimeText t;
    if (!SplitClockText(text.substr(pos), t)) return std::nullopt;
    t.separator = dateSeparator;
    if (digits[0] == 4) {
        t.yearFirst = true;
        t.year = date[0];
        t.dateA = date[1];
        t.dateB = date[2];
    } else {
        if (digits[2] != 2 && digits[2] != 4) return std::nullopt;
        t.twoDigitYear = digits[2] == 2;
        t.year = t.twoDigitYear ? (date[2] < 70 ? 2000 + date[2] : 1900 + date[2]) : date[2];
        t.dateA = date[0];
        t.dateB = date[1];
    }
    return t;
}

bool DateOrderMatters(const DateTimeText& t) { return !t.yearFirst && t.separator == '/'; }

std::optional<std::int64_t> CalendarSecondsOf(const DateTimeText& t, DateOrder order) {
    int month = t.dateA, day = t.dateB;
    // Only dates with slashes come month first (the C and American locales);
    // with full stops or dashes the day leads.
    if (!t.yearFirst && (!DateOrderMatters(t) || order == DateOrder::DayFirst)) std::swap(month, day);
    if (!IsValidCalendarTime(t.year, month, day, t.hour, t.minute, t.second)) return std::nullopt;
    return CalendarSeconds(t.year, month, day, t.hour, t.minute, t.second);
}

std::optional<std::int64_t> ParseRecordDateTime(std::string_view text, DateOrder preferred) {
    const std::optional<DateTimeText> t = SplitDateTimeText(text);
    if (!t) return std::nullopt;
    DateOrder order = preferred;
    if (t->dateA > 12) order = DateOrder::DayFirst;
    if (t->dateB > 12) order = DateOrder::MonthFirst;
    return CalendarSecondsOf(*t, order);
}

}  // namespace koral
