// The quantities of the panel's alarm thresholds, one row each in the
// threshold dialogs: row r holds thresholds 2r (lower) and 2r + 1 (upper).
#pragma once

#include <array>

namespace koral {

struct ThresholdRow {
    const char* quantity;  // a dialog text
    const char* unit;
};

inline constexpr std::array<ThresholdRow, 4> kThresholdRows{{
    {"Temperatura 1", "°C"},
    {"Temperatura 2", "°C"},
    {"Wilgotność względna", "%"},
    {"Ciśnienie", "hPa"},
}};

}  // namespace koral
