// What koral-cli publishes over MQTT: the topics, the JSON state of one
// publication, the single values and the Home Assistant device discovery
// config. JSON through nlohmann-json. No network here.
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

// The values of one publication, by quantity: the number as the row shows
// it (full stop), or none where there is no value to publish.
using CycleValues = std::array<std::optional<std::string>, kQuantityCount>;

struct MqttTopics {
    std::string prefix = "koral";
    std::string discoveryPrefix = "homeassistant";
    // The panel's serial number, or the port's name for a panel that reports 0.
    std::string id;

    std::string Base() const { return prefix + "/" + id; }
    std::string State() const { return Base() + "/state"; }
    std::string Status() const { return Base() + "/status"; }
    std::string Value(const MqttQuantity& q) const { return Base() + "/" + std::string(q.key); }
    std::string Commands() const { return Base() + "/cmd/+"; }
    std::string Command(std::string_view name) const { return Base() + "/cmd/" + std::string(name); }
    std::string CommandResult() const { return Base() + "/cmd/result"; }
    std::string DeviceId() const { return "koral_" + id; }
    std::string UniqueId(const MqttQuantity& q) const { return DeviceId() + "_" + std::string(q.key); }
    std::string DeviceConfig() const { return discoveryPrefix + "/device/" + DeviceId() + "/config"; }
    // Where earlier versions published one config per quantity (cleared).
    std::string OldSensorConfig(const MqttQuantity& q) const {
        return discoveryPrefix + "/sensor/" + UniqueId(q) + "/config";
    }
    std::string HomeAssistantStatus() const { return discoveryPrefix + "/status"; }
};

// {"temperature1":21.3,"humidity":45.3,...}: one key per present quantity,
// null for a value not published.
std::string StateJson(const CycleValues& values, const ProbeAvailability& available);

// The retained single value: the number; empty (which clears the retained
// message) without one.
std::string SingleValue(const std::optional<std::string>& value);

struct DiscoveryDevice {
    int serial = 0;
    int firmwareVersion = 0;  // major x 100 + minor
};

// The device discovery config: one component per quantity the panel has; the
// others with their platform only, which removes an entity left from before
// (also one a koral-cli run before this one published).
std::string DeviceConfigJson(const MqttTopics& topics, const ProbeAvailability& available,
                             const DiscoveryDevice& device, std::string_view programVersion, int expireAfterSeconds);

// {"command":"clock_set","ok":true,...} on .../cmd/result.
std::string CommandResultJson(std::string_view command, bool ok, std::string_view message, std::string_view file = {});

// The format a download command asks for: its payload "", "csv", "txt",
// "trd" or {"format":"trd"}; none for anything else.
std::optional<std::string> DownloadFormatOf(std::string_view payload);

// "2.18" for 218.
std::string FirmwareText(int version);

}  // namespace koral::cli
