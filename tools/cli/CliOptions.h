// The command line of koral-cli: the command, where the panel is, and the
// options of each command. Parsing only: nothing is opened here.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace koral::cli {

// Exit codes a script can rely on.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,    // the panel refused or a write failed midway
    kExitUsage = 2,      // the command line is wrong
    kExitNoPort = 3,     // no port chosen, or it cannot be opened
    kExitNoAnswer = 4,   // the panel did not answer in time
    kExitFileError = 5,  // a file cannot be opened or written
    kExitNoBroker = 6,   // the MQTT broker cannot be reached
};

enum class Command { None, Ports, Info, Read, Record, Download, Clock };

// Where the panel is: a COM number, a serial device path, or USB.
struct PortSpec {
    enum class Kind { None, Com, Device, Usb } kind = Kind::None;
    int number = 0;      // Com
    std::string device;  // Device: a path
    std::string serial;  // Usb: empty = any panel
};

// "COM7", "usb", "usb:SERIAL" or a path starting with "/" (or "./", "../").
std::optional<PortSpec> ParsePortSpec(const std::string& text);

// "10", "10s", "5m", "1h", "00:05:00": seconds, 1..86399; none when malformed.
std::optional<int> ParseInterval(const std::string& text);

// An MQTT broker URL: mqtt://host[:port] or mqtts://host[:port]. A user name
// may stand before "@"; a password in the URL is refused (it would show in
// the process list).
struct BrokerUrl {
    bool tls = false;
    std::string host;
    int port = 1883;
    std::string user;
};
std::optional<BrokerUrl> ParseBrokerUrl(const std::string& text, std::string& error);

struct CliOptions {
    Command command = Command::None;
    bool help = false;
    bool version = false;

    std::optional<PortSpec> port;  // --port; else the configuration's
    std::string configPath;        // --config; else koralcfg.ini beside the program
    std::string language;          // --lang pl|en; else the configuration's
    int timeoutSeconds = 30;       // --timeout: how long to wait for the panel
    bool json = false;             // read, info: --json

    // record
    std::string csvPath;
    std::string trdPath;
    int intervalSeconds = 0;       // 0: the configuration's
    std::optional<int> separator;  // --separator tab|comma|semicolon

    // download
    std::string outPath;
    std::string dumpPath;
    bool append = false;

    // clock
    bool clockSetNow = false;

    // MQTT (record)
    std::optional<BrokerUrl> mqtt;
    std::string mqttUser;          // --mqtt-user (or in the URL)
    std::string mqttPasswordFile;  // --mqtt-password-file; else KORAL_MQTT_PASSWORD
    std::string mqttCaFile;        // --mqtt-cafile for mqtts
    std::string mqttPrefix = "koral";
    std::string discoveryPrefix = "homeassistant";
};

// Fills `options` from the arguments after the program name. False with
// `error` set on a mistake.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

// The --help text; says whether MQTT was built in.
std::string CliUsage(bool mqttAvailable);

}  // namespace koral::cli
