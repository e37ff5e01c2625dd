/*
 * Builds the text that goes over MQTT and parses the download command's payload, with no network
 * involved. The state JSON and the discovery config both walk kMqttQuantities in its order and use
 * QuantityPresent to decide which quantities count. Numbers go into the JSON exactly as the row
 * text shows them. Text that may hold any byte is dumped with invalid UTF-8 replaced, so building
 * a payload never throws.
 */
#include "MqttMessages.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace koral::cli {

using Json = nlohmann::json;

namespace {

// A number as the row shows it goes into the JSON as that number, with
// exactly its digits (45.3, not 45.299999).
Json NumberOf(const std::string& text) { return Json::parse(text, nullptr, false); }

}  // namespace

// Humidity, dew point and vapour all depend on the humidity probe. An enum value outside the cases
// falls through to false.
bool QuantityPresent(const ProbeAvailability& available, Quantity q) {
    switch (q) {
        case Quantity::Temp1: return available.temp1;
        case Quantity::Temp2: return available.temp2;
        case Quantity::Humidity:
        case Quantity::DewPoint:
        case Quantity::Vapour: return available.humidity;
        case Quantity::Pressure: return available.barometer;
    }
    return false;
}

std::string StateJson(const CycleValues& values, const ProbeAvailability& available) {
    // Keys in the order of the quantities.
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    for (const MqttQuantity& q : kMqttQuantities) {
        // A quantity the panel lacks gets no key at all, while a present quantity without a usable
        // value gets null.
        if (!QuantityPresent(available, q.quantity)) continue;
        const auto& value = values[static_cast<std::size_t>(IndexOf(q.quantity))];
        // Parsing never throws: "45.3" gives the number 45.3, while text that does not parse gives
        // a discarded value. That value fails is_number, so it is written as null, like a missing
        // value.
        const Json number = value ? NumberOf(*value) : Json();
        state[std::string(q.key)] = number.is_number() ? nlohmann::ordered_json(number) : nlohmann::ordered_json();
    }
    return state.dump();
}

std::string SingleValue(const std::optional<std::string>& value) { return value ? *value : std::string(); }

std::string FirmwareText(int version) {
    char text[16];
    // The version holds major times 100 plus minor, so 5 gives "0.05": the minor part is
    // zero-padded to two digits.
    std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
    return text;
}

std::string DeviceConfigJson(const MqttTopics& topics, const ProbeAvailability& available,
                             const DiscoveryDevice& device, std::string_view programVersion, int expireAfterSeconds) {
    const std::string serial = std::to_string(device.serial);
    Json components = Json::object();
    for (const MqttQuantity& q : kMqttQuantities) {
        // Every quantity gets a component under the same unique id, whether present or not. An
        // absent one carries only its platform "p", which replaces whatever config was there
        // before.
        Json c = {{"p", "sensor"}};
        if (QuantityPresent(available, q.quantity)) {
            c["name"] = q.name;
            c["unique_id"] = topics.UniqueId(q);
            c["default_entity_id"] = "sensor." + topics.UniqueId(q);
            if (!q.deviceClass.empty()) c["device_class"] = q.deviceClass;
            c["state_class"] = "measurement";
            c["unit_of_measurement"] = q.unit;
            // The template picks the key StateJson writes, so these keys and the state's keys must
            // stay the same strings.
            c["value_template"] = "{{ value_json." + std::string(q.key) + " }}";
            c["expire_after"] = expireAfterSeconds;
        }
        components[topics.UniqueId(q)] = c;
    }
    Json dev = {{"identifiers", Json::array({topics.DeviceId()})},
                {"name", "Koral " + topics.id},
                {"manufacturer", "Metrona"},
                {"model", "Koral"},
                {"sw_version", FirmwareText(device.firmwareVersion)}};
    // With serial 0 the id is the port's name, so no serial number is claimed.
    if (device.serial > 0) dev["serial_number"] = serial;
    const Json config = {{"dev", dev},
                         {"o", {{"name", "koral-cli"}, {"sw_version", programVersion}}},
                         {"cmps", components},
                         {"state_topic", topics.State()},
                         {"availability_topic", topics.Status()},
                         {"payload_available", "online"},
                         {"payload_not_available", "offline"},
                         {"qos", 1}};
    // The id may be a port name of any bytes: replaced, never thrown over.
    return config.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string CommandResultJson(std::string_view command, bool ok, std::string_view message, std::string_view file) {
    Json result = {{"command", command}, {"ok", ok}, {"message", message}};
    if (!file.empty()) result["file"] = file;
    // A message from the panel's string table may hold any byte: replaced, never thrown over.
    return result.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A payload starting with '{' is read as JSON; any other payload is taken whole as the format.
// Traces: "{}" has no "format" and gives "csv"; {"format":5} and "{bad" give none; "TRD" gives
// none because the match is case-sensitive.
std::optional<std::string> DownloadFormatOf(std::string_view payload) {
    std::string format(payload);
    if (!payload.empty() && payload.front() == '{') {
        const Json request = Json::parse(payload, nullptr, false);
        if (!request.is_object()) return std::nullopt;
        const auto it = request.find("format");
        if (it == request.end()) {
            format.clear();
        } else if (it->is_string()) {
            format = it->get<std::string>();
        } else {
            return std::nullopt;
        }
    }
    if (format.empty()) return std::string("csv");
    if (format == "csv" || format == "txt" || format == "trd") return format;
    return std::nullopt;
}

}  // namespace koral::cli
