// The Modbus TCP register map of one panel (one unit): input registers from
// address 0, documented in docs/koral-cli.md. Computed from the published
// values, so a value that may not be published reads as the error code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "PublishedValues.h"

namespace koral::cli {

inline constexpr int kRegStatus = 0;           // 0 fresh, 1 error, 2 link lost
inline constexpr int kRegAge = 1;              // seconds since the last live values; 65535: none yet
inline constexpr int kRegSerialHigh = 2;       // the panel's serial number, high word
inline constexpr int kRegSerialLow = 3;        // ... low word
inline constexpr int kRegScaled = 10;          // 10..15: scaled 16-bit values (signed)
inline constexpr int kRegQuantityStatus = 20;  // 20..25: each quantity's status (0..3)
inline constexpr int kRegFloat = 30;           // 30..41: 32-bit floats, high word first
inline constexpr int kModbusRegisterCount = 42;

// A scaled value that is not there (error, link lost, absent, out of range).
inline constexpr std::int16_t kScaledError = -32768;
inline constexpr std::uint16_t kAgeUnknown = 65535;

// Per quantity (in the order of kMqttQuantities): the scaled register holds
// round(value x factor).
double ScaleFactor(Quantity q);

using ModbusRegisters = std::array<std::uint16_t, kModbusRegisterCount>;

struct PanelSnapshot {
    ValueStatus status = ValueStatus::LinkLost;
    std::optional<long long> ageSeconds;
    int serial = 0;
    std::array<PublishedValue, kQuantityCount> values;  // in the order of kMqttQuantities
};

ModbusRegisters RegistersOf(const PanelSnapshot& snapshot);

}  // namespace koral::cli
