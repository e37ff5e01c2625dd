// The display flags word ("Wyświetlanie") and the history display word
// ("Wyświetlanie historii na panelu").
#pragma once

#include <cstdint>

namespace koral {

enum class TemperatureResolution { Tenth, Hundredth, Auto };   // "0.1", "0.01", "Auto"
enum class PressureUnit { HectoPascal, MillimetreOfMercury };  // "hPa", "mmHg"
enum class DisplayField3 { DewPoint, Pressure };
enum class DisplayField4 { VapourContent, DewPoint, Clock, PressureUnit };

// Bits 0-1 resolution (bit 0 wins over bit 1 when reading), bit 2 unit,
// bit 3 field 3, bits 4-5 field 4.
struct CDisplayFlags {
    TemperatureResolution resolution = TemperatureResolution::Tenth;
    PressureUnit unit = PressureUnit::HectoPascal;
    DisplayField3 field3 = DisplayField3::DewPoint;
    DisplayField4 field4 = DisplayField4::VapourContent;

    bool operator==(const CDisplayFlags&) const = default;
};

CDisplayFlags UnpackDisplayFlags(int word);
// Built from nothing: bits the dialog does not know are written as 0.
std::uint16_t PackDisplayFlags(const CDisplayFlags& flags);

// Bit 0 humidity, 1 temperature 1, 2 pressure, 3 temperature 2, 7 automatic.
struct CHistoryFlags {
    bool automatic = false;
    bool temperature1 = false;
    bool temperature2 = false;
    bool humidity = false;
    bool pressure = false;

    bool operator==(const CHistoryFlags&) const = default;
};

CHistoryFlags UnpackHistoryFlags(int word);
// The quantity bits come from the boxes also while "automatic" greys them.
std::uint16_t PackHistoryFlags(const CHistoryFlags& flags);

// The four quantity boxes are enabled exactly while "automatic" is not ticked.
inline bool HistoryQuantitiesEnabled(const CHistoryFlags& flags) { return !flags.automatic; }

}  // namespace koral
