// Numbers typed into the settings dialogs: the decimal edit of the thresholds
// and the default pressure (SNumberEdit), and the plain integer edits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace koral {

// Every number read from an edit is saturated to this magnitude, so any
// string of digits stays a finite value that the caller then clamps.
inline constexpr double kNumberSaturation = 1e9;

// The characters SNumberEdit lets through as typed: digits, the point, the
// comma and the minus sign (backspace is an editing key, not a character).
bool IsNumberEditCharacter(char32_t character);

// What SNumberEdit::GetValue makes of the edit's text.
struct CNumberText {
    bool valid = false;
    double value = 0;  // only when valid
    std::string text;  // only when valid: the value with the edit's decimals, for the control
};

// SNumberEdit::GetValue. The first point or comma is the decimal separator;
// a second one, a minus sign after the first character, or any character
// other than digits, separators and the minus make the text malformed (the
// edit then shows message 140 once and nothing is clamped or written). Digits
// beyond `decimals` are cut, not rounded; a text that starts with a minus is
// negative also when its integer part is 0 ("-0,5" is -0.5). A text without
// a digit (empty, a lone minus or separator) is malformed too: an emptied
// field is not taken as 0. The normalised text uses `decimalPoint`.
CNumberText ParseNumberText(std::string_view text, int decimals, std::string_view decimalPoint);

// The integer of a number-only edit: an optional minus and digits, saturated;
// anything else, an empty text included, is malformed (nullopt).
std::optional<long long> ParseIntegerText(std::string_view text);

// `value` with `decimals` places (rounded to nearest), `decimalPoint` in
// place of the full stop; never "-0.0".
std::string FormatFixed(double value, int decimals, std::string_view decimalPoint);

// A parsed value truncated toward zero, as the dialogs take whole numbers.
long long TruncateToInteger(double value);

// The count of tenths of a value with at most one decimal, truncated toward
// zero. The value comes from decimal text, so value * 10 lies a hair off a
// whole number (2.3 * 10 = 22.999...); that hair is not a tenth.
long long TenthsOf(double value);

}  // namespace koral
