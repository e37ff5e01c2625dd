// The command line of koral-cli: the command, where the panels are, and the
// options of each command, through CLI11 (one help text per option, the help
// generated from them). Parsing only: nothing is opened here.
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

enum class Command { None, Ports, Info, Read, Record, Download, Clock, Serve };

// Where the panel is: a COM number, a serial device path, or USB.
struct PortSpec {
    enum class Kind { None, Com, Device, Usb } kind = Kind::None;
    int number = 0;      // Com
    std::string device;  // Device: a path
    std::string serial;  // Usb: empty = any panel

    // "COM3", "/dev/ttyUSB0", "usb", "usb:FT1234".
    std::string Text() const;
    // A short name for file names and MQTT ids: "COM3", "ttyUSB0", "usb-FT1234".
    std::string ShortName() const;
};

// "COM7", "usb", "usb:SERIAL" or a path starting with "/" (or "./", "../").
std::optional<PortSpec> ParsePortSpec(const std::string& text);

// "10", "10s", "5m", "1h", "00:05:00": seconds, 1..86399; none when malformed.
std::optional<int> ParseInterval(const std::string& text);

// "tab", "comma", "semicolon": the separator's number of the recording
// options; none for anything else.
std::optional<int> ParseSeparator(const std::string& text);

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

// Where the Modbus TCP server listens: [ADDR:]PORT, 127.0.0.1 when no address
// is given ("[::1]:1502" for an IPv6 address).
struct ModbusListen {
    std::string address = "127.0.0.1";
    int port = 502;
};
std::optional<ModbusListen> ParseModbusListen(const std::string& text);

// The MQTT settings of record and serve.
struct MqttOptions {
    BrokerUrl url;
    std::string user;          // --mqtt-user (or in the URL)
    std::string passwordFile;  // --mqtt-password-file; else KORAL_MQTT_PASSWORD
    std::string caFile;        // --mqtt-cafile for mqtts
    std::string prefix = "koral";
    std::string discoveryPrefix = "homeassistant";
    int intervalSeconds = 0;  // --mqtt-interval; 0: the recording interval, else 10 s
};

struct CliOptions {
    Command command = Command::None;
    bool help = false;
    bool version = false;

    std::vector<PortSpec> ports;  // --port (several for record); else the configuration's
    std::string configPath;       // --config: koralcfg.ini, or serve's own file
    std::string language;         // --lang pl|en; else the configuration's
    int timeoutSeconds = 30;      // --timeout: how long to wait for the panel
    bool json = false;            // read: --json

    // record
    std::string csvPath;  // with several ports: holds {port}
    std::string trdPath;
    int intervalSeconds = 0;       // 0: the configuration's
    std::optional<int> separator;  // --separator tab|comma|semicolon (record, download)
    std::optional<MqttOptions> mqtt;
    std::optional<ModbusListen> modbus;

    // download
    std::string outPath;
    std::string dumpPath;
    bool append = false;

    // clock
    bool clockSetNow = false;
};

// Fills `options` from the arguments after the program name. False with
// `error` set on a mistake.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

// The --help text, generated from the options; says whether MQTT was built in.
std::string CliUsage(bool mqttAvailable);

// `pattern` with "{port}" replaced by the port's short name.
std::string PathForPort(const std::string& pattern, const PortSpec& port);

}  // namespace koral::cli
