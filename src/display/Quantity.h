// The six quantities of the live display and what belongs to each: its value
// row control, caption text, unit kind, configuration name and default colours.
#pragma once

#include <array>
#include <string_view>

#include "display/DisplayTypes.h"
#include "display/ValueText.h"
#include "resources/StringTable.h"

namespace koral {

// In the order of the configuration sections (TEMP1, TEMP2, RH, PRESSURE, DP, WB).
enum class Quantity : int {
    Temp1 = 0,
    Temp2 = 1,
    Humidity = 2,
    Pressure = 3,
    DewPoint = 4,
    Vapour = 5,
};

inline constexpr int kQuantityCount = 6;

inline constexpr std::array<Quantity, kQuantityCount> kAllQuantities = {
    Quantity::Temp1, Quantity::Temp2, Quantity::Humidity, Quantity::Pressure, Quantity::DewPoint, Quantity::Vapour,
};

constexpr int IndexOf(Quantity q) { return static_cast<int>(q); }

struct QuantityInfo {
    Quantity quantity;
    int rowControlId;     // the value row of the main window
    int captionStringId;  // caption of the row's band
    UnitKind unit;
    std::string_view configName;  // section name and key ending in the configuration
    ColorRef defaultBackground;
    ColorRef defaultText;
};

inline constexpr std::array<QuantityInfo, kQuantityCount> kQuantityInfo = {{
    {Quantity::Temp1, 1003, IDS_CAPTION_TEMP1, UNIT_CELSIUS, "TEMP1", MakeRgb(202, 228, 255), MakeRgb(0, 64, 128)},
    {Quantity::Temp2, 1004, IDS_CAPTION_TEMP2, UNIT_CELSIUS, "TEMP2", MakeRgb(184, 218, 255), MakeRgb(0, 50, 100)},
    {Quantity::Humidity, 1007, IDS_CAPTION_HUMIDITY, UNIT_PERCENT, "RH", MakeRgb(184, 218, 255), MakeRgb(0, 50, 100)},
    {Quantity::Pressure, 1005, IDS_CAPTION_PRESSURE, UNIT_HPA, "PRESSURE", MakeRgb(164, 208, 255), MakeRgb(0, 36, 72)},
    {Quantity::DewPoint, 1006, IDS_CAPTION_DEW_POINT, UNIT_CELSIUS, "DP", MakeRgb(164, 208, 208), MakeRgb(24, 48, 48)},
    {Quantity::Vapour, 1008, IDS_CAPTION_VAPOUR, UNIT_PPM, "WB", MakeRgb(200, 228, 228), MakeRgb(30, 60, 60)},
}};

constexpr const QuantityInfo& InfoOf(Quantity q) { return kQuantityInfo[static_cast<std::size_t>(q)]; }

}  // namespace koral
