// The text a value row shows for its number: the unit kinds, the cut of a
// one-decimal temperature to tenths, and the locale's decimal separator.
#pragma once

#include <string>
#include <string_view>

namespace koral {

// Unit kinds of the value rows. The numbers are what the DDE server reads back
// from a row and formats by, so they are fixed.
enum UnitKind : int {
    UNIT_NONE = 0,
    UNIT_CELSIUS = 3,
    UNIT_HPA = 5,
    UNIT_PERCENT = 7,
    UNIT_PPM = 8,
};

// What a row shows when it has no value, or when its value cannot be written.
inline constexpr std::string_view kNoValueText = "???";

// A one-decimal temperature is never rounded up: the value times 10 is cut
// toward zero to a whole number, which is divided by 10 in single precision.
// 21.37 -> 21.3, -3.47 -> -3.4, -0.05 -> 0.0 (never "-0.0"). A value beyond
// single precision gives an infinity, which is written as "???".
float CutToTenths(double value);

// Writes `value` with `decimals` digits after the point (rounded to nearest),
// using `decimalPoint` in place of the full stop. Independent of the global
// locale, so the caller decides the separator.
std::string FormatNumber(double value, int decimals, std::string_view decimalPoint);

// The value text of a row:
//   UNIT_CELSIUS  "%.1f °C" of the value cut to tenths; with `fine` "%.2f °C"
//   UNIT_HPA      "%.1f hPa"
//   UNIT_PERCENT  "%.1f %"
//   UNIT_PPM      "%.0f ppm"
// Without `showUnit` only the number is written. UNIT_NONE (or any unknown
// kind) writes the number with one decimal and no unit. A value that is not a
// finite number gives "???".
std::string FormatValueText(int unit, double value, bool fine, bool showUnit, std::string_view decimalPoint);

}  // namespace koral
