// The parts of koral-cli that need no panel: its command line and service
// file, the MQTT texts, the bridge's decisions on a recorded client, the
// Modbus registers, the journal lines, the poll loop and its timer views.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <thread>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "CliOptions.h"
#include "Journal.h"
#include "ModbusRegisters.h"
#include "MqttBridge.h"
#include "MqttMessages.h"
#include "PortListing.h"
#include "ServeConfig.h"
#include "loop/LoopTimers.h"
#include "loop/PollLoop.h"
#include "resources/TimerIds.h"

namespace koral::cli {
namespace {

// Each case is a text, the kind it must parse to (nullopt when it must be refused), the COM number
// and the string it must yield. "com12" shows the prefix is matched without case. "COM07", "COM0"
// and "COM1025" show that a leading zero and numbers outside the accepted range are refused.
// "ttyUSB0" without a path is refused, while "./ttyX" counts as a device path.
TEST(CliOptions, PortSpecs) {
    struct Case {
        std::string text;
        std::optional<PortSpec::Kind> kind;
        int number = 0;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"COM7", PortSpec::Kind::Com, 7, ""},
        {"com12", PortSpec::Kind::Com, 12, ""},
        {"usb", PortSpec::Kind::Usb, 0, ""},
        {"usb:FT4XZ", PortSpec::Kind::Usb, 0, "FT4XZ"},
        {"/dev/ttyUSB0", PortSpec::Kind::Device, 0, "/dev/ttyUSB0"},
        {"./ttyX", PortSpec::Kind::Device, 0, "./ttyX"},
        {"COM0", std::nullopt, 0, ""},
        {"COM1025", std::nullopt, 0, ""},
        {"COM07", std::nullopt, 0, ""},
        {"COM", std::nullopt, 0, ""},
        {"ttyUSB0", std::nullopt, 0, ""},
        {"", std::nullopt, 0, ""},
    };
    // The ASSERT stops the loop as soon as acceptance differs, so the later `*c.kind` is reached
    // only when both the parse and the case have a kind.
    for (const Case& c : cases) {
        const auto spec = ParsePortSpec(c.text);
        ASSERT_EQ(spec.has_value(), c.kind.has_value()) << c.text;
        if (!spec) continue;
        EXPECT_EQ(spec->kind, *c.kind) << c.text;
        EXPECT_EQ(spec->number, c.number) << c.text;
        // One expected string checks two fields. For a USB spec it is the serial after the colon
        // ("usb:FT4XZ" gives "FT4XZ", bare "usb" gives ""). For a device it is the path exactly as
        // written.
        EXPECT_EQ(spec->kind == PortSpec::Kind::Usb ? spec->serial : spec->device, c.value) << c.text;
    }
}

// A bare number or an s/m/h suffix is scaled to seconds: "5m" is 5 × 60 = 300 and "1h" is 3600.
// The hh:mm:ss form needs two-digit hours: "23:59:59" is 23 × 3600 + 59 × 60 + 59 = 86399, but
// "1:00:00" is refused. Zero, negatives, "24h" (86400, a full day) and a minute field of 60 are
// refused too.
TEST(CliOptions, Intervals) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"10", 10},
        {"10s", 10},
        {"5m", 300},
        {"1h", 3600},
        {"00:05:00", 300},
        {"23:59:59", 86399},
        {"0", std::nullopt},
        {"24h", std::nullopt},
        {"1:00:00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"-5", std::nullopt},
        {"s", std::nullopt},
        {"", std::nullopt},
        {"5x", std::nullopt},
    };
    // A refused text is expected as nullopt, so equality checks acceptance and value in one step.
    for (const auto& [text, seconds] : cases) EXPECT_EQ(ParseInterval(text), seconds) << text;
}

TEST(CliOptions, BrokerUrls) {
    std::string error;
    auto url = ParseBrokerUrl("mqtt://broker.local", error);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host, "broker.local");
    EXPECT_EQ(url->port, 1883);
    EXPECT_FALSE(url->tls);
    url = ParseBrokerUrl("mqtts://ha@10.0.0.2:8884/", error);
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->tls);
    EXPECT_EQ(url->user, "ha");
    EXPECT_EQ(url->host, "10.0.0.2");
    EXPECT_EQ(url->port, 8884);
    url = ParseBrokerUrl("mqtts://[::1]", error);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host, "::1");
    EXPECT_EQ(url->port, 8883);
    // Refused: another scheme, an empty host, ports 0 and 70000 outside 1–65535, a non-numeric
    // port, a path after the host, and an unclosed bracket.
    for (const char* bad :
         {"http://x", "mqtt://", "mqtt://h:0", "mqtt://h:70000", "mqtt://h:x", "mqtt://h/topic", "mqtt://[::1"}) {
        EXPECT_FALSE(ParseBrokerUrl(bad, error)) << bad;
    }
    // A password in the URL is refused. The message names the word "password" but must not echo
    // its value.
    EXPECT_FALSE(ParseBrokerUrl("mqtt://u:secret@h", error));
    EXPECT_NE(error.find("password"), std::string::npos);
    EXPECT_EQ(error.find("secret"), std::string::npos) << "the refusal does not repeat the password";
}

TEST(CliOptions, CommandsAndTheirMistakes) {
    CliOptions o;
    std::string error;
    // All three outputs on one record command: "10s" becomes 10, "--mqtt-interval 1m" becomes 60,
    // and a bare "--modbus 1502" is a port only.
    ASSERT_TRUE(
        ParseCliOptions({"record", "--port", "COM3", "--csv", "a.csv", "--interval", "10s", "--mqtt", "mqtt://ha@h",
                         "--mqtt-password-file", "/run/pw", "--mqtt-interval", "1m", "--modbus", "1502"},
                        o, error))
        << error;
    EXPECT_EQ(o.command, Command::Record);
    EXPECT_EQ(o.intervalSeconds, 10);
    ASSERT_TRUE(o.mqtt);
    EXPECT_EQ(o.mqtt->user, "ha") << "the user of the URL";
    EXPECT_EQ(o.mqtt->passwordFile, "/run/pw");
    EXPECT_EQ(o.mqtt->intervalSeconds, 60);
    ASSERT_TRUE(o.modbus);
    EXPECT_EQ(o.modbus->address, "127.0.0.1") << "only this machine unless an address is given";
    EXPECT_EQ(o.modbus->port, 1502);

    // Options of the program before or after the command, several ports for record.
    ASSERT_TRUE(ParseCliOptions({"--lang", "pl", "record", "--port", "COM3", "--port", "/dev/ttyUSB0", "--trd",
                                 "/var/lib/koral/{port}.trd", "--timeout", "5"},
                                o, error))
        << error;
    // The same `o` is parsed again here, so these checks also show that a new parse replaces the
    // earlier ports. "--lang" is accepted before the command and "--timeout" after it.
    ASSERT_EQ(o.ports.size(), 2u);
    EXPECT_EQ(o.language, "pl");
    EXPECT_EQ(o.timeoutSeconds, 5);
    // PathForPort fills "{port}" with the port's short name: the last path part for a device
    // ("ttyUSB0") and "COM3" for a COM number.
    EXPECT_EQ(PathForPort(o.trdPath, o.ports[1]), "/var/lib/koral/ttyUSB0.trd");
    EXPECT_EQ(PathForPort(o.trdPath, o.ports[0]), "/var/lib/koral/COM3.trd");
    ASSERT_TRUE(ParseCliOptions({"serve", "--config", "/etc/koral/koral-cli.conf"}, o, error)) << error;
    EXPECT_EQ(o.command, Command::Serve);
    EXPECT_EQ(o.configPath, "/etc/koral/koral-cli.conf");

    // Each line must be refused with a message. The list covers no command, an unknown command or
    // option, a stray argument, a missing or malformed value, a zero timeout or interval, options
    // the command does not take, a user given both in the URL and by option, and a wildcard in the
    // prefix. It also covers two ports written to one file ("com1" and "COM1" are the same port,
    // so "{port}.csv" collides), and several ports for read.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"dance"},
        {"read", "extra"},
        {"read", "--port"},
        {"read", "--port", "LPT1"},
        {"read", "--bogus"},
        {"record"},
        {"record", "--csv", "a", "--mqtt-password", "x"},
        {"download"},
        {"read", "--mqtt", "mqtt://h"},
        {"clock", "--set", "yesterday"},
        {"read", "--timeout", "0"},
        {"record", "--mqtt", "mqtt://h", "--mqtt-prefix", "a/#"},
        {"record", "--mqtt", "mqtt://a@h", "--mqtt-user", "b"},
        {"record", "--mqtt", "mqtt://h", "--mqtt-interval", "0"},
        {"record", "--modbus", "70000"},
        {"record", "--modbus", "host:"},
        {"record", "--port", "COM1", "--port", "COM2", "--csv", "same.csv"},
        {"record", "--port", "COM1", "--port", "com1", "--csv", "{port}.csv"},
        {"read", "--port", "COM1", "--port", "COM2"},
        {"serve"},
    };
    // A fresh CliOptions and a cleared error for each case, so nothing from an earlier parse hides
    // a refusal that left the error empty.
    for (const auto& args : bad) {
        CliOptions options;
        error.clear();
        // The failing case is labelled by its last argument, or by nothing for the empty command
        // line.
        EXPECT_FALSE(ParseCliOptions(args, options, error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
    // The refused --mqtt-password option points to --mqtt-password-file and does not repeat the
    // value given.
    EXPECT_FALSE(ParseCliOptions({"record", "--csv", "a", "--mqtt-password", "secret"}, o, error));
    EXPECT_NE(error.find("--mqtt-password-file"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

// A bare port listens on 127.0.0.1. "host:port" and "[v6]:port" give both parts. An IPv6 address
// needs brackets and a port, and neither the host nor the port may be empty or zero.
TEST(CliOptions, ModbusListenAddresses) {
    const std::vector<std::tuple<std::string, std::string, int>> good = {
        {"502", "127.0.0.1", 502}, {"0.0.0.0:1502", "0.0.0.0", 1502}, {"[::1]:1502", "::1", 1502}};
    for (const auto& [text, address, port] : good) {
        const auto listen = ParseModbusListen(text);
        ASSERT_TRUE(listen) << text;
        EXPECT_EQ(listen->address, address);
        EXPECT_EQ(listen->port, port);
    }
    for (const char* bad : {"", "0", "x", "::1:502", "[::1]", "a:b", ":502"})
        EXPECT_FALSE(ParseModbusListen(bad)) << bad;
}

// The flag of CliUsage decides the "without libmosquitto" note: true leaves it out and false adds
// it. The true text is then checked for every option and the environment variable.
TEST(CliOptions, HelpIsGeneratedFromTheOptions) {
    const std::string help = CliUsage(true);
    EXPECT_EQ(help.find("without libmosquitto"), std::string::npos);
    EXPECT_NE(CliUsage(false).find("without libmosquitto"), std::string::npos);
    for (const char* option : {"--port", "--timeout", "--json", "--csv", "--modbus", "--mqtt-interval",
                               "--mqtt-password-file", "KORAL_MQTT_PASSWORD", "--dump", "--set", "serve"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The trailing space keeps "--mqtt-password-file" from matching the refused "--mqtt-password".
    EXPECT_EQ(help.find("--mqtt-password "), std::string::npos) << "the refused option is not offered";
}

// A built-in port is a "serial port", whatever its kernel driver is called;
// a USB adapter keeps its product name.
TEST(PortListing, BuiltInPortsAreSerialPorts) {
    // The third field of ComPortInfo decides the label. When true the line says "(serial port)"
    // whatever the name, even when empty. When false a non-empty name goes in parentheses, and an
    // empty one leaves the bare "COM200".
    struct Case {
        ComPortInfo port;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {{1, "port", true}, "COM1 (serial port)"},
             {{2, "serial8250", true}, "COM2 (serial port)"},
             {{4, "", true}, "COM4 (serial port)"},
             {{33, "FT232R USB UART", false}, "COM33 (FT232R USB UART)"},
             {{200, "", false}, "COM200"},
         }) {
        EXPECT_EQ(PortListLine(c.port), c.line);
    }
}

// An INI-like text with a general, mqtt, modbus and two panel sections. "{port}" in a panel's csv
// is filled with "ttyUSB0", "1m" becomes 60 s, a panel without "unit" gets 1, and "separator =
// semicolon" is stored as 2.
TEST(ServeConfig, PanelsBrokerAndModbus) {
    ServeConfig c;
    std::string error;
    ASSERT_TRUE(
        ParseServeConfig("[general]\nlang = pl\n[mqtt]\nurl = mqtt://koral@broker.lan\ninterval = 30s\n"
                         "password_file = /etc/koral/pw\n[modbus]\nlisten = 0.0.0.0:1502\n"
                         "[panel hall]\nport = /dev/ttyUSB0\ncsv = /var/lib/koral/{port}.csv\ninterval = 1m\n"
                         "[panel lab]\nport = COM3\ntrd = lab.trd\nunit = 7\nseparator = semicolon\n",
                         c, error))
        << error;
    EXPECT_EQ(c.language, "pl");
    ASSERT_TRUE(c.mqtt);
    EXPECT_EQ(c.mqtt->url.host, "broker.lan");
    EXPECT_EQ(c.mqtt->user, "koral");
    EXPECT_EQ(c.mqtt->intervalSeconds, 30);
    EXPECT_EQ(c.mqtt->passwordFile, "/etc/koral/pw");
    ASSERT_TRUE(c.modbus);
    EXPECT_EQ(c.modbus->port, 1502);
    ASSERT_EQ(c.panels.size(), 2u);
    EXPECT_EQ(c.panels[0].csvPath, "/var/lib/koral/ttyUSB0.csv");
    EXPECT_EQ(c.panels[0].intervalSeconds, 60);
    EXPECT_EQ(c.panels[0].modbusUnit, 1);
    EXPECT_EQ(c.panels[1].port.number, 3);
    EXPECT_EQ(c.panels[1].modbusUnit, 7);
    EXPECT_EQ(c.panels[1].separator, 2);

    // Each bad text is paired with a fragment its error must contain. "/var/log/./k.csv" is caught
    // as the same file as "/var/log/k.csv", so paths are compared after "./" is dropped. A trd
    // path may not equal any csv path, of the same panel or another. "unit = 300" and "lang = de"
    // are refused while "pl" is accepted.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[general]\n", "no panel"},
        {"[panel a]\nport = LPT1\n", "[panel a] port"},
        {"[panel a]\nport = COM1\n[panel b]\nport = com1\n", "named twice"},
        {"[panel a]\nport = COM1\nunit = 2\n[panel b]\nport = COM2\n", "taken twice"},
        {"[panel a]\nport = COM1\nunit = 300\n", "unit"},
        {"[panel a]\nport = COM1\ncsv = /var/log/k.csv\n[panel b]\nport = COM2\ncsv = /var/log/./k.csv\n",
         "[panel b] csv: /var/log/./k.csv is another panel's file"},
        {"[panel a]\nport = COM1\ntrd = k.trd\n[panel b]\nport = COM2\ncsv = k.trd\n", "another panel's file"},
        {"[panel a]\nport = COM1\ncsv = k\ntrd = k\n", "[panel a] trd: k is the csv file too"},
        {"[mqtt]\nurl = mqtt://u:pw@h\n[panel a]\nport = COM1\n", "password"},
        {"[modbus]\nlisten = x\n[panel a]\nport = COM1\n", "[modbus] listen"},
        {"[general]\nlang = de\n[panel a]\nport = COM1\n", "lang"},
    };
    // `c` is reused from the good parse, and error is cleared so each find checks the message this
    // call wrote.
    for (const auto& [text, why] : bad) {
        error.clear();
        EXPECT_FALSE(ParseServeConfig(text, c, error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

// For the journal (last argument true) a Warning gets the "<4>" priority prefix. Without it there
// is no prefix and an embedded newline becomes a space, so each message stays one line.
TEST(Journal, PriorityPrefixesOnlyForTheJournal) {
    EXPECT_EQ(JournalLine(Priority::Warning, "the link to the panel is lost", true),
              "<4>koral-cli: the link to the panel is lost\n");
    EXPECT_EQ(JournalLine(Priority::Error, "two\nlines", false), "koral-cli: two lines\n");
    // JOURNAL_STREAM names the journal's stream by device and inode.
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    struct stat st {};
    ASSERT_EQ(::fstat(fileno(file), &st), 0);
    // The "device:inode" string of a temporary file is built from fstat, so it must match that
    // descriptor. "1:2" must not, and a null value (the variable unset) never matches.
    const std::string stream = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    EXPECT_TRUE(IsJournalStream(fileno(file), stream.c_str()));
    EXPECT_FALSE(IsJournalStream(fileno(file), "1:2"));
    EXPECT_FALSE(IsJournalStream(fileno(file), nullptr));
    std::fclose(file);
}

// A snapshot with status Error, age 3 s, serial 70001 and four quantities set. The rest are
// Absent, so their registers show the absent encoding.
TEST(ModbusRegisters, ValuesStatusAgeAndTheErrorCode) {
    PanelSnapshot s;
    s.status = ValueStatus::Error;
    s.ageSeconds = 3;
    s.serial = 70001;
    // Every value is set to Absent first, so only the four assigned below carry data.
    for (auto& v : s.values) v.status = ValueStatus::Absent;
    s.values[0] = {ValueStatus::Fresh, -12.34, "-12.34"};            // temperature 1
    s.values[2] = {ValueStatus::Error, std::nullopt, std::nullopt};  // humidity
    s.values[3] = {ValueStatus::Fresh, 1013.2, "1013.2"};            // pressure
    s.values[5] = {ValueStatus::Fresh, 11250, "11250"};              // water vapour
    const ModbusRegisters r = RegistersOf(s);
    EXPECT_EQ(r[kRegStatus], 1);
    EXPECT_EQ(r[kRegAge], 3);
    // The serial does not fit 16 bits: 70001 = 1 × 65536 + 4465, so the high register holds 1 and
    // the low one 4465.
    EXPECT_EQ(r[kRegSerialHigh] << 16 | r[kRegSerialLow], 70001);
    // Scaled registers are signed 16-bit read through uint16: −12.34 × 100 gives −1234. Pressure
    // 1013.2 × 10 gives 10132, and vapour 11250 is stored in tens, 1125. Absent and Error both
    // read kScaledError.
    EXPECT_EQ(static_cast<std::int16_t>(r[kRegScaled + 0]), -1234);
    EXPECT_EQ(static_cast<std::int16_t>(r[kRegScaled + 1]), kScaledError) << "absent";
    EXPECT_EQ(static_cast<std::int16_t>(r[kRegScaled + 2]), kScaledError) << "an error is never a number";
    EXPECT_EQ(r[kRegScaled + 3], 10132);
    EXPECT_EQ(r[kRegScaled + 5], 1125) << "tens of ppm";
    // The status registers per quantity: Absent (index 1) reads 3 and Error (index 2) reads 1.
    EXPECT_EQ(r[kRegQuantityStatus + 1], 3);
    EXPECT_EQ(r[kRegQuantityStatus + 2], 1);
    // Each float takes two registers, high word first, reassembled into IEEE bits with memcpy. An
    // Error quantity reads NaN.
    auto floatAt = [&](int i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(r[kRegFloat + 2 * i]) << 16 | r[kRegFloat + 2 * i + 1];
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    EXPECT_FLOAT_EQ(floatAt(0), -12.34f);
    EXPECT_FLOAT_EQ(floatAt(3), 1013.2f);
    EXPECT_TRUE(std::isnan(floatAt(2)));

    // A default snapshot stands for a link lost with nothing received: status register 2 and age
    // kAgeUnknown.
    PanelSnapshot lost;  // the link lost, nothing ever received
    const ModbusRegisters none = RegistersOf(lost);
    EXPECT_EQ(none[kRegStatus], 2);
    EXPECT_EQ(none[kRegAge], kAgeUnknown);
    // An age too large for a register is clamped to kAgeUnknown − 1, so it is never read as
    // unknown.
    lost.ageSeconds = 1000000;
    EXPECT_EQ(RegistersOf(lost)[kRegAge], kAgeUnknown - 1) << "a long age stays below the unknown mark";
}

// Only temp1 and humidity are marked available, yet dew_point and vapour appear in the state too.
// Numbers are written bare from their text, a missing humidity becomes null, and the keys follow
// the order shown. With no probe available the state is "{}".
TEST(MqttMessages, StateDeviceConfigAndCommands) {
    CycleValues values{};
    values[IndexOf(Quantity::Temp1)] = "21.3";
    values[IndexOf(Quantity::Humidity)] = std::nullopt;  // blinking: no number
    values[IndexOf(Quantity::DewPoint)] = "-2.1";
    values[IndexOf(Quantity::Vapour)] = "4100";
    ProbeAvailability available;
    available.temp1 = true;
    available.humidity = true;
    EXPECT_EQ(StateJson(values, available), R"({"temperature1":21.3,"humidity":null,"dew_point":-2.1,"vapour":4100})");
    EXPECT_EQ(StateJson(values, ProbeAvailability{}), "{}");
    EXPECT_EQ(SingleValue(std::nullopt), "") << "an empty retained message, never ???";

    MqttTopics topics;
    topics.id = "4321";
    // DeviceConfigJson receives the program version "1.33" and firmware 218, which shows as "2.18"
    // in the device. The id "4321" builds the discovery, state and status topics.
    const nlohmann::json config =
        nlohmann::json::parse(DeviceConfigJson(topics, available, DiscoveryDevice{4321, 218}, "1.33", 120));
    EXPECT_EQ(topics.DeviceConfig(), "homeassistant/device/koral_4321/config");
    EXPECT_EQ(config["o"]["sw_version"], "1.33");
    EXPECT_EQ(config["dev"]["identifiers"][0], "koral_4321");
    EXPECT_EQ(config["dev"]["sw_version"], "2.18");
    EXPECT_EQ(config["state_topic"], "koral/4321/state");
    EXPECT_EQ(config["availability_topic"], "koral/4321/status");
    // Each component is keyed "koral_<id>_<quantity>" with platform "sensor" and a
    // default_entity_id, never object_id. Vapour gets no device_class.
    const auto& t1 = config["cmps"]["koral_4321_temperature1"];
    EXPECT_EQ(t1["p"], "sensor");
    EXPECT_EQ(t1["default_entity_id"], "sensor.koral_4321_temperature1");
    EXPECT_FALSE(t1.contains("object_id"));
    EXPECT_EQ(t1["device_class"], "temperature");
    EXPECT_EQ(t1["value_template"], "{{ value_json.temperature1 }}");
    EXPECT_FALSE(config["cmps"]["koral_4321_vapour"].contains("device_class"));
    // A quantity the panel has not: its platform only, which removes an
    // entity published before (by this run or an earlier one).
    EXPECT_EQ(config["cmps"]["koral_4321_pressure"], nlohmann::json({{"p", "sensor"}}));

    // Quotes in the message must survive the round trip through JSON, so CommandResultJson escapes
    // them.
    EXPECT_EQ(
        nlohmann::json::parse(CommandResultJson("download", true, "8 pages \"ok\"", "/var/lib/koral/x.csv")),
        nlohmann::json(
            {{"command", "download"}, {"ok", true}, {"message", "8 pages \"ok\""}, {"file", "/var/lib/koral/x.csv"}}));
    // The download format is given as a bare word or as {"format": "..."}, and an empty payload or
    // "{}" means csv. A path, an unknown format, a non-string and broken JSON all yield nullopt.
    EXPECT_EQ(DownloadFormatOf(""), "csv");
    EXPECT_EQ(DownloadFormatOf("trd"), "trd");
    EXPECT_EQ(DownloadFormatOf(R"({"format":"txt"})"), "txt");
    EXPECT_EQ(DownloadFormatOf("{}"), "csv");
    for (const char* bad : {"../../etc/passwd", R"({"format":"exe"})", R"({"format":3})", "{broken"}) {
        EXPECT_FALSE(DownloadFormatOf(bad)) << bad;
    }
}

// A client that records what the bridge asks of it.
class CRecordedClient : public IMqttClient {
public:
    struct Published {
        std::string topic, payload;
        bool retain;
    };
    // Connect records the settings for the will checks, counts the attempts and always succeeds.
    // The test drives the outcome through the client's callbacks.
    bool Connect(const MqttConnectSettings& s, std::string&) override {
        settings = s;
        ++connects;
        return true;
    }
    void Publish(const std::string& topic, const std::string& payload, bool retain) override {
        published.push_back({topic, payload, retain});
    }
    void Subscribe(const std::string& topic) override { subscribed.push_back(topic); }
    void Disconnect() override { ++disconnects; }
    // Returns `problem`, so a test can set what the failed attempts ran into.
    std::string LastProblem() const override { return problem; }

    std::vector<std::string> Topics() const {
        std::vector<std::string> topics;
        for (const auto& p : published) topics.push_back(p.topic);
        return topics;
    }
    // Searches from the newest, so the result is what was last published on that topic.
    std::optional<Published> Last(const std::string& topic) const {
        for (auto it = published.rbegin(); it != published.rend(); ++it) {
            if (it->topic == topic) return *it;
        }
        return std::nullopt;
    }

    MqttConnectSettings settings;
    std::string problem;  // what the failed attempts ran into
    // Counts how often the bridge connected and disconnected, for the checks on replaced
    // connections.
    int connects = 0;
    int disconnects = 0;
    std::vector<Published> published;
    std::vector<std::string> subscribed;
};

// The bridge owns the client through a unique_ptr, and `client` keeps a raw pointer for the
// checks. intervalMs 10000 gives the 10 s spacing the tests step over. `cycle` starts as a valid,
// live panel 4321 with two probes.
class MqttBridgeTest : public testing::Test {
protected:
    MqttBridgeTest() {
        auto owned = std::make_unique<CRecordedClient>();
        client = owned.get();
        MqttBridgeSettings settings;
        settings.portName = "ttyUSB0";
        settings.programVersion = "1.33";
        settings.intervalMs = 10000;
        bridge = std::make_unique<CMqttBridge>(loop, timers, std::move(owned), settings);
        cycle.dataValid = true;
        cycle.live = true;
        cycle.serial = 4321;
        cycle.firmwareVersion = 218;
        cycle.available.temp1 = true;
        cycle.available.humidity = true;
        cycle.values[IndexOf(Quantity::Temp1)] = "21.37";
        cycle.values[IndexOf(Quantity::Humidity)] = "40.0";
    }
    // Times are given as offsets from `start`, so the interval rule is tested on exact seconds,
    // not on the wall clock.
    void Cycle(std::chrono::seconds at) { bridge->OnCycle(cycle, start + at); }
    // The client's callback only reaches the bridge through the loop, so one RunOnce(0) pass is
    // needed before the bridge acts on it.
    void Connected() {
        client->onConnect(0, "");
        loop.RunOnce(0);
    }
    std::size_t CountOf(const std::string& topic) const {
        const auto topics = client->Topics();
        return static_cast<std::size_t>(std::count(topics.begin(), topics.end(), topic));
    }

    // The timers hang on the loop and the view, and `timers` refers into the view. That makes this
    // member order necessary: the loop must exist first.
    CPollLoop loop;
    CLoopTimers loopTimers{loop};
    std::unique_ptr<CTimerView> view = loopTimers.MakeView();
    ITimerService& timers = *view;
    CRecordedClient* client = nullptr;
    std::unique_ptr<CMqttBridge> bridge;
    MqttCycle cycle;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Start connects at once without a will. The first cycle makes the id 4321 known, which forces a
// second connect with will "koral/4321/status" = "offline". Nothing is published before the new
// connection is up.
TEST_F(MqttBridgeTest, ConnectsAtStartThenWithTheWillOfThePanelsIdAndPublishesAtMostOncePerInterval) {
    bridge->Start();
    ASSERT_EQ(client->connects, 1) << "the broker is tried at once, before the panel answers";
    EXPECT_TRUE(client->settings.willTopic.empty());
    Connected();

    Cycle(std::chrono::seconds(0));
    ASSERT_EQ(client->connects, 2) << "again, with the will of the panel's id";
    EXPECT_EQ(client->settings.willTopic, "koral/4321/status");
    EXPECT_EQ(client->settings.willPayload, "offline");
    EXPECT_TRUE(client->published.empty()) << "nothing is queued while not connected";

    // On connecting the bridge subscribes to the command topics and says "online" once. It sends
    // the last state and the device config, and clears the old per-sensor config with an empty
    // payload.
    Connected();
    EXPECT_EQ(client->subscribed.back(), "koral/4321/cmd/+");
    EXPECT_EQ(CountOf("koral/4321/status"), 1u);
    EXPECT_EQ(client->Last("koral/4321/status")->payload, "online") << "online only: no offline first";
    EXPECT_EQ(CountOf("koral/4321/state"), 1u) << "the last cycle goes out on connecting";
    EXPECT_EQ(CountOf("homeassistant/device/koral_4321/config"), 1u);
    EXPECT_EQ(client->Last("homeassistant/sensor/koral_4321_temperature1/config")->payload, "")
        << "the configs of earlier versions are cleared";

    // Cycles at 1–9 s fall inside the 10 s interval after the 0 s publish. Only the 10 s cycle
    // sends a second state, and config and status stay unchanged.
    for (int s = 1; s < 10; ++s) Cycle(std::chrono::seconds(s));
    EXPECT_EQ(CountOf("koral/4321/state"), 1u) << "at most once per interval";
    Cycle(std::chrono::seconds(10));
    EXPECT_EQ(CountOf("koral/4321/state"), 2u);
    EXPECT_EQ(CountOf("homeassistant/device/koral_4321/config"), 1u) << "the config only when it changes";
    EXPECT_EQ(CountOf("koral/4321/status"), 1u) << "the status only when it changes";

    // A value without a number: its retained topic is cleared, never "???".
    cycle.values[IndexOf(Quantity::Humidity)].reset();
    // Humidity loses its number, so its own retained topic is published empty with retain set.
    Cycle(std::chrono::seconds(20));
    EXPECT_EQ(client->Last("koral/4321/humidity")->payload, "");
    EXPECT_TRUE(client->Last("koral/4321/humidity")->retain);
    for (const auto& p : client->published) EXPECT_EQ(p.payload.find("???"), std::string::npos) << p.topic;

    // The link is lost: offline, and the retained values go.
    cycle.dataValid = cycle.live = false;
    // With the link lost the bridge says "offline" and empties the retained values. It keeps the
    // id and does not reconnect.
    Cycle(std::chrono::seconds(21));
    EXPECT_EQ(client->Last("koral/4321/status")->payload, "offline");
    EXPECT_EQ(client->Last("koral/4321/temperature1")->payload, "");
    EXPECT_EQ(client->connects, 2) << "the id stays while the link is lost";
}

// Subscribers never see "offline" then "online": each connection says
// "online" once the values are live, "offline" only when a link that was
// online is lost; the last will stays "offline".
TEST_F(MqttBridgeTest, EachConnectionSaysOnlineOnlyAndTheWillStaysOffline) {
    // Collects, in order, each payload the bridge published on the status topic.
    auto statuses = [&] {
        std::vector<std::string> said;
        for (const auto& p : client->published) {
            if (p.topic == "koral/4321/status") said.push_back(p.payload);
        }
        return said;
    };
    using Said = std::vector<std::string>;
    bridge->Start();
    Connected();
    // The panel answers; its settle period runs, then the link is lost once
    // before any value was live.
    cycle.live = false;
    // Valid data that is not yet live is the settle period. The second Connected is the connection
    // with the panel's will.
    Cycle(std::chrono::seconds(0));
    Connected();
    cycle.dataValid = false;
    // The link is lost before anything was live, so no "offline" may be said.
    Cycle(std::chrono::seconds(1));
    EXPECT_EQ(statuses(), Said{}) << "nothing was online yet";
    cycle.dataValid = cycle.live = true;
    // At 14 s the values are live and "online" is said, once.
    Cycle(std::chrono::seconds(14));
    EXPECT_EQ(statuses(), Said{"online"});

    struct Reconnection {
        const char* what;
        bool panelLinkUp;
        Said said;
    };
    for (const Reconnection& r : {Reconnection{"the broker back, the panel live", true, {"online"}},
                                  Reconnection{"the broker back, the panel not", false, {}}}) {
        // Each case starts with an empty record. The disconnect goes through the loop before the
        // panel's state for this case is set.
        client->published.clear();
        client->onDisconnect();
        loop.RunOnce(0);
        cycle.dataValid = cycle.live = r.panelLinkUp;
        Cycle(std::chrono::seconds(20));
        Connected();
        Cycle(std::chrono::seconds(21));
        EXPECT_EQ(statuses(), r.said) << r.what;
        // After every reconnection the will is still "offline", whether or not "online" was said.
        EXPECT_EQ(client->settings.willPayload, "offline") << r.what;
    }
    // The link lost after "online": said once.
    cycle.dataValid = cycle.live = true;
    // Live again at 40 s, then lost at 41 s and still lost at 42 s: "offline" is said only at the
    // change.
    Cycle(std::chrono::seconds(40));
    client->published.clear();
    cycle.dataValid = cycle.live = false;
    Cycle(std::chrono::seconds(41));
    Cycle(std::chrono::seconds(42));
    EXPECT_EQ(statuses(), Said{"offline"});
}

// The first connection is replaced once the panel's id is known: its
// "connected" and its clean end, still on their way to the loop, are not
// taken for the new connection (the journal said "connection lost").
TEST_F(MqttBridgeTest, WhatAReplacedConnectionSaysLateIsNotTakenForTheNewOne) {
    // The first connection's "connected" and "disconnected" are queued before the cycle replaces
    // that connection. When RunOnce delivers them late, the bridge stays unconnected and logs
    // nothing. Only the next Connected logs the one line.
    std::vector<std::string> log;
    bridge->onLog = [&](const std::string& line, bool) { log.push_back(line); };
    bridge->Start();
    client->onConnect(0, "");
    client->onDisconnect();
    Cycle(std::chrono::seconds(0));
    loop.RunOnce(0);
    EXPECT_FALSE(bridge->Connected());
    EXPECT_TRUE(log.empty()) << log.front();
    Connected();
    EXPECT_TRUE(bridge->Connected());
    EXPECT_EQ(log, (std::vector<std::string>{"MQTT: connected to :1883 as koral/4321"}));
}

// A panel that never answered is named by its port, so the will topic is "koral/ttyUSB0/status". A
// later serial of 0 keeps that name, states at 30 s and 40 s both go out, and the serial-0 notice
// is logged once.
TEST_F(MqttBridgeTest, APanelWithSerialNumberZeroOrNoAnswerIsNamedByItsPort) {
    std::vector<std::string> log;
    bridge->onLog = [&](const std::string& line, bool) { log.push_back(line); };
    bridge->Start();
    cycle.dataValid = cycle.live = false;  // the link declared lost: the panel never answered
    Cycle(std::chrono::seconds(0));
    EXPECT_EQ(client->settings.willTopic, "koral/ttyUSB0/status");
    Connected();
    cycle.dataValid = cycle.live = true;
    cycle.serial = 0;
    Cycle(std::chrono::seconds(30));
    Cycle(std::chrono::seconds(40));
    EXPECT_EQ(bridge->Id(), "ttyUSB0");
    EXPECT_EQ(CountOf("koral/ttyUSB0/state"), 2u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("serial number 0") != std::string::npos; }),
              1)
        << "said once";
}

// "offline" on "homeassistant/status" changes nothing, while "online" republishes the device
// config.
TEST_F(MqttBridgeTest, DiscoveryAgainWhenHomeAssistantStartsAndCommandsGoToThePanel) {
    bridge->Start();
    Cycle(std::chrono::seconds(0));
    Connected();
    const std::string config = "homeassistant/device/koral_4321/config";
    ASSERT_EQ(CountOf(config), 1u);
    client->onMessage("homeassistant/status", "offline");
    loop.RunOnce(0);
    EXPECT_EQ(CountOf(config), 1u);
    client->onMessage("homeassistant/status", "online");
    loop.RunOnce(0);
    EXPECT_EQ(CountOf(config), 2u);

    // The probe loses its humidity channel: the config says so, the value goes.
    cycle.available.humidity = false;
    // Losing the humidity channel changes the config, which is republished with a bare platform
    // for humidity, and the retained humidity value is emptied.
    Cycle(std::chrono::seconds(10));
    const auto changed = nlohmann::json::parse(client->Last(config)->payload);
    EXPECT_EQ(changed["cmps"]["koral_4321_humidity"], nlohmann::json({{"p", "sensor"}}));
    EXPECT_EQ(client->Last("koral/4321/humidity")->payload, "");

    std::vector<std::pair<std::string, std::string>> commands;
    bridge->onCommand = [&](const std::string& name, const std::string& payload) {
        commands.push_back({name, payload});
    };
    // Four messages are queued and handled in one pass. Only clock_set and download reach
    // onCommand, with their payloads, and an unknown command is answered on cmd/result.
    client->onMessage("koral/4321/cmd/clock_set", "");
    client->onMessage("koral/4321/cmd/download", "trd");
    client->onMessage("koral/4321/cmd/result", "{}");
    client->onMessage("koral/4321/cmd/reboot", "");
    loop.RunOnce(0);
    EXPECT_EQ(commands, (std::vector<std::pair<std::string, std::string>>{{"clock_set", ""}, {"download", "trd"}}));
    EXPECT_NE(client->Last("koral/4321/cmd/result")->payload.find("unknown command"), std::string::npos);
}

// Start arms kMqttFirstConnectTimerId, and its expiry reports "no connection". The client's
// LastProblem is added in parentheses only when it is not empty.
TEST_F(MqttBridgeTest, AFirstConnectionThatFailsIsReportedWithItsCause) {
    std::string reason;
    bridge->onUnreachable = [&](const std::string& r) { reason = r; };
    bridge->Start();
    EXPECT_TRUE(timers.IsRunning(kMqttFirstConnectTimerId));
    bridge->OnFirstConnectTimer();
    EXPECT_NE(reason.find("no connection"), std::string::npos);
    EXPECT_EQ(reason.find('('), std::string::npos) << "nothing more is known";
    // What the attempts ran into is said with it.
    client->problem = "certificate verify failed";
    bridge->OnFirstConnectTimer();
    EXPECT_NE(reason.find("(certificate verify failed)"), std::string::npos) << reason;

    // Refused at once: said at once, with the cause.
    reason.clear();
    // Before a first success, a failed connect or a refusing return code (5 here) is reported to
    // onUnreachable at once, with its text.
    client->onConnectFailed("connection refused by h:1883 (Connection refused)");
    loop.RunOnce(0);
    EXPECT_NE(reason.find("connection refused"), std::string::npos);
    reason.clear();
    client->onConnect(5, "not authorised");
    loop.RunOnce(0);
    EXPECT_NE(reason.find("not authorised"), std::string::npos);

    // Once connected, a later refusal is only logged: the loop tries again.
    std::vector<std::string> log;
    bridge->onLog = [&](const std::string& line, bool) { log.push_back(line); };
    reason.clear();
    // After one success, a later refusal no longer goes to onUnreachable. It only adds to the log,
    // which holds three lines by then.
    Connected();
    client->onDisconnect();
    client->onConnect(5, "not authorised");
    loop.RunOnce(0);
    EXPECT_TRUE(reason.empty());
    EXPECT_EQ(log.size(), 3u);
}

// Two views of one loop may use the same ids independently. a:1030 and b:1067 fire at 0 ms, then
// b:1030 at 5 ms quits the loop, giving the order checked below.
TEST(LoopTimers, EachViewHasTheSameIdsOfItsOwn) {
    CPollLoop loop;
    CLoopTimers timers(loop);
    auto a = timers.MakeView();
    auto b = timers.MakeView();
    std::vector<std::string> fired;
    a->SetExpiryHandler([&](int id) { fired.push_back("a" + std::to_string(id)); });
    b->SetExpiryHandler([&](int id) {
        fired.push_back("b" + std::to_string(id));
        if (id == 1030) loop.Quit(0);
    });
    a->Start(1030, 0, true);
    b->Start(1067, 0, true);
    b->Start(1030, 5, true);
    EXPECT_TRUE(a->IsRunning(1030));
    EXPECT_FALSE(a->IsRunning(1067));
    // A view's Stop touches only its own timers, so b's 1067 keeps running.
    a->Stop(1067);  // another's timer of that id is left alone
    EXPECT_TRUE(b->IsRunning(1067));
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"a1030", "b1067", "b1030"}));
    EXPECT_FALSE(b->IsRunning(1030)) << "a one-shot is over once it fired";

    // A view that goes stops its timers; another's go on.
    a->Start(1, 1000);
    b->Start(1, 1000);
    // Dropping a view stops its timers, and b's keep running. a's id 1 sits in the loop at
    // kTimerBlockSpan + 1. A negative id or one of kTimerBlockSpan or more lies outside a view's
    // block and is ignored.
    a.reset();
    EXPECT_TRUE(b->IsRunning(1));
    EXPECT_FALSE(loop.IsRunning(kTimerBlockSpan + 1)) << "the first view's block";
    EXPECT_FALSE(b->IsRunning(-1));
    b->Start(kTimerBlockSpan, 1);  // out of its block: ignored
    EXPECT_FALSE(b->IsRunning(kTimerBlockSpan));
}

// CLoopTimers works over any ITimerService, and a view's NowMs passes its clock's time through,
// here a fixed 123456.
TEST(LoopTimers, AViewTellsTheTimeOfItsLoopsClock) {
    // A session's freshness and its records due on the clock are measured
    // on the clock its timers run on, a virtual one included.
    struct CFixedClock final : ITimerService {
        void Start(int, int, bool) override {}
        void Stop(int) override {}
        bool IsRunning(int) const override { return false; }
        std::int64_t NowMs() const override { return 123456; }
    } clock;
    CLoopTimers timers(clock);
    EXPECT_EQ(timers.MakeView()->NowMs(), 123456);
}

// 2 fires at 0 ms and restarts itself until it has fired three times. 3 is stopped before Run, so
// it never fires. 4 is restarted at 5 ms and repeats, and 1 ends the run at 30 ms with code 7,
// which Run returns.
TEST(PollLoop, TimersFireByDueTimeAndCanBeStoppedOrRestartedFromAHandler) {
    CPollLoop loop;
    ASSERT_TRUE(loop.IsValid());
    std::vector<int> fired;
    loop.SetExpiryHandler([&](int id) {
        fired.push_back(id);
        // A one-shot that starts itself again from its own handler.
        if (id == 2 && std::count(fired.begin(), fired.end(), 2) < 3) loop.Start(2, 0, true);
        if (id == 1) loop.Quit(7);
    });
    loop.Start(1, 30, true);
    loop.Start(2, 0, true);
    loop.Start(3, 10);
    loop.Stop(3);
    loop.Start(4, 1000);
    loop.Start(4, 5);  // restarted with another period
    EXPECT_TRUE(loop.IsRunning(4));
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_EQ(fired.back(), 1) << "the latest one-shot comes last";
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 1), 1);
    EXPECT_FALSE(loop.IsRunning(1)) << "a one-shot stops by itself";
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 2), 3);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 3), 0) << "a stopped timer never fires";
    EXPECT_GE(std::count(fired.begin(), fired.end(), 4), 1) << "a repeating 5 ms timer fires before the 30 ms one";
    EXPECT_TRUE(loop.IsRunning(4));
}

// Tasks posted from another thread run on the loop in posting order. The pipe write is posted
// last, so by the time "ab" arrives and the watch handler quits, tasks 0–2 have run.
TEST(PollLoop, PostedTasksFromAnotherThreadAndWatchedDescriptorsWakeIt) {
    CPollLoop loop;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::string received;
    loop.Watch(pipeFds[0], POLLIN, [&](short) {
        char c = 0;
        // Only one byte is read per readiness, so the handler fires again until both bytes are in.
        if (::read(pipeFds[0], &c, 1) == 1) received += c;
        if (received == "ab") loop.Quit(0);
    });
    std::vector<int> order;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i) loop.Post([&order, i] { order.push_back(i); });
        loop.Post([&] { ASSERT_EQ(::write(pipeFds[1], "ab", 2), 2); });
    });
    EXPECT_EQ(loop.Run(), 0);
    other.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(received, "ab");
    // The descriptor is unwatched before it is closed, so the loop no longer refers to it.
    loop.Unwatch(pipeFds[0]);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
}  // namespace koral::cli
