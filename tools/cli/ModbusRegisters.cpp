/*
 * Turns a panel snapshot into the input register array: the status, the age, the serial number in
 * two words, and then, per quantity in kMqttQuantities order, a scaled signed value, its status
 * and a float in two words.
 */
#include "ModbusRegisters.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "MqttMessages.h"

namespace koral::cli {

// For example, a temperature of 21.37 gives 2137, and a pressure of 1013.25 gives round(10132.5) =
// 10133.
double ScaleFactor(Quantity q) {
    switch (q) {
        case Quantity::Temp1:
        case Quantity::Temp2:
        case Quantity::Humidity:
        case Quantity::DewPoint: return 100.0;
        case Quantity::Pressure: return 10.0;
        case Quantity::Vapour: return 0.1;  // tens of ppm: up to 327670 ppm
    }
    return 1.0;
}

ModbusRegisters RegistersOf(const PanelSnapshot& s) {
    ModbusRegisters r{};
    r[kRegStatus] = static_cast<std::uint16_t>(s.status);
    // An unknown or negative age reads 65535; an age of 65535 or more is held at 65534, so a known
    // age never looks unknown.
    r[kRegAge] = !s.ageSeconds || *s.ageSeconds < 0 ? kAgeUnknown
                 : *s.ageSeconds >= kAgeUnknown     ? static_cast<std::uint16_t>(kAgeUnknown - 1)
                                                    : static_cast<std::uint16_t>(*s.ageSeconds);
    // A negative serial number reads as 0; 123456 gives high word 1 and low word 57920.
    const auto serial = static_cast<std::uint32_t>(s.serial < 0 ? 0 : s.serial);
    r[kRegSerialHigh] = static_cast<std::uint16_t>(serial >> 16);
    r[kRegSerialLow] = static_cast<std::uint16_t>(serial & 0xFFFF);
    for (std::size_t i = 0; i < kMqttQuantities.size(); ++i) {
        const PublishedValue& v = s.values[i];
        const Quantity q = kMqttQuantities[i].quantity;
        std::int16_t scaled = kScaledError;
        float number = std::numeric_limits<float>::quiet_NaN();
        if (v.status == ValueStatus::Fresh && v.value) {
            const double x = std::round(*v.value * ScaleFactor(q));
            // -32768 itself is the error code, so the range stops at -32767; a value beyond it
            // keeps the error code while the float still carries it.
            if (x > -32768.0 && x <= 32767.0) scaled = static_cast<std::int16_t>(x);
            number = static_cast<float>(*v.value);
        }
        r[static_cast<std::size_t>(kRegScaled) + i] = static_cast<std::uint16_t>(scaled);
        r[static_cast<std::size_t>(kRegQuantityStatus) + i] = static_cast<std::uint16_t>(v.status);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        r[static_cast<std::size_t>(kRegFloat) + 2 * i] = static_cast<std::uint16_t>(bits >> 16);
        r[static_cast<std::size_t>(kRegFloat) + 2 * i + 1] = static_cast<std::uint16_t>(bits & 0xFFFF);
    }
    return r;
}

}  // namespace koral::cli
