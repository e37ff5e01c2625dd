#include "display/ValueText.h"

#include <charconv>
#include <cmath>

namespace koral {

float CutToTenths(double value) {
    double tenths = std::trunc(value * 10.0);
    if (tenths == 0.0) tenths = 0.0;  // a whole number has no sign of zero
    return static_cast<float>(tenths) / 10.0f;
}

std::string FormatNumber(double value, int decimals, std::string_view decimalPoint) {
    if (!std::isfinite(value)) return std::string(kNoValueText);
    // Room for the largest double written in fixed notation (309 digits).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return std::string(kNoValueText);
    std::string text;
    text.reserve(static_cast<std::size_t>(result.ptr - buffer) + decimalPoint.size());
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '.') {
            text += decimalPoint;
        } else {
            text += *p;
        }
    }
    return text;
}

std::string FormatValueText(int unit, double value, bool fine, bool showUnit,
                            std::string_view decimalPoint) {
    if (!std::isfinite(value)) return std::string(kNoValueText);
    std::string number;
    std::string_view suffix;
    switch (unit) {
        case UNIT_CELSIUS:
            number = fine ? FormatNumber(value, 2, decimalPoint)
                          : FormatNumber(static_cast<double>(CutToTenths(value)), 1, decimalPoint);
            suffix = " °C";
            break;
        case UNIT_HPA:
            number = FormatNumber(value, 1, decimalPoint);
            suffix = " hPa";
            break;
        case UNIT_PERCENT:
            number = FormatNumber(value, 1, decimalPoint);
            suffix = " %";
            break;
        case UNIT_PPM:
            number = FormatNumber(value, 0, decimalPoint);
            suffix = " ppm";
            break;
        default:
            number = FormatNumber(value, 1, decimalPoint);
            break;
    }
    if (showUnit) number += suffix;
    return number;
}

}  // namespace koral
