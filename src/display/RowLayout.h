// Where the status field, the clock field and the value rows go in the main
// window's client area, for the probes that are present.
#pragma once

#include <array>
#include <optional>

#include "display/DisplayTypes.h"
#include "display/ProbeConfiguration.h"
#include "display/Quantity.h"

namespace koral {

// The arrangements of the rows; the first rule that matches picks one.
enum class Arrangement {
    // Link down, or temperature 1 + barometer + humidity: left column
    // temperature 1, humidity, pressure; right column dew point, vapour.
    Full,
    // Full width: temperature 1, temperature 2, pressure.
    Temp1Temp2Pressure,
    // Full width: temperature 1, pressure.
    Temp1Pressure,
    // Left column temperature 1, humidity; right column dew point, vapour.
    Temp1Humidity,
    // Full width: temperature 1, temperature 2.
    Temp1Temp2,
    // Temperature 1 alone.
    Temp1Alone,
    // Pressure alone.
    PressureAlone,
    // No barometer, humidity but no temperature 1: no rule applies and the
    // rows keep their places.
    Unchanged,
};

Arrangement ChooseArrangement(bool linkUp, const ProbeAvailability& available);

// Narrowest width of the clock field, and the limits of the frame width used as margin.
inline constexpr int kClockFieldWidth = 120;
inline constexpr int kMinFrameWidth = 2;
inline constexpr int kMaxFrameWidth = 20;

struct MainWindowLayout {
    Rect status;
    Rect clock;
    // Indexed by Quantity; empty for rows the arrangement does not place.
    std::array<std::optional<Rect>, kQuantityCount> rows;

    const std::optional<Rect>& RowOf(Quantity q) const { return rows[static_cast<std::size_t>(IndexOf(q))]; }
};

// `client`: client size; `statusHeight`: height of the status field taken at
// start-up; `frameWidth`: the system's dialog frame width (limited to 2..20).
// `clockWidth`: the width the clock field's date and time text needs (at
// least kClockFieldWidth is given). A window too small for the fields gives
// empty (zero-size) rectangles, never negative ones.
MainWindowLayout ComputeLayout(Size client, int statusHeight, int frameWidth, Arrangement arrangement,
                               int clockWidth = kClockFieldWidth);

}  // namespace koral
