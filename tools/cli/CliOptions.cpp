#include "CliOptions.h"

#include <cctype>
#include <charconv>

namespace koral::cli {
namespace {

std::optional<long long> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<PortSpec> ParsePortSpec(const std::string& text) {
    PortSpec spec;
    const std::string lower = Lower(text);
    if (StartsWith(text, "/") || StartsWith(text, "./") || StartsWith(text, "../")) {
        spec.kind = PortSpec::Kind::Device;
        spec.device = text;
        return spec;
    }
    if (lower == "usb" || StartsWith(lower, "usb:")) {
        spec.kind = PortSpec::Kind::Usb;
        if (text.size() > 4) spec.serial = text.substr(4);
        return spec;
    }
    if (StartsWith(lower, "com")) {
        const auto n = ParseNumber(std::string_view(text).substr(3));
        if (!n || *n < 1 || *n > 1024 || text[3] == '0' || text[3] == '+') return std::nullopt;
        spec.kind = PortSpec::Kind::Com;
        spec.number = static_cast<int>(*n);
        return spec;
    }
    return std::nullopt;
}

std::optional<int> ParseInterval(const std::string& text) {
    long long seconds = 0;
    if (text.find(':') != std::string::npos) {
        // hh:mm:ss as the recording options show it.
        if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
        const auto h = ParseNumber(std::string_view(text).substr(0, 2));
        const auto m = ParseNumber(std::string_view(text).substr(3, 2));
        const auto s = ParseNumber(std::string_view(text).substr(6, 2));
        if (!h || !m || !s || *h < 0 || *m < 0 || *m > 59 || *s < 0 || *s > 59) return std::nullopt;
        seconds = *h * 3600 + *m * 60 + *s;
    } else {
        if (text.empty()) return std::nullopt;
        long long unit = 1;
        std::string_view number = text;
        switch (text.back()) {
            case 's': number.remove_suffix(1); break;
            case 'm':
                unit = 60;
                number.remove_suffix(1);
                break;
            case 'h':
                unit = 3600;
                number.remove_suffix(1);
                break;
            default: break;
        }
        const auto n = ParseNumber(number);
        if (!n || *n < 0 || *n > 86399) return std::nullopt;
        seconds = *n * unit;
    }
    if (seconds < 1 || seconds > 86399) return std::nullopt;
    return static_cast<int>(seconds);
}

std::optional<BrokerUrl> ParseBrokerUrl(const std::string& text, std::string& error) {
    BrokerUrl url;
    std::string_view rest = text;
    if (StartsWith(rest, "mqtt://")) {
        rest.remove_prefix(7);
    } else if (StartsWith(rest, "mqtts://")) {
        rest.remove_prefix(8);
        url.tls = true;
        url.port = 8883;
    } else {
        error = "the broker URL must start with mqtt:// or mqtts://";
        return std::nullopt;
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        if (userInfo.find(':') != std::string_view::npos) {
            error = "a password does not belong on the command line: use --mqtt-password-file or KORAL_MQTT_PASSWORD";
            return std::nullopt;
        }
        url.user = std::string(userInfo);
        rest.remove_prefix(at + 1);
    }
    std::string_view host = rest;
    if (StartsWith(rest, "[")) {  // [::1]:1883
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return error = "the broker address is not closed by ]", std::nullopt;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return error = "the broker URL has text after the address", std::nullopt;
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        rest.remove_prefix(colon);
    } else {
        rest = {};
    }
    if (!rest.empty()) {
        const auto port = ParseNumber(rest.substr(1));
        if (!port || *port < 1 || *port > 65535) return error = "the broker port must be 1..65535", std::nullopt;
        url.port = static_cast<int>(*port);
    }
    if (host.empty() || host.find_first_of("/?# ") != std::string_view::npos) {
        error = "the broker URL names no host";
        return std::nullopt;
    }
    url.host = std::string(host);
    return url;
}

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& result, std::string& error) {
    CliOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--port") {
            if (!value(text)) return false;
            o.port = ParsePortSpec(text);
            if (!o.port) return error = "--port takes COMn, usb, usb:SERIAL or a device path", false;
        } else if (arg == "--config") {
            if (!value(o.configPath)) return false;
        } else if (arg == "--lang") {
            if (!value(o.language)) return false;
            if (o.language != "pl" && o.language != "en") return error = "--lang takes pl or en", false;
        } else if (arg == "--timeout") {
            if (!value(text)) return false;
            const auto n = ParseNumber(text);
            if (!n || *n < 1 || *n > 3600) return error = "--timeout takes 1..3600 seconds", false;
            o.timeoutSeconds = static_cast<int>(*n);
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--csv") {
            if (!value(o.csvPath)) return false;
        } else if (arg == "--trd") {
            if (!value(o.trdPath)) return false;
        } else if (arg == "--interval") {
            if (!value(text)) return false;
            const auto seconds = ParseInterval(text);
            if (!seconds) return error = "--interval takes 1s..23:59:59 (10, 10s, 5m, 1h or hh:mm:ss)", false;
            o.intervalSeconds = *seconds;
        } else if (arg == "--separator") {
            if (!value(text)) return false;
            if (text == "tab")
                o.separator = 0;
            else if (text == "comma")
                o.separator = 1;
            else if (text == "semicolon")
                o.separator = 2;
            else
                return error = "--separator takes tab, comma or semicolon", false;
        } else if (arg == "--out") {
            if (!value(o.outPath)) return false;
        } else if (arg == "--dump") {
            if (!value(o.dumpPath)) return false;
        } else if (arg == "--append") {
            o.append = true;
        } else if (arg == "--set") {
            if (!value(text)) return false;
            if (text != "now") return error = "--set takes now", false;
            o.clockSetNow = true;
        } else if (arg == "--mqtt") {
            if (!value(text)) return false;
            o.mqtt = ParseBrokerUrl(text, error);
            if (!o.mqtt) return false;
        } else if (arg == "--mqtt-user") {
            if (!value(o.mqttUser)) return false;
        } else if (arg == "--mqtt-password") {
            error =
                "--mqtt-password is not taken: the password would show in the process list; use "
                "--mqtt-password-file FILE or KORAL_MQTT_PASSWORD";
            return false;
        } else if (arg == "--mqtt-password-file") {
            if (!value(o.mqttPasswordFile)) return false;
        } else if (arg == "--mqtt-cafile") {
            if (!value(o.mqttCaFile)) return false;
        } else if (arg == "--mqtt-prefix") {
            if (!value(o.mqttPrefix)) return false;
        } else if (arg == "--discovery-prefix") {
            if (!value(o.discoveryPrefix)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            return error = "unknown option " + arg, false;
        } else if (o.command == Command::None) {
            if (arg == "ports")
                o.command = Command::Ports;
            else if (arg == "info")
                o.command = Command::Info;
            else if (arg == "read")
                o.command = Command::Read;
            else if (arg == "record")
                o.command = Command::Record;
            else if (arg == "download")
                o.command = Command::Download;
            else if (arg == "clock")
                o.command = Command::Clock;
            else
                return error = "unknown command " + arg, false;
        } else {
            return error = "unexpected argument " + arg, false;
        }
    }

    for (const std::string* topic : {&o.mqttPrefix, &o.discoveryPrefix}) {
        if (topic->empty() || topic->find_first_of("+#") != std::string::npos) {
            return error = "an MQTT topic prefix must not be empty nor hold + or #", false;
        }
    }
    if (o.help || o.version) {
        result = o;
        return true;
    }
    if (o.command == Command::None)
        return error = "no command given (ports, info, read, record, download, clock)", false;
    if (o.command == Command::Record && o.csvPath.empty() && o.trdPath.empty() && !o.mqtt) {
        return error = "record needs --csv FILE, --trd FILE or --mqtt URL", false;
    }
    if (o.command == Command::Download && o.outPath.empty() && o.dumpPath.empty()) {
        return error = "download needs --out FILE.csv|.txt|.trd or --dump FILE", false;
    }
    if (o.mqtt && o.command != Command::Record) return error = "--mqtt goes with record", false;
    if (o.mqtt && !o.mqtt->user.empty()) {
        if (!o.mqttUser.empty() && o.mqttUser != o.mqtt->user) return error = "two different MQTT users given", false;
        o.mqttUser = o.mqtt->user;
    }
    result = o;
    return true;
}

std::string CliUsage(bool mqttAvailable) {
    std::string usage = R"(Usage: koral-cli COMMAND [OPTIONS]

The Koral panel without a desktop: the same polling, recording and memory
download as the koral program, for servers and scripts.

Commands:
  ports                   list the COM ports and USB panels the port dialog would list
  info                    firmware, serial number, probes, barometer, calibration dates
  read [--json]           wait out the 12 s settle period, print one cycle of values
                          as the rows show them
  record [--csv FILE] [--trd FILE] [--interval 10s] [--separator tab|comma|semicolon]
         [--mqtt URL ...] record (and publish) until SIGTERM or SIGINT
  download --out FILE.csv|.txt|.trd [--append] [--dump FILE]
                          download the logger memory (--dump: the raw image)
  clock [--set now]       print the panel clock, or set it to this computer's time

Options:
  --port COMn|usb[:SERIAL]|/dev/ttyUSB0
                          the panel's port (default: the port of koralcfg.ini)
  --config FILE           the configuration (default: the settings file below)
  --lang pl|en            language of the captions and headers (default: the configuration's, else en)
  --timeout SECONDS       how long to wait for the panel's answer (default 30)
  --help, --version

MQTT (record):
  --mqtt mqtt://HOST[:PORT] | mqtts://HOST[:PORT]
  --mqtt-user NAME        the password comes from --mqtt-password-file FILE or
                          the environment variable KORAL_MQTT_PASSWORD, never
                          from the command line
  --mqtt-cafile FILE      certificate authorities for mqtts (default: the system's)
  --mqtt-prefix TOPIC     topic prefix (default koral)
  --discovery-prefix TOPIC  Home Assistant discovery prefix (default homeassistant)

Exit codes:
  0 done   1 refused or failed   2 wrong command line   3 no port
  4 no answer from the panel   5 file cannot be opened or written
  6 MQTT broker cannot be reached
)";
    if (!mqttAvailable) {
        usage += "\nMQTT is not available: koral-cli was built without libmosquitto.\n";
    }
    return usage;
}

}  // namespace koral::cli
