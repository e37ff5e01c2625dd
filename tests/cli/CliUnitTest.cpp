// The parts of koral-cli that need no panel: its command line, the MQTT
// texts, the bridge's decisions on a recorded client, and the poll loop.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <thread>

#include "CliOptions.h"
#include "MqttBridge.h"
#include "MqttMessages.h"
#include "common/NullDisplayHost.h"
#include "loop/PollLoop.h"

namespace koral::cli {
namespace {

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
    for (const Case& c : cases) {
        const auto spec = ParsePortSpec(c.text);
        ASSERT_EQ(spec.has_value(), c.kind.has_value()) << c.text;
        if (!spec) continue;
        EXPECT_EQ(spec->kind, *c.kind) << c.text;
        EXPECT_EQ(spec->number, c.number) << c.text;
        EXPECT_EQ(spec->kind == PortSpec::Kind::Usb ? spec->serial : spec->device, c.value) << c.text;
    }
}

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
    for (const char* bad :
         {"http://x", "mqtt://", "mqtt://h:0", "mqtt://h:70000", "mqtt://h:x", "mqtt://h/topic", "mqtt://[::1"}) {
        EXPECT_FALSE(ParseBrokerUrl(bad, error)) << bad;
    }
    EXPECT_FALSE(ParseBrokerUrl("mqtt://u:secret@h", error));
    EXPECT_NE(error.find("password"), std::string::npos);
    EXPECT_EQ(error.find("secret"), std::string::npos) << "the refusal does not repeat the password";
}

TEST(CliOptions, CommandsAndTheirMistakes) {
    CliOptions o;
    std::string error;
    ASSERT_TRUE(ParseCliOptions({"record", "--port", "COM3", "--csv", "a.csv", "--interval", "10s", "--mqtt",
                                 "mqtt://ha@h", "--mqtt-password-file", "/run/pw"},
                                o, error))
        << error;
    EXPECT_EQ(o.command, Command::Record);
    EXPECT_EQ(o.intervalSeconds, 10);
    EXPECT_EQ(o.mqttUser, "ha") << "the user of the URL";
    EXPECT_EQ(o.mqttPasswordFile, "/run/pw");

    const std::vector<std::vector<std::string>> bad = {
        {},
        {"dance"},
        {"read", "extra"},
        {"read", "--port"},
        {"read", "--port", "LPT1"},
        {"record"},
        {"record", "--csv", "a", "--mqtt-password", "x"},
        {"download"},
        {"read", "--mqtt", "mqtt://h"},
        {"clock", "--set", "yesterday"},
        {"read", "--timeout", "0"},
        {"record", "--mqtt", "mqtt://h", "--mqtt-prefix", "a/#"},
        {"record", "--mqtt", "mqtt://a@h", "--mqtt-user", "b"},
    };
    for (const auto& args : bad) {
        CliOptions options;
        error.clear();
        EXPECT_FALSE(ParseCliOptions(args, options, error)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(error.empty());
    }
}

TEST(CliOptions, HelpSaysWhenMqttIsMissing) {
    EXPECT_EQ(CliUsage(true).find("without libmosquitto"), std::string::npos);
    EXPECT_NE(CliUsage(false).find("without libmosquitto"), std::string::npos);
    EXPECT_NE(CliUsage(true).find("KORAL_MQTT_PASSWORD"), std::string::npos);
}

TEST(MqttMessages, StateHasOneKeyPerPresentQuantity) {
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
    EXPECT_EQ(SingleValue(std::nullopt), "???");
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")");
}

// A client that records what the bridge asks of it.
class CRecordedClient : public IMqttClient {
public:
    struct Published {
        std::string topic, payload;
        bool retain;
    };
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
    std::string LastProblem() const override { return problem; }

    std::vector<std::string> Topics() const {
        std::vector<std::string> topics;
        for (const auto& p : published) topics.push_back(p.topic);
        return topics;
    }

    MqttConnectSettings settings;
    std::string problem;  // what the failed attempts ran into
    int connects = 0;
    int disconnects = 0;
    std::vector<Published> published;
    std::vector<std::string> subscribed;
};

class MqttBridgeTest : public testing::Test {
protected:
    MqttBridgeTest() {
        auto owned = std::make_unique<CRecordedClient>();
        client = owned.get();
        bridge = std::make_unique<CMqttBridge>(loop, std::move(owned), MqttBridgeSettings{});
        panel.m_panelSerial = 4321;
        panel.m_firmwareVersion = 218;
        panel.m_asterSupported = 1;  // an Aster probe: temperature 1 and humidity
        panel.m_temp1 = 21.37;
        panel.m_rh = 40.0;
        panel.m_baroPresent = 1;
        panel.m_noBarometer = 0;
    }
    // A cycle with live values (after the settle period).
    void LiveCycle() {
        display.UpdateDisplay(true);
        display.OnSettleTimer();
        display.UpdateDisplay(true);
        bridge->OnDisplayUpdated(panel, display, true);
    }
    void Connected() {
        client->onConnect(0, "");
        loop.RunOnce(0);
    }
    std::size_t CountOf(const std::string& topic) const {
        const auto topics = client->Topics();
        return static_cast<std::size_t>(std::count(topics.begin(), topics.end(), topic));
    }

    CPollLoop loop;
    CRecordedClient* client = nullptr;
    std::unique_ptr<CMqttBridge> bridge;
    CKoralDecoder panel;
    test::CNullDisplayHost window;
    CLiveDisplay display{panel, window};
};

TEST_F(MqttBridgeTest, ConnectsWithTheWillOnceTheSerialIsKnownAndPublishesOnlyWhenConnected) {
    bridge->OnDisplayUpdated(panel, display, false);
    EXPECT_EQ(client->connects, 0) << "no serial number before a valid cycle";
    LiveCycle();
    ASSERT_EQ(client->connects, 1);
    EXPECT_EQ(client->settings.willTopic, "koral/4321/status");
    EXPECT_EQ(client->settings.willPayload, "offline");
    EXPECT_TRUE(client->published.empty()) << "nothing is queued while not connected";

    Connected();
    EXPECT_EQ(client->subscribed, std::vector<std::string>{"homeassistant/status"});
    EXPECT_EQ(CountOf("koral/4321/status"), 1u);
    EXPECT_EQ(CountOf("koral/4321/state"), 1u) << "the last cycle goes out on connecting";
    EXPECT_EQ(CountOf("homeassistant/sensor/koral_4321_temperature1/config"), 1u);

    LiveCycle();
    EXPECT_EQ(CountOf("koral/4321/state"), 2u);
    EXPECT_EQ(CountOf("homeassistant/sensor/koral_4321_temperature1/config"), 1u) << "configs only when they change";
    EXPECT_EQ(CountOf("koral/4321/status"), 1u) << "the status only when it changes";

    bridge->OnDisplayUpdated(panel, display, false);
    ASSERT_EQ(client->published.back().topic, "koral/4321/status");
    EXPECT_EQ(client->published.back().payload, "offline");
}

TEST_F(MqttBridgeTest, DiscoveryAgainWhenHomeAssistantStartsAndAGoneQuantityLosesItsEntity) {
    LiveCycle();
    Connected();
    const std::string humidity = "homeassistant/sensor/koral_4321_humidity/config";
    ASSERT_EQ(CountOf(humidity), 1u);
    EXPECT_EQ(CountOf("homeassistant/sensor/koral_4321_temperature2/config"), 0u);

    client->onMessage("homeassistant/status", "offline");
    loop.RunOnce(0);
    EXPECT_EQ(CountOf(humidity), 1u);
    client->onMessage("homeassistant/status", "online");
    loop.RunOnce(0);
    EXPECT_EQ(CountOf(humidity), 2u);

    // The probe loses its humidity channel: the entity is removed.
    panel.m_asterNoRh = 1;
    LiveCycle();
    const auto it = std::find_if(client->published.rbegin(), client->published.rend(),
                                 [&](const auto& p) { return p.topic == humidity; });
    ASSERT_NE(it, client->published.rend());
    EXPECT_TRUE(it->payload.empty());
    EXPECT_TRUE(it->retain);
}

TEST_F(MqttBridgeTest, AFirstConnectionThatNeverComesOrIsRefusedIsReported) {
    std::string reason;
    bridge->onUnreachable = [&](const std::string& r) { reason = r; };
    LiveCycle();
    bridge->OnFirstConnectTimer();
    EXPECT_NE(reason.find("no connection"), std::string::npos);
    EXPECT_EQ(reason.find('('), std::string::npos) << "nothing more is known";
    // What the attempts ran into is said with it.
    client->problem = "certificate verify failed";
    bridge->OnFirstConnectTimer();
    EXPECT_NE(reason.find("no connection to "), std::string::npos) << reason;
    EXPECT_NE(reason.find("(certificate verify failed)"), std::string::npos) << reason;

    reason.clear();
    client->onConnect(5, "not authorised");
    loop.RunOnce(0);
    EXPECT_NE(reason.find("not authorised"), std::string::npos);

    // Once connected, a later refusal is only logged: the loop tries again.
    std::vector<std::string> log;
    bridge->onLog = [&](const std::string& line) { log.push_back(line); };
    reason.clear();
    Connected();
    client->onDisconnect();
    client->onConnect(5, "not authorised");
    loop.RunOnce(0);
    EXPECT_TRUE(reason.empty());
    EXPECT_EQ(log.size(), 3u);
}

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

TEST(PollLoop, PostedTasksFromAnotherThreadAndWatchedDescriptorsWakeIt) {
    CPollLoop loop;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::string received;
    loop.Watch(pipeFds[0], POLLIN, [&](short) {
        char c = 0;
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
    loop.Unwatch(pipeFds[0]);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
}  // namespace koral::cli
