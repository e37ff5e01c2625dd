// The numbers of the chart files: an optional sign, digits and at most one
// decimal mark. Read a million times when a year of records opens, so the
// usual short forms are read without a general number parser.
#pragma once

#include <optional>
#include <string_view>

namespace koral {

// The value of `text` (a sign, digits with at most one '.' or `mark`, at
// least one digit, nothing else) as the nearest double, exactly as
// std::from_chars gives it; nothing when the text is not of that form.
std::optional<double> ParseDecimalText(std::string_view text, char mark = '.');

}  // namespace koral
