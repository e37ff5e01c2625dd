// What koral-cli publishes over MQTT, as plain texts: the topics, the JSON
// state of one polling cycle, the single values and the Home Assistant
// discovery configs. No network here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "display/ProbeConfiguration.h"
#include "display/Quantity.h"

namespace koral::cli {

struct MqttQuantity {
    Quantity quantity;
    std::string_view key;          // JSON key and topic level
    std::string_view name;         // entity name
    std::string_view deviceClass;  // empty: none fits
    std::string_view unit;
};

inline constexpr std::array<MqttQuantity, kQuantityCount> kMqttQuantities = {{
    {Quantity::Temp1, "temperature1", "Temperature 1", "temperature", "°C"},
    {Quantity::Temp2, "temperature2", "Temperature 2", "temperature", "°C"},
    {Quantity::Humidity, "humidity", "Relative humidity", "humidity", "%"},
    {Quantity::Pressure, "pressure", "Pressure", "atmospheric_pressure", "hPa"},
    {Quantity::DewPoint, "dew_point", "Dew point", "temperature", "°C"},
    {Quantity::Vapour, "vapour", "Water vapour", "", "ppm"},
}};

// The panel delivers this quantity (a quantity it has not gets no entity).
bool QuantityPresent(const ProbeAvailability& available, Quantity q);

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// The values of one cycle, by quantity: the number as the row shows it
// (full stop), or none where the row shows "???" or blinks.
using CycleValues = std::array<std::optional<std::string>, kQuantityCount>;

struct MqttTopics {
    std::string prefix = "koral";
    std::string discoveryPrefix = "homeassistant";
    int serial = 0;

    std::string Base() const { return prefix + "/" + std::to_string(serial); }
    std::string State() const { return Base() + "/state"; }
    std::string Status() const { return Base() + "/status"; }
    std::string Value(const MqttQuantity& q) const { return Base() + "/" + std::string(q.key); }
    std::string UniqueId(const MqttQuantity& q) const;
    std::string DiscoveryConfig(const MqttQuantity& q) const;
    std::string HomeAssistantStatus() const { return discoveryPrefix + "/status"; }
};

// {"temperature1":21.3,"humidity":45.3,...}: one key per present quantity,
// null for a value not shown.
std::string StateJson(const CycleValues& values, const ProbeAvailability& available);

// The retained single value: the number, or "???" as the files write it.
std::string SingleValue(const std::optional<std::string>& value);

struct DiscoveryDevice {
    int serial = 0;
    int firmwareVersion = 0;  // major x 100 + minor
};

// Seconds without a state after which Home Assistant shows a value as unknown.
inline constexpr int kExpireAfterSeconds = 120;

// The retained discovery config of one quantity.
std::string DiscoveryConfigJson(const MqttTopics& topics, const MqttQuantity& q, const DiscoveryDevice& device,
                                std::string_view programVersion);

// "2.18" for 218.
std::string FirmwareText(int version);

}  // namespace koral::cli
