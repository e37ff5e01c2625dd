/*
 * Turns the argument list into a CliOptions in two passes. A CLI11 parser built by MakeApp writes
 * raw strings and flags into a Targets; its validators call the same Parse* functions, so
 * malformed text is refused while parsing. ParseCliOptions then converts the accepted strings to
 * typed values and checks the rules that span several options: each command's required outputs,
 * several ports only for record, {port} in the file names, and distinct ports. CliUsage builds the
 * same parser only to print its help, so the help and the accepted options cannot drift apart.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace koral::cli {
namespace {

// The one number parser of the formats below: the whole text, decimal.
std::optional<long long> ParseNumber(std::string_view text) {
    // The whole text must be the number: from_chars takes no leading '+' or whitespace, and the
    // end check refuses trailing text, so "12a" and " 5" give none, while "-3" parses and is left
    // to the caller's range check. A value too large for long long fails through ec.
    if (text.empty()) return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which would be undefined behaviour.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The placeholder that PathForPort replaces and that ParseCliOptions requires in each file name
// when several ports are given.
constexpr const char* kPortPattern = "{port}";

// Everything the command line fills, for the parser to write into.
struct Targets {
    // The string fields hold the raw text of options whose typed form is computed after parsing.
    // Because their validators already proved that the text parses, ParseCliOptions dereferences
    // the results without checking them again. refusedPassword only gives --mqtt-password
    // somewhere to go before its check refuses it.
    CliOptions o;
    std::vector<std::string> ports;
    std::string interval;
    std::string separator;
    std::string mqttUrl;
    std::string refusedPassword;
    std::string mqttInterval;
    std::string modbus;
    std::string set;
    MqttOptions mqtt;
};

// A check of CLI11 from a parser of ours: the text is taken when it parses.
template <typename Parse>
CLI::Validator Accepts(Parse parse, std::string message) {
    // CLI11 treats an empty string from a validator as acceptance and any other string as the
    // error message. The parser therefore runs once here to judge the text and again in
    // ParseCliOptions to take its value.
    return CLI::Validator([parse, message](std::string& text) { return parse(text) ? std::string() : message; }, "",
                          "");
}

void AddCommonOptions(CLI::App& app, Targets& t) {
    // The vector collects every repeated --port in order, and each entry is checked on its own.
    app.add_option("--port", t.ports,
                   "the panel's port: COMn, usb, usb:SERIAL or a device path such as /dev/ttyUSB0 (record: "
                   "several; default: the port of koralcfg.ini)")
        ->type_name("PORT")
        ->check(Accepts([](const std::string& s) { return ParsePortSpec(s).has_value(); },
                        "takes COMn, usb, usb:SERIAL or a device path"));
    app.add_option("--config", t.o.configPath,
                   "the configuration koralcfg.ini (read only; default: the settings file below); for serve, "
                   "the file of panels, broker and Modbus listener")
        ->type_name("FILE");
    app.add_option("--lang", t.o.language, "language of captions and headers (default: the configuration's, else en)")
        ->type_name("pl|en")
        ->check(CLI::IsMember({"pl", "en"}).description(""));
    app.add_option("--timeout", t.o.timeoutSeconds, "how long to wait for the panel's first answer (default 30)")
        ->type_name("SECONDS")
        ->check(CLI::Range(1, 3600).description(""));
}

void AddMqttOptions(CLI::App& record, Targets& t) {
    const std::string group = "MQTT";
    record.add_option("--mqtt", t.mqttUrl, "publish to this broker (mqtts://: TLS, port 8883)")
        ->type_name("mqtt://HOST[:PORT]")
        ->group(group)
        ->check(CLI::Validator(
            [](std::string& s) {
                // ParseBrokerUrl's own error text becomes the CLI11 message, so the user sees why
                // the URL was refused, for example a password in it.
                std::string error;
                return ParseBrokerUrl(s, error) ? std::string() : error;
            },
            "", ""));
    record.add_option("--mqtt-user", t.mqtt.user, "the broker's user (or NAME@ in the URL)")
        ->type_name("NAME")
        ->group(group);
    record
        .add_option("--mqtt-password-file", t.mqtt.passwordFile,
                    "the password: the first line of FILE (else KORAL_MQTT_PASSWORD; never on the command line)")
        ->type_name("FILE")
        ->group(group);
    // Refused with its reason; not shown in the help.
    record.add_option("--mqtt-password", t.refusedPassword)
        ->group("")
        ->check(CLI::Validator(
            [](std::string&) {
                // Every value fails this check, so any use of --mqtt-password ends parsing with
                // this message as a ParseError.
                return std::string(
                    "is not taken: the password would show in the process list; use --mqtt-password-file FILE or "
                    "KORAL_MQTT_PASSWORD");
            },
            "", ""));
    record.add_option("--mqtt-cafile", t.mqtt.caFile, "certificate authorities for mqtts (default: the system's)")
        ->type_name("FILE")
        ->group(group);
    record.add_option("--mqtt-prefix", t.mqtt.prefix, "topic prefix (default koral)")->type_name("TOPIC")->group(group);
    record
        .add_option("--discovery-prefix", t.mqtt.discoveryPrefix,
                    "Home Assistant discovery prefix (default homeassistant)")
        ->type_name("TOPIC")
        ->group(group);
    record
        .add_option("--mqtt-interval", t.mqttInterval,
                    "publish the values at most this often (default: the recording interval, else 10s)")
        ->type_name("INTERVAL")
        ->group(group)
        ->check(Accepts([](const std::string& s) { return ParseInterval(s).has_value(); },
                        "takes 1s..23:59:59 (10, 10s, 5m, 1h or hh:mm:ss)"));
}

// The whole command line; `t` receives what it reads.
std::unique_ptr<CLI::App> MakeApp(Targets& t) {
    auto app = std::make_unique<CLI::App>(
        "The Koral panel without a desktop: the same polling, recording and memory download as the koral program, "
        "for servers and scripts.",
        "koral-cli");
    // With no arguments this removes CLI11's built-in help. -h/--help then only sets a flag,
    // ParseCliOptions returns early, and the caller can print CliUsage with every command.
    app->set_help_flag();  // our own, which prints every command
    app->add_flag("-h,--help", t.o.help, "print this help and exit");
    app->add_flag("--version", t.o.version, "print the version and exit");
    // Options that a subcommand does not know, such as --port after "record", are passed up to
    // this parent app.
    app->fallthrough();
    // Zero subcommands are allowed so that --help and --version work on their own; a missing
    // command is reported later by ParseCliOptions.
    app->require_subcommand(0, 1);
    AddCommonOptions(*app, t);
    // Both record and download get the same --separator writing t.separator; only one subcommand
    // can run, so they never compete for it.
    auto separator = [&t](CLI::App& command) {
        return command
            .add_option("--separator", t.separator,
                        "the CSV separator (default: comma, semicolon where the decimal mark is a comma)")
            ->type_name("tab|comma|semicolon")
            ->check(CLI::IsMember({"tab", "comma", "semicolon"}).description(""));
    };

    // Each callback runs only when its subcommand appears, so t.o.command keeps Command::None when
    // none was given.
    app->add_subcommand("ports", "list the COM ports and USB panels the port dialog would list")->callback([&t] {
        t.o.command = Command::Ports;
    });
    app->add_subcommand("info", "firmware, serial number, probes, barometer, calibration dates")->callback([&t] {
        t.o.command = Command::Info;
    });
    CLI::App* read =
        app->add_subcommand("read", "wait out the 12 s settle period, print one cycle of values as the rows show them");
    read->callback([&t] { t.o.command = Command::Read; });
    read->add_flag("--json", t.o.json, "the values as one JSON object");

    CLI::App* record = app->add_subcommand(
        "record", "record (and publish, and serve over Modbus) one or more panels until SIGTERM or SIGINT");
    record->callback([&t] { t.o.command = Command::Record; });
    record->add_option("--csv", t.o.csvPath, "record into this text or CSV file (several ports: a name with {port})")
        ->type_name("FILE");
    record->add_option("--trd", t.o.trdPath, "record into this chart file (several ports: a name with {port})")
        ->type_name("FILE");
    record->add_option("--interval", t.interval, "the recording interval (default: the configuration's)")
        ->type_name("INTERVAL")
        ->check(Accepts([](const std::string& s) { return ParseInterval(s).has_value(); },
                        "takes 1s..23:59:59 (10, 10s, 5m, 1h or hh:mm:ss)"));
    separator(*record);
    record
        ->add_option("--modbus", t.modbus,
                     "serve the values as Modbus TCP input registers, one unit per panel (address: 127.0.0.1)")
        ->type_name("[ADDR:]PORT")
        ->check(Accepts([](const std::string& s) { return ParseModbusListen(s).has_value(); },
                        "takes [ADDR:]PORT with PORT 1..65535"));
    AddMqttOptions(*record, t);

    CLI::App* download = app->add_subcommand("download", "download the logger memory");
    download->callback([&t] { t.o.command = Command::Download; });
    download->add_option("--out", t.o.outPath, "export into FILE.csv, FILE.txt or FILE.trd")->type_name("FILE");
    download->add_flag("--append", t.o.append, "append to an existing export instead of replacing it");
    download->add_option("--dump", t.o.dumpPath, "write the raw memory image (with the empty pages)")
        ->type_name("FILE");
    separator(*download);

    CLI::App* clock = app->add_subcommand("clock", "print the panel clock, or set it to this computer's time");
    clock->callback([&t] { t.o.command = Command::Clock; });
    clock->add_option("--set", t.set, "set the panel clock to this computer's local time")
        ->type_name("now")
        ->check(CLI::IsMember({"now"}).description(""));

    app->add_subcommand("serve", "record, publish and serve the panels of the --config file until SIGTERM")
        ->callback([&t] { t.o.command = Command::Serve; });

    // These numbers match the ExitCode enum of the header.
    app->footer(
        "Exit codes: 0 done, 1 refused or failed, 2 wrong command line, 3 no port, 4 no answer from the panel,\n"
        "5 file cannot be opened or written, 6 MQTT broker cannot be reached.");
    return app;
}

}  // namespace

// Gives back a form that ParsePortSpec accepts again: Com 3 gives "COM3", and Usb with serial
// FT1234 gives "usb:FT1234". None gives an empty string.
std::string PortSpec::Text() const {
    switch (kind) {
        case Kind::Com: return "COM" + std::to_string(number);
        case Kind::Device: return device;
        case Kind::Usb: return serial.empty() ? "usb" : "usb:" + serial;
        case Kind::None: break;
    }
    return {};
}

std::string PortSpec::ShortName() const {
    switch (kind) {
        case Kind::Com: return "COM" + std::to_string(number);
        case Kind::Device: {
            // When there is no '/', npos + 1 wraps to 0 and the whole text is kept. A path ending
            // in '/' leaves nothing, hence the "device" fallback.
            std::string name = device.substr(device.find_last_of('/') + 1);
            return name.empty() ? std::string("device") : name;
        }
        // '-' instead of ':' keeps the name usable in file names.
        case Kind::Usb: return serial.empty() ? "usb" : "usb-" + serial;
        case Kind::None: break;
    }
    return "none";
}

// Replaces every occurrence. For example, "log-{port}.csv" with /dev/ttyUSB0 gives
// "log-ttyUSB0.csv".
std::string PathForPort(const std::string& pattern, const PortSpec& port) {
    std::string path = pattern;
    for (std::size_t at = path.find(kPortPattern); at != std::string::npos; at = path.find(kPortPattern, at)) {
        const std::string name = port.ShortName();
        path.replace(at, std::char_traits<char>::length(kPortPattern), name);
        // Searching resumes after the inserted name, so a name that itself contains "{port}"
        // cannot make the loop run forever.
        at += name.size();
    }
    return path;
}

std::optional<PortSpec> ParsePortSpec(const std::string& text) {
    PortSpec spec;
    const std::string lower = Lower(text);
    // Paths are checked on the original text so their case is kept; the usb and com prefixes are
    // matched on the lowered text, so "USB" and "Com3" are accepted.
    if (StartsWith(text, "/") || StartsWith(text, "./") || StartsWith(text, "../")) {
        spec.kind = PortSpec::Kind::Device;
        spec.device = text;
        return spec;
    }
    if (lower == "usb" || StartsWith(lower, "usb:")) {
        spec.kind = PortSpec::Kind::Usb;
        // The serial is cut from the original text after "usb:", keeping its case. "usb" and
        // "usb:" both leave it empty, which means any panel.
        if (text.size() > 4) spec.serial = text.substr(4);
        return spec;
    }
    // "COM" alone, without digits, falls through to none.
    if (StartsWith(lower, "com") && text.size() > 3) {
        const auto n = ParseNumber(std::string_view(text).substr(3));
        // The accepted range is 1..1024. A leading '0' refuses "COM0" and "COM03", and "COM-2"
        // fails the lower bound.
        if (!n || *n < 1 || *n > 1024 || text[3] == '0' || text[3] == '+') return std::nullopt;
        spec.kind = PortSpec::Kind::Com;
        spec.number = static_cast<int>(*n);
        return spec;
    }
    return std::nullopt;
}

// Both forms end in whole seconds, 1..86399.
std::optional<int> ParseInterval(const std::string& text) {
    long long seconds = 0;
    if (text.find(':') != std::string::npos) {
        // hh:mm:ss as the recording options show it.
        if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
        const auto h = ParseNumber(std::string_view(text).substr(0, 2));
        const auto m = ParseNumber(std::string_view(text).substr(3, 2));
        const auto s = ParseNumber(std::string_view(text).substr(6, 2));
        if (!h || !m || !s || *h < 0 || *m < 0 || *m > 59 || *s < 0 || *s > 59) return std::nullopt;
        // Example: "00:05:00" is 0*3600 + 5*60 + 0 = 300.
        seconds = *h * 3600 + *m * 60 + *s;
    } else {
        if (text.empty()) return std::nullopt;
        static const std::map<char, long long> units = {{'s', 1}, {'m', 60}, {'h', 3600}};
        long long unit = 1;
        std::string_view number = text;
        // An optional last letter picks the unit, so "5m" gives 5 * 60 = 300, and a plain "10"
        // keeps unit 1. "s" alone leaves an empty number, which fails.
        if (const auto it = units.find(text.back()); it != units.end()) {
            unit = it->second;
            number.remove_suffix(1);
        }
        const auto n = ParseNumber(number);
        // Bounding n before the multiplication keeps n * 3600 far inside long long. "1440m" passes
        // this check but becomes 86400 and is refused below.
        if (!n || *n < 0 || *n > 86399) return std::nullopt;
        seconds = *n * unit;
    }
    // The shared bound for both forms; this is also what refuses "0" and "0s".
    if (seconds < 1 || seconds > 86399) return std::nullopt;
    return static_cast<int>(seconds);
}

std::optional<int> ParseSeparator(const std::string& text) {
    // Gives the separator's number of the recording options; the names must match exactly, since
    // CLI11's IsMember already limits the choice.
    static const std::map<std::string, int> separators = {{"tab", 0}, {"comma", 1}, {"semicolon", 2}};
    const auto it = separators.find(text);
    if (it == separators.end()) return std::nullopt;
    return it->second;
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
    // The last '@' splits the user part off, so any '@' before it stays in the user name.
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
        // The comma expression sets the error and returns none in one statement.
        if (close == std::string_view::npos) return error = "the broker address is not closed by ]", std::nullopt;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        // After the closing bracket, only ":port" or nothing may follow.
        if (!rest.empty() && rest.front() != ':')
            return error = "the broker URL has text after the address", std::nullopt;
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        rest.remove_prefix(colon);
    } else {
        rest = {};
    }
    if (!rest.empty()) {
        // substr(1) drops the ':', so "host:" leaves an empty number and is refused.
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

std::optional<ModbusListen> ParseModbusListen(const std::string& text) {
    ModbusListen listen;
    std::string_view port = text;
    if (StartsWith(text, "[")) {
        const auto close = text.find("]:");
        // close < 2 refuses an empty "[]:502". An address in brackets must be followed directly by
        // ":port".
        if (close == std::string::npos || close < 2) return std::nullopt;
        listen.address = text.substr(1, close - 1);
        port = std::string_view(text).substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        // ":502" is refused for its empty address, and an unbracketed text with more than one ':'
        // (a bare IPv6 address) is refused too.
        if (colon == 0 || text.find(':') != colon) return std::nullopt;
        listen.address = text.substr(0, colon);
        port = std::string_view(text).substr(colon + 1);
    }
    const auto n = ParseNumber(port);
    if (!n || *n < 1 || *n > 65535) return std::nullopt;
    listen.port = static_cast<int>(*n);
    return listen;
}

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& result, std::string& error) {
    Targets t;
    const auto app = MakeApp(t);
    try {
        // The arguments are handed over in reverse, as this CLI11 overload expects.
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
        app->parse(reversed);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    CliOptions& o = t.o;
    // --help and --version skip every later rule, so for example "--help" alone is not refused for
    // lacking a command.
    if (o.help || o.version) {
        result = o;
        return true;
    }
    // Each text has passed the ParsePortSpec validator, so the optional always holds a value here.
    for (const std::string& text : t.ports) o.ports.push_back(*ParsePortSpec(text));
    if (!t.interval.empty()) o.intervalSeconds = *ParseInterval(t.interval);
    if (!t.separator.empty()) o.separator = ParseSeparator(t.separator);
    if (!t.modbus.empty()) o.modbus = ParseModbusListen(t.modbus);
    // --set accepts only "now", so any non-empty value means that the clock should be set.
    o.clockSetNow = !t.set.empty();

    // The other MQTT options only take effect together with --mqtt; otherwise o.mqtt stays empty.
    if (!t.mqttUrl.empty()) {
        MqttOptions mqtt = t.mqtt;
        mqtt.url = *ParseBrokerUrl(t.mqttUrl, error);
        if (!t.mqttInterval.empty()) mqtt.intervalSeconds = *ParseInterval(t.mqttInterval);
        for (const std::string* topic : {&mqtt.prefix, &mqtt.discoveryPrefix}) {
            // Both prefixes are checked because a topic prefix may not be empty and may not
            // contain the + or # wildcards.
            if (topic->empty() || topic->find_first_of("+#") != std::string::npos) {
                return error = "an MQTT topic prefix must not be empty nor hold + or #", false;
            }
        }
        // A user in the URL and --mqtt-user may both be given only if they agree; the URL's user
        // then fills mqtt.user.
        if (!mqtt.url.user.empty()) {
            if (!mqtt.user.empty() && mqtt.user != mqtt.url.user)
                return error = "two different MQTT users given", false;
            mqtt.user = mqtt.url.user;
        }
        o.mqtt = mqtt;
    }

    if (o.command == Command::None)
        return error = "no command given (ports, info, read, record, download, clock, serve)", false;
    // Each command needs its own outputs. record needs at least one of CSV, chart file, MQTT or
    // Modbus, and download needs an export or a dump.
    if (o.command == Command::Record && o.csvPath.empty() && o.trdPath.empty() && !o.mqtt && !o.modbus) {
        return error = "record needs --csv FILE, --trd FILE, --mqtt URL or --modbus PORT", false;
    }
    if (o.command == Command::Download && o.outPath.empty() && o.dumpPath.empty()) {
        return error = "download needs --out FILE.csv|.txt|.trd or --dump FILE", false;
    }
    if (o.command == Command::Serve && o.configPath.empty()) {
        return error = "serve needs --config FILE (the panels, the broker and the Modbus listener)", false;
    }
    if (o.ports.size() > 1 && o.command != Command::Record) {
        return error = "several --port options go with record only", false;
    }
    if (o.ports.size() > 1) {
        // With several ports, every file name must contain {port}; otherwise all the panels would
        // write into the same file.
        for (const std::string* path : {&o.csvPath, &o.trdPath}) {
            if (!path->empty() && path->find(kPortPattern) == std::string::npos) {
                return error = "with several --port, " + *path + " needs {port} in its name", false;
            }
        }
        // Ports are compared by ShortName because that is what ends up in file names and ids. For
        // example, /dev/ttyUSB0 and ./ttyUSB0 are both "ttyUSB0" and are refused.
        for (std::size_t i = 0; i < o.ports.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (o.ports[i].ShortName() == o.ports[j].ShortName()) {
                    return error = "the port " + o.ports[i].Text() + " is given twice", false;
                }
            }
        }
    }
    result = o;
    return true;
}

std::string CliUsage(bool mqttAvailable) {
    Targets t;
    const auto app = MakeApp(t);
    // AppFormatMode::All also lists every subcommand's options, so one help text covers all the
    // commands.
    std::string usage = app->help("", CLI::AppFormatMode::All);
    if (!mqttAvailable) usage += "\nMQTT is not available: koral-cli was built without libmosquitto.\n";
    return usage;
}

}  // namespace koral::cli
