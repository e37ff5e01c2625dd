// Alarm thresholds as the alarm dialogs edit them: tenths of the quantity's
// unit on the panel, one decimal in the edits, each kind with its range.
#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsResult.h"

namespace koral {

enum class ThresholdKind {
    Temperature,         // -200.0 .. 550.0
    Humidity,            // 0.0 .. 99.9
    Pressure,            // 500.0 .. 1200.0
    Hysteresis,          // 0.0 .. 100.0
    HumidityHysteresis,  // 0.0 .. 99.9
};

// The range in tenths.
struct CTenthsRange {
    int low = 0;
    int high = 0;
};

CTenthsRange RangeOf(ThresholdKind kind);

// A count of tenths as the edit shows it ("%.1f", the locale's separator).
std::string TenthsText(long long tenths, std::string_view decimalPoint);

// The edit's text when it loses the focus: the number with one decimal,
// brought into the kind's range. A malformed number is refused (message 140)
// and the text stays as typed.
CChecked<std::string> ThresholdTextOnLeave(std::string_view text, ThresholdKind kind, std::string_view decimalPoint,
                                           int controlId);

// The tenths a write sends: the number brought into the range, times 10, cut
// toward zero. A malformed number is refused (message 140).
CChecked<int> ThresholdTenthsAtOk(std::string_view text, ThresholdKind kind, int controlId);

}  // namespace koral
