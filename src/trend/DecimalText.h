// The numbers of the chart files: an optional sign, digits and at most one
// decimal mark. Read a million times when a year of records opens, so the
// usual short forms are read without a general number parser.
#pragma once

#include <optional>
#include <string_view>

#include <cstdint>

namespace koral {

// Up to this many digits a decimal number is worked out in one division,
// exactly as the general parser reads it: the digits form an integer below
// 2^53 and the power of ten is a double exactly.
inline constexpr int kQuickDecimalDigits = 15;

// The number of `digits` (at most kQuickDecimalDigits of them) of which the
// last `decimals` follow the point.
double QuickDecimal(std::uint64_t digits, int decimals, bool negative);

// The value of `text` (a sign, digits with at most one '.' or `mark`, at
// least one digit, nothing else) as the nearest double, exactly as
// std::from_chars gives it; nothing when the text is not of that form.
std::optional<double> ParseDecimalText(std::string_view text, char mark = '.');

}  // namespace koral
