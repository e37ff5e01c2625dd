/*
 * Converts the panel's display flags word and history display word to and from the dialog's
 * structs. Each Unpack reads the listed bits into fields, and each Pack builds a new word from
 * zero, so packing after unpacking drops every bit that is not listed.
 */
#include "settings/DisplaySettings.h"

namespace koral {

CDisplayFlags UnpackDisplayFlags(int word) {
    CDisplayFlags flags;
    // If bits 0 and 1 are both set, the result is Hundredth because bit 0 is tested first; if
    // neither is set, the default Tenth is kept.
    if (word & 0x01) {
        flags.resolution = TemperatureResolution::Hundredth;
    } else if (word & 0x02) {
        flags.resolution = TemperatureResolution::Auto;
    }
    if (word & 0x04) flags.unit = PressureUnit::MillimetreOfMercury;
    if (word & 0x08) flags.field3 = DisplayField3::Pressure;
    // Bits 4-5 are cast straight to the enum's order: 0 VapourContent, 1 DewPoint, 2 Clock, 3
    // PressureUnit.
    flags.field4 = static_cast<DisplayField4>((word >> 4) & 0x03);
    return flags;
}

std::uint16_t PackDisplayFlags(const CDisplayFlags& flags) {
    unsigned word = 0;
    if (flags.resolution == TemperatureResolution::Hundredth) word |= 0x01;
    if (flags.resolution == TemperatureResolution::Auto) word |= 0x02;
    if (flags.unit == PressureUnit::MillimetreOfMercury) word |= 0x04;
    if (flags.field3 == DisplayField3::Pressure) word |= 0x08;
    word |= static_cast<unsigned>(flags.field4) << 4;
    return static_cast<std::uint16_t>(word);
}

CHistoryFlags UnpackHistoryFlags(int word) {
    CHistoryFlags flags;
    flags.humidity = (word & 0x01) != 0;
    flags.temperature1 = (word & 0x02) != 0;
    flags.pressure = (word & 0x04) != 0;
    flags.temperature2 = (word & 0x08) != 0;
    flags.automatic = (word & 0x80) != 0;
    return flags;
}

std::uint16_t PackHistoryFlags(const CHistoryFlags& flags) {
    unsigned word = 0;
    if (flags.humidity) word |= 0x01;
    if (flags.temperature1) word |= 0x02;
    if (flags.pressure) word |= 0x04;
    if (flags.temperature2) word |= 0x08;
    if (flags.automatic) word |= 0x80;
    return static_cast<std::uint16_t>(word);
}

}  // namespace koral
