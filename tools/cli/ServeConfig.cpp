#include "ServeConfig.h"

#include <charconv>
#include <filesystem>

#include "app/IniEx.h"

namespace koral::cli {
namespace {

constexpr std::string_view kPanelSection = "panel ";

std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

class CReader {
public:
    explicit CReader(const CIniEx& ini) : m_ini(ini) {}
    std::string Get(const std::string& section, const char* key) const {
        return Trim(m_ini.GetValue(section, key, ""));
    }

private:
    const CIniEx& m_ini;
};

// "key = value" as people write it, comments ("#", ";") dropped: the
// configuration reader takes "key=value" exactly.
std::string Normalised(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] != '[') {
            const auto eq = line.find('=');
            if (eq != std::string::npos) line = Trim(line.substr(0, eq)) + "=" + Trim(line.substr(eq + 1));
        }
        out += line + "\n";
    }
    return out;
}

bool Fail(std::string& error, const std::string& section, const char* key, const std::string& what) {
    error = "[" + section + "] " + key + ": " + what;
    return false;
}

}  // namespace

bool ParseServeConfig(const std::string& text, ServeConfig& config, std::string& error) {
    CIniEx ini;
    ini.ReadText(Normalised(text), true);
    const CReader r(ini);
    ServeConfig c;

    c.language = r.Get("general", "lang");
    if (!c.language.empty() && c.language != "pl" && c.language != "en") {
        return Fail(error, "general", "lang", "takes pl or en");
    }
    c.settingsPath = r.Get("general", "settings");
    if (const std::string timeout = r.Get("general", "timeout"); !timeout.empty()) {
        const auto seconds = ParseInterval(timeout);
        if (!seconds || *seconds > 3600) return Fail(error, "general", "timeout", "takes 1..3600 seconds");
        c.timeoutSeconds = *seconds;
    }

    if (const std::string url = r.Get("mqtt", "url"); !url.empty()) {
        MqttOptions mqtt;
        std::string why;
        const auto broker = ParseBrokerUrl(url, why);
        if (!broker) return Fail(error, "mqtt", "url", why);
        mqtt.url = *broker;
        mqtt.user = r.Get("mqtt", "user");
        if (mqtt.user.empty()) mqtt.user = broker->user;
        mqtt.passwordFile = r.Get("mqtt", "password_file");
        mqtt.caFile = r.Get("mqtt", "cafile");
        if (const std::string prefix = r.Get("mqtt", "prefix"); !prefix.empty()) mqtt.prefix = prefix;
        if (const std::string prefix = r.Get("mqtt", "discovery_prefix"); !prefix.empty()) {
            mqtt.discoveryPrefix = prefix;
        }
        for (const std::string* topic : {&mqtt.prefix, &mqtt.discoveryPrefix}) {
            if (topic->find_first_of("+#") != std::string::npos) {
                return Fail(error, "mqtt", "prefix", "a topic prefix must not hold + or #");
            }
        }
        if (const std::string interval = r.Get("mqtt", "interval"); !interval.empty()) {
            const auto seconds = ParseInterval(interval);
            if (!seconds) return Fail(error, "mqtt", "interval", "takes 1s..23:59:59");
            mqtt.intervalSeconds = *seconds;
        }
        c.mqtt = mqtt;
    }

    if (const std::string listen = r.Get("modbus", "listen"); !listen.empty()) {
        c.modbus = ParseModbusListen(listen);
        if (!c.modbus) return Fail(error, "modbus", "listen", "takes [ADDR:]PORT with PORT 1..65535");
    }

    for (const std::string& section : ini.SectionNames()) {
        if (section.rfind(kPanelSection, 0) != 0) continue;
        PanelPlan panel;
        const auto port = ParsePortSpec(r.Get(section, "port"));
        if (!port) return Fail(error, section, "port", "takes COMn, usb, usb:SERIAL or a device path");
        panel.port = *port;
        panel.csvPath = PathForPort(r.Get(section, "csv"), panel.port);
        panel.trdPath = PathForPort(r.Get(section, "trd"), panel.port);
        if (const std::string interval = r.Get(section, "interval"); !interval.empty()) {
            const auto seconds = ParseInterval(interval);
            if (!seconds) return Fail(error, section, "interval", "takes 1s..23:59:59");
            panel.intervalSeconds = *seconds;
        }
        if (const std::string separator = r.Get(section, "separator"); !separator.empty()) {
            panel.separator = ParseSeparator(separator);
            if (!panel.separator) return Fail(error, section, "separator", "takes tab, comma or semicolon");
        }
        panel.modbusUnit = static_cast<int>(c.panels.size()) + 1;
        if (const std::string unit = r.Get(section, "unit"); !unit.empty()) {
            int n = 0;
            const auto [end, ec] = std::from_chars(unit.data(), unit.data() + unit.size(), n);
            if (ec != std::errc() || end != unit.data() + unit.size() || n < 1 || n > 247) {
                return Fail(error, section, "unit", "takes 1..247");
            }
            panel.modbusUnit = n;
        }
        // One file takes one panel's records: a second recorder could not
        // lock it and would record nothing for the whole run.
        const auto sameFile = [](const std::string& a, const std::string& b) {
            return !a.empty() && !b.empty() &&
                   std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
        };
        if (sameFile(panel.csvPath, panel.trdPath)) {
            return Fail(error, section, "trd", panel.trdPath + " is the csv file too");
        }
        for (const PanelPlan& other : c.panels) {
            for (const std::string& path : {panel.csvPath, panel.trdPath}) {
                if (sameFile(path, other.csvPath) || sameFile(path, other.trdPath)) {
                    return Fail(error, section, path == panel.csvPath ? "csv" : "trd",
                                path + " is another panel's file");
                }
            }
            if (other.port.ShortName() == panel.port.ShortName()) {
                return Fail(error, section, "port", panel.port.Text() + " is named twice");
            }
            if (other.modbusUnit == panel.modbusUnit) {
                return Fail(error, section, "unit", std::to_string(panel.modbusUnit) + " is taken twice");
            }
        }
        c.panels.push_back(panel);
    }
    if (c.panels.empty()) {
        error = "no panel: add a section [panel NAME] with port = /dev/ttyUSB0";
        return false;
    }
    config = c;
    return true;
}

}  // namespace koral::cli
