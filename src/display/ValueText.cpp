/*
 * Turns a row's number into its shown text. FormatValueText picks the decimals and the unit suffix
 * by unit kind, and cuts a one-decimal temperature with CutToTenths. It then hands the number to
 * FormatNumber, which writes it with std::to_chars and swaps in the caller's separator.
 */
#include "display/ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace koral {

float CutToTenths(double value) {
    // Example: 7.99 gives 79.9, which is cut to 79, then 79.0f / 10.0f gives the float nearest
    // 7.9.
    double tenths = std::trunc(value * 10.0);
    if (tenths == 0.0) tenths = 0.0;  // a whole number has no sign of zero
    // Beyond single precision there is no number to show (and no defined conversion).
    if (std::isnan(tenths)) return std::numeric_limits<float>::quiet_NaN();
    // For example, 1e40 gives 1e41 tenths, which is above the float maximum, so +infinity comes
    // back.
    if (std::fabs(tenths) > static_cast<double>(std::numeric_limits<float>::max())) {
        return tenths > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(tenths) / 10.0f;
}

std::string FormatNumber(double value, int decimals, std::string_view decimalPoint) {
    if (!std::isfinite(value)) return std::string(kNoValueText);
    // Room for the largest double written in fixed notation (309 digits).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return std::string(kNoValueText);
    std::string text;
    text.reserve(static_cast<std::size_t>(result.ptr - buffer) + decimalPoint.size());
    for (const char* p = buffer; p != result.ptr; ++p) {
        // Each full stop becomes the whole separator string: "3.5" with "," gives "3,5".
        if (*p == '.') {
            text += decimalPoint;
        } else {
            text += *p;
        }
    }
    return text;
}

std::string FormatValueText(int unit, double value, bool fine, bool showUnit, std::string_view decimalPoint) {
    int decimals = 1;
    std::string_view suffix;
    switch (unit) {
        case UNIT_CELSIUS:
            if (fine) {
                decimals = 2;
            } else {
                // 21.3f widened to double is 21.2999992..., yet rounding to one decimal still
                // writes "21.3".
                value = static_cast<double>(CutToTenths(value));
            }
            suffix = " °C";
            break;
        case UNIT_HPA: suffix = " hPa"; break;
        case UNIT_PERCENT: suffix = " %"; break;
        case UNIT_PPM:
            decimals = 0;
            suffix = " ppm";
            break;
        default: break;
    }
    if (!std::isfinite(value)) return std::string(kNoValueText);
    std::string text = FormatNumber(value, decimals, decimalPoint);
    if (showUnit) text += suffix;
    return text;
}

}  // namespace koral
