/*
 * Parses and formats the text of number edits. Well-formedness is checked first. The value is then
 * built digit by digit as a double capped at kNumberSaturation, so no string of digits can
 * overflow. ParseNumberText rebuilds the control's text through FormatFixed. TruncateToInteger and
 * TenthsOf turn parsed doubles into whole numbers under the same cap.
 */
#include "settings/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace koral {
namespace {

bool IsSeparator(char c) { return c == '.' || c == ','; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading digits of `digits` (no sign) as a saturated magnitude.
double DigitsValue(std::string_view digits) {
    double value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) break;
        // The cap is applied at each step, so "99999999999" stays at 1e9 instead of growing. The
        // first non-digit ends the run.
        value = std::min(value * 10 + (c - '0'), kNumberSaturation);
    }
    return value;
}

// The integer at the start of `text`: an optional minus, then digits.
double LeadingInteger(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const double magnitude = DigitsValue(negative ? text.substr(1) : text);
    return negative ? -magnitude : magnitude;
}

// Well formed: at least one digit, an optional leading minus, at most one
// separator. An empty text (or a lone minus or separator) holds no number.
bool IsWellFormed(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), IsDigit)) return false;
    bool separatorSeen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (separatorSeen) return false;
            separatorSeen = true;
        } else if (c == '-') {
            if (i != 0) return false;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsNumberEditCharacter(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U'-'; }

CNumberText ParseNumberText(std::string_view text, int decimals, std::string_view decimalPoint) {
    CNumberText result;
    if (!IsWellFormed(text)) return result;
    decimals = std::clamp(decimals, 0, 9);
    // npos is the largest size_t, so min picks whichever separator is present; IsWellFormed
    // already allows only one.
    const std::size_t s = std::min(text.find('.'), text.find(','));
    double value = 0;
    if (s == std::string_view::npos) {
        value = LeadingInteger(text);
    } else {
        // For example, "12,345" with 2 decimals gives s = 2, cut "12,34", fraction "34", whole 12,
        // part 0.34 and value 12.34; the 5 is dropped without rounding.
        const std::string_view cut = text.substr(0, s + 1 + static_cast<std::size_t>(decimals));
        const std::string_view fraction = cut.substr(s + 1);
        const double whole = LeadingInteger(cut.substr(0, s));
        const double part = DigitsValue(fraction) / std::pow(10.0, static_cast<double>(fraction.size()));
        // Subtracting is needed because whole has no usable sign when the integer part is 0: -0.0
        // + 0.5 would give 0.5.
        value = text.front() == '-' ? whole - part : whole + part;
    }
    // Since -0.0 == 0 is true, this replaces negative zero with positive zero, for example for
    // "-0" or "-0,0".
    if (value == 0) value = 0;  // no negative zero
    result.valid = true;
    result.value = value;
    result.text = FormatFixed(value, decimals, decimalPoint);
    return result;
}

std::optional<long long> ParseIntegerText(std::string_view text) {
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
    // All characters are already checked to be digits, so LeadingInteger reads the whole text.
    // Magnitudes above 1e9 come back as 1e9 or -1e9.
    return static_cast<long long>(LeadingInteger(text));
}

std::string FormatFixed(double value, int decimals, std::string_view decimalPoint) {
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, -1e15, 1e15);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 9));
    std::string text(buffer, result.ptr);
    // For example, -0.04 with 1 decimal formats as "-0.0"; only the minus, zeros and the point
    // remain, so the minus is dropped.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimalPoint);
    return text;
}

long long TruncateToInteger(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<long long>(std::trunc(std::clamp(value, -kNumberSaturation, kNumberSaturation)));
}

long long TenthsOf(double value) {
    if (!std::isfinite(value)) return 0;
    const double tenths = std::clamp(value, -kNumberSaturation, kNumberSaturation) * 10;
    // The nudge points away from zero, so a value * 10 that lies just short of a whole number
    // truncates onto it. At 1e-6, it is far too small to reach the next tenth.
    return static_cast<long long>(std::trunc(tenths + (tenths < 0 ? -1e-6 : 1e-6)));
}

}  // namespace koral
