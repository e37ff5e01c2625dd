/*
 * Parses decimal text that uses either '.' or the caller's mark as the point. Up to
 * kQuickDecimalDigits digits are gathered into an integer and divided by a power of ten; longer
 * numbers go to std::from_chars.
 */
#include "trend/DecimalText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace koral {
namespace {

constexpr std::array<double, kQuickDecimalDigits + 1> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

double QuickDecimal(std::uint64_t digits, int decimals, bool negative) {
    // For example digits 12345 with decimals 2 gives 12345 / 1e2 = 123.45; decimals must not
    // exceed kQuickDecimalDigits, the last index of the table.
    const double value = static_cast<double>(digits) / kPowersOfTen[static_cast<std::size_t>(decimals)];
    return negative ? -value : value;
}

std::optional<double> ParseDecimalText(std::string_view text, char mark) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    std::uint64_t digitsValue = 0;
    int digits = 0, decimals = 0;
    bool marked = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            if (marked) ++decimals;
            // Stops gathering once the count passes the limit; the characters left unread are
            // checked again below.
            if (digits > kQuickDecimalDigits) break;
        } else if ((c == '.' || c == mark) && !marked) {
            marked = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or empty text has no digit and is refused.
    if (digits == 0) return std::nullopt;
    if (digits <= kQuickDecimalDigits) {
        return QuickDecimal(digitsValue, decimals, negative);
    }
    // Many digits: the general parser, on the text with a point for its mark.
    std::string plain(text.substr(text[0] == '+' ? 1 : 0));
    for (std::size_t j = 0; j < plain.size(); ++j) {
        char& c = plain[j];
        if (c == mark) c = '.';
        const bool sign = c == '-' && j == 0;
        if (c != '.' && !sign && (c < '0' || c > '9')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

}  // namespace koral
