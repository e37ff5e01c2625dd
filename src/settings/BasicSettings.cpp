/*
 * Converts the auto-off time between the panel's 5-second units and minutes and seconds, and the
 * default pressure between the panel's code and whole hPa in the edit.
 */
#include "settings/BasicSettings.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "settings/NumberText.h"

namespace koral {
namespace {

CInputError MalformedPressure() { return CInputError{kDefaultPressureEditId, IDS_INVALID_NUMBER}; }

// Whole hPa of a well-formed text, clamped; nullopt when malformed.
std::optional<long long> ClampedPressure(std::string_view text) {
    const CNumberText number = ParseNumberText(text, 0, ".");
    if (!number.valid) return std::nullopt;
    // Clamped after truncation: "500" gives 690, "1500" gives 1200.
    return std::clamp<long long>(TruncateToInteger(number.value), kDefaultPressureMin, kDefaultPressureMax);
}

}  // namespace

std::optional<CMinutesSeconds> AutoOffTimeOf(int units) {
    if (units < 0 || units > kAutoOffMaxUnits) return std::nullopt;
    return CMinutesSeconds{units * 5 / 60, units * 5 % 60};
}

int AutoOffUnitsOf(int minutes, int seconds) {
    const long long total = static_cast<long long>(minutes) * 60 + seconds;
    const long long units = std::clamp<long long>(total / 5, 0, kAutoOffMaxUnits);
    // 0:03 gives 3 / 5 = 0, lifted to 1; 1:03 gives 63 / 5 = 12.
    return units == 0 && seconds > 0 ? 1 : static_cast<int>(units);
}

std::string AutoOffTimeText(int units) {
    const int seconds = std::max(units, 0) * 5;
    const int remainder = seconds % 60;
    // Seconds below 10 get a leading zero; a negative count shows "0:00".
    return std::to_string(seconds / 60) + (remainder < 10 ? ":0" : ":") + std::to_string(remainder);
}

int AutoOffUnitsToWrite(int panelUnits, bool userPicked, int pickedUnits) {
    // Only an unchanged panel value in 252 .. 255 is written back; any other case, one above 255
    // included, writes the picked units.
    if (!userPicked && !AutoOffTimeOf(panelUnits) && panelUnits > kAutoOffMaxUnits && panelUnits <= 0xFF) {
        return panelUnits;
    }
    return pickedUnits;
}

std::string DefaultPressureText(int code) { return std::to_string(kDefaultPressureMin + 2LL * code); }

CChecked<std::string> DefaultPressureTextOnLeave(std::string_view text) {
    const std::optional<long long> hPa = ClampedPressure(text);
    if (!hPa) return MalformedPressure();
    return std::to_string(*hPa);
}

CChecked<int> DefaultPressureCodeAtOk(std::string_view text) {
    const std::optional<long long> hPa = ClampedPressure(text);
    if (!hPa) return MalformedPressure();
    // 1013 hPa gives (1013 - 690) / 2 = 161, which DefaultPressureText shows as 1012; 1200 gives
    // 255.
    return static_cast<int>((*hPa - kDefaultPressureMin) / 2);
}

}  // namespace koral
