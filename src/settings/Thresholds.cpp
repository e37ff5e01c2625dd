/*
 * Turns threshold edits into tenths, brings them into the kind's range, and formats tenths back as
 * edit text. The leave path and the OK path both go through ClampedTenths, so the text shown after
 * leaving an edit and the value sent at OK agree.
 */
#include "settings/Thresholds.h"

#include <algorithm>
#include <cstdlib>

#include "resources/StringTable.h"
#include "settings/NumberText.h"

namespace koral {
namespace {

// Tenths of the text (one decimal kept, the rest cut), in the kind's range.
std::optional<int> ClampedTenths(std::string_view text, ThresholdKind kind) {
    const CNumberText number = ParseNumberText(text, 1, ".");
    if (!number.valid) return std::nullopt;
    const CTenthsRange range = RangeOf(kind);
    // The clamp is done in long long before narrowing to int, so a huge entry cannot overflow int.
    // For example, a humidity of 123.4 gives 1234, which is clamped to 999.
    return static_cast<int>(std::clamp<long long>(TenthsOf(number.value), range.low, range.high));
}

}  // namespace

CTenthsRange RangeOf(ThresholdKind kind) {
    switch (kind) {
        case ThresholdKind::Temperature: return {-2000, 5500};
        case ThresholdKind::Humidity: return {0, 999};
        case ThresholdKind::Pressure: return {5000, 12000};
        case ThresholdKind::Hysteresis: return {0, 1000};
        case ThresholdKind::HumidityHysteresis: return {0, 999};
    }
    // Reached only for a value outside the enumerators. It gives the range 0..0.
    return {};
}

std::string TenthsText(long long tenths, std::string_view decimalPoint) {
    // Sign and magnitude are handled apart, so -5 gives "-0" + point + "5", not a "-" after the
    // point.
    const long long magnitude = std::llabs(tenths);
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += decimalPoint;
    text += std::to_string(magnitude % 10);
    return text;
}

CChecked<std::string> ThresholdTextOnLeave(std::string_view text, ThresholdKind kind, std::string_view decimalPoint,
                                           int controlId) {
    const std::optional<int> tenths = ClampedTenths(text, kind);
    // Refused with the default warning icon. The text is not touched here.
    if (!tenths) return CInputError{controlId, IDS_INVALID_NUMBER};
    return TenthsText(*tenths, decimalPoint);
}

CChecked<int> ThresholdTenthsAtOk(std::string_view text, ThresholdKind kind, int controlId) {
    const std::optional<int> tenths = ClampedTenths(text, kind);
    if (!tenths) return CInputError{controlId, IDS_INVALID_NUMBER};
    return *tenths;
}

}  // namespace koral
