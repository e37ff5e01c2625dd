// The auto-off time and the default pressure dialogs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsResult.h"

namespace koral {

// Auto-off: units of 5 seconds, 0 .. 251 (20:55).
inline constexpr int kAutoOffMaxUnits = 251;

struct CMinutesSeconds {
    int minutes = 0;
    int seconds = 0;
};

// The picker's time for the panel's units; nullopt above 251, which lies
// outside the picker's range (the picker then keeps 00:00:00).
std::optional<CMinutesSeconds> AutoOffTimeOf(int units);

// The units for the picker's minutes and seconds: rounded down to 5 s,
// capped at 251, and at least 1 when any second is set (0:03 gives 1).
int AutoOffUnitsOf(int minutes, int seconds);

// The panel's units as minutes and seconds ("21:15" for 255), also beyond
// the picker, for the note that says so.
std::string AutoOffTimeText(int units);

// What OK writes: the time picked, except that a panel value beyond the
// picker (above 251) that the user has not changed is written back as it
// is, never as the picker's 00:00:00.
int AutoOffUnitsToWrite(int panelUnits, bool userPicked, int pickedUnits);

// Default pressure: code c stands for 690 + 2c hPa.
inline constexpr int kDefaultPressureEditId = 1092;
inline constexpr int kDefaultPressureMin = 690;
inline constexpr int kDefaultPressureMax = 1200;

// The edit's text for the panel's code ("%d" of the pressure).
std::string DefaultPressureText(int code);

// The edit's text when it loses the focus: the number cut to whole hPa and
// brought into 690 .. 1200. A malformed number is refused (message 140) and
// the text stays as typed.
CChecked<std::string> DefaultPressureTextOnLeave(std::string_view text);

// The code a write sends: whole hPa clamped to 690 .. 1200, an odd pressure
// stored as the even one below. A malformed number is refused (message 140).
CChecked<int> DefaultPressureCodeAtOk(std::string_view text);

}  // namespace koral
