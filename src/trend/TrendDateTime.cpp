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

std::optional<std::int64_t> ParseRecordDateTime(std::string_view text, DateOrder preferred) {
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

    std::array<int, 3> clock{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::size_t count = 0;
        const auto number = ReadNumber(text, pos, 2, count);
        if (!number) return std::nullopt;
        clock[i] = *number;
        if (i == 2) break;
        if (pos >= text.size() || text[pos] != ':') return std::nullopt;
        ++pos;
    }
    const std::string_view rest = Trim(text.substr(pos));
    int hour = clock[0];
    if (!rest.empty()) {
        const bool am = EqualsNoCase(rest, "AM");
        const bool pm = EqualsNoCase(rest, "PM");
        if (!am && !pm) return std::nullopt;
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }

    int year = 0, month = 0, day = 0;
    if (digits[0] == 4) {
        year = date[0];
        month = date[1];
        day = date[2];
    } else {
        if (digits[2] != 2 && digits[2] != 4) return std::nullopt;
        year = digits[2] == 2 ? (date[2] < 70 ? 2000 + date[2] : 1900 + date[2]) : date[2];
        // Only dates with slashes come month first (the C and American
        // locales); with full stops or dashes the day leads.
        const bool monthFirstForm = dateSeparator == '/' && preferred == DateOrder::MonthFirst;
        const bool dayFirst = date[0] > 12 || (date[1] <= 12 && !monthFirstForm);
        day = dayFirst ? date[0] : date[1];
        month = dayFirst ? date[1] : date[0];
    }
    if (!IsValidCalendarTime(year, month, day, hour, clock[1], clock[2])) return std::nullopt;
    return CalendarSeconds(year, month, day, hour, clock[1], clock[2]);
}

}  // namespace koral
