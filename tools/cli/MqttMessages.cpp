#include "MqttMessages.h"

#include <cstdio>

namespace koral::cli {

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

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string MqttTopics::UniqueId(const MqttQuantity& q) const {
    return "koral_" + std::to_string(serial) + "_" + std::string(q.key);
}

std::string MqttTopics::DiscoveryConfig(const MqttQuantity& q) const {
    return discoveryPrefix + "/sensor/" + UniqueId(q) + "/config";
}

std::string StateJson(const CycleValues& values, const ProbeAvailability& available) {
    std::string json = "{";
    for (const MqttQuantity& q : kMqttQuantities) {
        if (!QuantityPresent(available, q.quantity)) continue;
        if (json.size() > 1) json += ",";
        const auto& value = values[static_cast<std::size_t>(IndexOf(q.quantity))];
        json += JsonString(q.key) + ":" + (value ? *value : std::string("null"));
    }
    return json + "}";
}

std::string SingleValue(const std::optional<std::string>& value) { return value ? *value : std::string("???"); }

std::string FirmwareText(int version) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
    return text;
}

std::string DiscoveryConfigJson(const MqttTopics& topics, const MqttQuantity& q, const DiscoveryDevice& device,
                                std::string_view programVersion) {
    const std::string serial = std::to_string(device.serial);
    std::string json = "{";
    json += "\"name\":" + JsonString(q.name);
    json += ",\"unique_id\":" + JsonString(topics.UniqueId(q));
    json += ",\"object_id\":" + JsonString(topics.UniqueId(q));
    json += ",\"state_topic\":" + JsonString(topics.State());
    json += ",\"value_template\":" + JsonString("{{ value_json." + std::string(q.key) + " }}");
    if (!q.deviceClass.empty()) json += ",\"device_class\":" + JsonString(q.deviceClass);
    json += ",\"state_class\":\"measurement\"";
    json += ",\"unit_of_measurement\":" + JsonString(q.unit);
    json += ",\"availability_topic\":" + JsonString(topics.Status());
    json += ",\"payload_available\":\"online\",\"payload_not_available\":\"offline\"";
    json += ",\"expire_after\":" + std::to_string(kExpireAfterSeconds);
    json += ",\"device\":{\"identifiers\":[" + JsonString("koral_" + serial) + "]";
    json += ",\"name\":" + JsonString("Koral " + serial);
    json += ",\"manufacturer\":\"Metrona\",\"model\":\"Koral\"";
    json += ",\"serial_number\":" + JsonString(serial);
    json += ",\"sw_version\":" + JsonString(FirmwareText(device.firmwareVersion)) + "}";
    json += ",\"origin\":{\"name\":\"koral-cli\",\"sw_version\":" + JsonString(programVersion) + "}";
    return json + "}";
}

}  // namespace koral::cli
