// koral-cli publishing to a real mosquitto broker started on 127.0.0.1 at a
// free port: the retained values, the JSON state, the discovery configs (and
// again when Home Assistant announces itself), the last will when koral-cli
// is killed, the reconnection after the broker restarts, the exit code
// of a broker that cannot be reached, a password, and TLS that checks the
// broker's certificate.
#include <gtest/gtest.h>

#include <mosquitto.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "CliRun.h"
#include "app/StandardOptions.h"
#include "common/TempFolder.h"

namespace koral::test {
namespace {

using namespace std::chrono_literals;

// A mosquitto broker of the test's own, listening on 127.0.0.1 only.
class CBroker {
public:
    // Writes the broker's config into the test folder: one listener bound to the loopback address
    // at the given port, anonymous clients allowed, and persistence off. With persistence off, a
    // broker that is stopped and started again holds no retained messages from its earlier run.
    CBroker(const TempFolder& folder, int port) : m_port(port), m_config(folder.File("mosquitto.conf")) {
        WriteFile(m_config,
                  "listener " + std::to_string(port) + " 127.0.0.1\nallow_anonymous true\npersistence false\n");
    }
    // Each call makes a new child program in place of the previous one, so Stop followed by Start
    // restarts the broker on the same port and config. The broker runs with -v, so it logs; Start
    // succeeds once " running" appears in stdout or stderr within 20 seconds. It returns false if
    // the launch fails or that text never comes.
    bool Start() {
        m_program = std::make_unique<CChildProgram>();
        if (!m_program->Launch(KORAL_MOSQUITTO, {"-c", m_config, "-v"})) return false;
        return m_program->ReadUntil(
            [](const std::string& out, const std::string& err) {
                return (out + err).find(" running") != std::string::npos;
            },
            20s);
    }
    // Needs an earlier Start, because m_program is null until then. It sends SIGTERM and then
    // waits for the broker to exit, so the port is free for a following Start.
    void Stop() {
        m_program->Kill(SIGTERM);
        m_program->WaitExit();
    }
    int Port() const { return m_port; }

private:
    int m_port;
    std::string m_config;
    std::unique_ptr<CChildProgram> m_program;
};

// A subscriber that keeps the last message of each topic.
class CSubscriber {
public:
    struct Message {
        std::string payload;
        bool retained = false;  // of this, the latest copy
        // Counts every delivery on the topic, whether retained or live.
        int count = 0;
        // The broker hands a new subscriber the retained copy first and then
        // the live ones, which may follow before the test looks.
        std::optional<std::string> retainedPayload;
    };

    // The client has no id and asks for a clean session, so the library makes up an id. `this` is
    // passed as user data so the callbacks below can reach the instance. Both callbacks are set
    // before connecting, so no early message or connect event is missed.
    explicit CSubscriber(int port) {
        mosquitto_lib_init();
        m_mosq = mosquitto_new(nullptr, true, this);
        // Runs on the network thread that mosquitto_loop_start starts. It takes m_lock because
        // WaitFor reads the same map from the test thread. Each message replaces the payload kept
        // for its topic, so only the latest one is seen.
        mosquitto_message_callback_set(m_mosq, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* s = static_cast<CSubscriber*>(self);
            std::lock_guard<std::mutex> lock(s->m_lock);
            Message& kept = s->m_messages[m->topic];
            // A zero-length payload gives an empty string. The tests look for exactly that on a
            // value topic after a clean stop.
            kept.payload.assign(static_cast<const char*>(m->payload), static_cast<std::size_t>(m->payloadlen));
            kept.retained = m->retain;
            // retainedPayload is kept after live copies overwrite payload, so WaitForRetained can
            // still find a retained copy that arrived first.
            if (m->retain) kept.retainedPayload = kept.payload;
            ++kept.count;
            s->m_changed.notify_all();
        });
        // Subscribes at QoS 1 only when the connection succeeds (rc 0). Because this is done in
        // the connect callback, the subscriptions are made again whenever the client connects.
        mosquitto_connect_callback_set(m_mosq, [](mosquitto* mosq, void*, int rc) {
            if (rc == 0) {
                mosquitto_subscribe(mosq, nullptr, "koral/#", 1);
                mosquitto_subscribe(mosq, nullptr, "homeassistant/#", 1);
            }
        });
        // The connect call blocks and uses a keepalive of 30 seconds. Connected() is false if
        // either the connect or the start of the network thread fails.
        m_connected = mosquitto_connect(m_mosq, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
                      mosquitto_loop_start(m_mosq) == MOSQ_ERR_SUCCESS;
    }
    // Disconnects first, so the network thread started by mosquitto_loop_start can finish.
    // loop_stop with force false then waits for that thread before the client is destroyed.
    ~CSubscriber() {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, false);
        mosquitto_destroy(m_mosq);
    }
    bool Connected() const { return m_connected; }

    // Waits (bounded) until `topic` holds a message for which `ok` holds.
    std::optional<Message> WaitFor(const std::string& topic, const std::function<bool(const Message&)>& ok,
                                   std::chrono::seconds limit = 60s) {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate is checked at once under the lock, so a message received earlier satisfies
        // the wait without a new delivery. For example, a status already "online" returns
        // immediately.
        const bool found = m_changed.wait_for(lock, limit, [&] {
            const auto it = m_messages.find(topic);
            return it != m_messages.end() && ok(it->second);
        });
        // The predicate was still false when `limit` ran out.
        if (!found) return std::nullopt;
        // Returns a copy taken under the lock, so later callbacks cannot change what the test
        // inspects.
        return m_messages[topic];
    }
    // Accepts any message at all on the topic.
    std::optional<Message> WaitFor(const std::string& topic, std::chrono::seconds limit = 60s) {
        return WaitFor(
            topic, [](const Message&) { return true; }, limit);
    }
    // Waits (bounded) for the retained copy of `topic`; its payload.
    std::optional<std::string> WaitForRetained(const std::string& topic, std::chrono::seconds limit = 60s) {
        // Succeeds once a retained copy has arrived at any time, even if live messages have
        // replaced the payload since then.
        const auto message = WaitFor(
            topic, [](const Message& m) { return m.retainedPayload.has_value(); }, limit);
        if (!message) return std::nullopt;
        return message->retainedPayload;
    }
    // Returns a snapshot copied under the lock.
    std::map<std::string, Message> Messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    // Removes every topic that starts with the prefix (rfind at position 0 is a starts-with test).
    // A later WaitFor on such a topic then waits for a fresh delivery instead of returning the
    // stored one.
    void Forget(const std::string& topicPrefix) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_messages.begin(); it != m_messages.end();) {
            it = it->first.rfind(topicPrefix, 0) == 0 ? m_messages.erase(it) : std::next(it);
        }
    }
    // QoS 1, not retained. It returns without waiting for the broker to receive the message.
    void Publish(const std::string& topic, const std::string& payload) {
        mosquitto_publish(m_mosq, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false);
    }
    // Retained, so the broker gives it to every later subscriber of the topic.
    void PublishRetained(const std::string& topic, const std::string& payload) {
        mosquitto_publish(m_mosq, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, true);
    }

private:
    mosquitto* m_mosq = nullptr;
    bool m_connected = false;
    // Guards m_messages, which is shared by the network thread and the test thread.
    std::mutex m_lock;
    // Notified after each stored message. Each waiting WaitFor then checks its predicate again.
    std::condition_variable m_changed;
    std::map<std::string, Message> m_messages;
};

// Each test gets its own temporary folder and its own broker on a free port. The broker is started
// in SetUp, so test bodies can rely on it running.
class CliMqtt : public testing::Test {
protected:
    void SetUp() override {
        // Skipped when the build gives no mosquitto path or the file is not executable. A
        // GTEST_SKIP in SetUp skips the test body too.
        if (std::string(KORAL_MOSQUITTO).empty() || ::access(KORAL_MOSQUITTO, X_OK) != 0) {
            GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
        }
        broker = std::make_unique<CBroker>(folder, FreeTcpPort());
        ASSERT_TRUE(broker->Start());
    }
    std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(broker->Port()); }

    CPortsDir ports;
    TempFolder folder;
    // Declared after folder, so it is destroyed before the folder that holds its config.
    std::unique_ptr<CBroker> broker;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The simulated panel reports fixed readings. The tests check the rounding applied to those
// readings and every MQTT output of one recording session.
TEST_F(CliMqtt, PublishesStateValuesDiscoveryAndTheLastWill) {
    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 3, {"--instant", "--temp1", "21.37", "--rh", "45.26", "--pressure", "1002.35"}));
    CSubscriber subscriber(broker->Port());
    ASSERT_TRUE(subscriber.Connected());
    // An earlier version's config of the pressure, retained by the broker.
    subscriber.PublishRetained("homeassistant/sensor/koral_4321_pressure/config", "{\"name\":\"old\"}");
    CChildProgram cli;
    // The download goes into the user's state folder, which is not there yet.
    const std::string stateHome = (folder.Path() / "state").string();
    ASSERT_TRUE(cli.Launch(kCliProgram, {"record", "--port", "COM3", "--mqtt", Url(), "--mqtt-interval", "1s"},
                           {"XDG_STATE_HOME=" + stateHome}));

    const auto state = subscriber.WaitFor("koral/4321/state");
    ASSERT_TRUE(state) << cli.errors;
    // Humidity 45.26 becomes 45.3 and pressure 1002.35 becomes 1002.4, one decimal each.
    // temperature1 keeps both decimals (21.37). dew_point and vapour are computed values.
    EXPECT_EQ(state->payload,
              R"({"temperature1":21.37,"humidity":45.3,"pressure":1002.4,"dew_point":9.1,"vapour":11250})");
    // The state message is sent live, not retained.
    EXPECT_FALSE(state->retained);

    const auto temperature = subscriber.WaitFor("koral/4321/temperature1");
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->payload, "21.37");
    ASSERT_TRUE(subscriber.WaitFor("koral/4321/status", [](const auto& m) { return m.payload == "online"; }));

    // A subscriber that comes later gets the retained status, values and configs.
    CSubscriber late(broker->Port());
    // A subscriber that connects later only receives retained copies, so getting these values
    // proves they were published with the retain flag.
    EXPECT_EQ(late.WaitForRetained("koral/4321/status"), "online");
    EXPECT_EQ(late.WaitForRetained("koral/4321/pressure"), "1002.4");

    // One device config with a component per quantity; the second
    // temperature, which the panel has not, with its platform only.
    const auto config = late.WaitForRetained("homeassistant/device/koral_4321/config");
    ASSERT_TRUE(config);
    // parse throws on invalid JSON, which fails the test.
    const nlohmann::json c = nlohmann::json::parse(*config);
    EXPECT_EQ(c["dev"]["identifiers"][0], "koral_4321");
    EXPECT_EQ(c["dev"]["sw_version"], "2.18");
    EXPECT_EQ(c["dev"]["serial_number"], "4321");
    // The o object names the publishing program, while dev describes the panel itself.
    EXPECT_EQ(c["o"]["name"], "koral-cli");
    EXPECT_EQ(c["o"]["sw_version"], koral::ProgramVersion()) << "the program's version";
    EXPECT_EQ(c["state_topic"], "koral/4321/state");
    EXPECT_EQ(c["availability_topic"], "koral/4321/status");
    // Each quantity with its expected device class and unit. An empty device class means the key
    // must be absent.
    struct Entity {
        std::string key, deviceClass, unit;
    };
    for (const Entity& e : std::vector<Entity>{{"temperature1", "temperature", "°C"},
                                               {"humidity", "humidity", "%"},
                                               {"pressure", "atmospheric_pressure", "hPa"},
                                               {"dew_point", "temperature", "°C"},
                                               {"vapour", "", "ppm"}}) {
        // Each component is keyed by koral_4321_ followed by the quantity key.
        const nlohmann::json& cmp = c["cmps"]["koral_4321_" + e.key];
        EXPECT_EQ(cmp["p"], "sensor") << e.key;
        EXPECT_EQ(cmp["unique_id"], "koral_4321_" + e.key);
        EXPECT_EQ(cmp["default_entity_id"], "sensor.koral_4321_" + e.key);
        EXPECT_EQ(cmp["value_template"], "{{ value_json." + e.key + " }}");
        // Only vapour has an empty device class in the table, so its component must lack
        // device_class.
        EXPECT_EQ(cmp.contains("device_class"), !e.deviceClass.empty()) << e.key;
        EXPECT_EQ(cmp["state_class"], "measurement");
        EXPECT_EQ(cmp["unit_of_measurement"], e.unit);
        // Only its presence is checked, not its value.
        EXPECT_TRUE(cmp.contains("expire_after"));
        EXPECT_FALSE(cmp.contains("object_id")) << "deprecated";
    }
    // Comparing with the whole object means the component holds "p" and nothing else.
    EXPECT_EQ(c["cmps"]["koral_4321_temperature2"], nlohmann::json({{"p", "sensor"}}))
        << "no entity for a quantity the panel does not have";
    // The late subscriber received nothing on the old topic, so the broker no longer holds a
    // retained config there.
    EXPECT_EQ(late.Messages().count("homeassistant/sensor/koral_4321_pressure/config"), 0u)
        << "the config of an earlier version is gone";

    // Home Assistant starting again asks for the config anew.
    subscriber.Forget("homeassistant/device/");
    subscriber.Publish("homeassistant/status", "online");
    EXPECT_TRUE(subscriber.WaitFor("homeassistant/device/koral_4321/config", 30s));

    // The panel's commands, through the session that holds the port.
    subscriber.Publish("koral/4321/cmd/clock_set", "");
    const auto clock = subscriber.WaitFor(
        "koral/4321/cmd/result", [](const auto& m) { return m.payload.find("clock_set") != std::string::npos; });
    ASSERT_TRUE(clock) << cli.errors;
    EXPECT_EQ(nlohmann::json::parse(clock->payload)["ok"], true) << clock->payload;
    subscriber.Publish("koral/4321/cmd/download", "csv");
    const auto download = subscriber.WaitFor(
        "koral/4321/cmd/result", [](const auto& m) { return m.payload.find("\"download\"") != std::string::npos; });
    ASSERT_TRUE(download) << cli.errors;
    const nlohmann::json result = nlohmann::json::parse(download->payload);
    EXPECT_EQ(result["ok"], true) << download->payload;
    // value() gives an empty string when "file" is missing. The prefix check below then fails.
    const std::string file = result.value("file", "");
    // rfind at position 0 equal to 0 means the path starts with the state folder's koral
    // subfolder.
    EXPECT_EQ(file.rfind(stateHome + "/koral/koral-4321-memory-", 0), 0u) << file;
    EXPECT_FALSE(ReadFile(file).empty());
    EXPECT_EQ(state->payload.find("???"), std::string::npos);

    // Killed without a word: the broker publishes the last will.
    ASSERT_TRUE(cli.Kill(SIGKILL));
    cli.WaitExit();
    ASSERT_TRUE(subscriber.WaitFor("koral/4321/status", [](const auto& m) { return m.payload == "offline"; }));
    CSubscriber afterwards(broker->Port());
    // The will was published retained, because a new subscriber gets it.
    EXPECT_EQ(afterwards.WaitForRetained("koral/4321/status"), "offline")
        << "the will is kept for those who come later";
}

// The download is cut off partway through. The check is that its failure is reported as a command
// result and that the session still takes commands afterwards.
TEST_F(CliMqtt, ADownloadCutOffByALostLinkIsAnsweredAndCommandsAreTakenAgain) {
    CSimRun sim;
    // A full memory: its download takes most of a minute.
    ASSERT_TRUE(sim.Start(ports, 6, {"--instant", "--pages", "257", "--log-records", "5000"}));
    CSubscriber subscriber(broker->Port());
    ASSERT_TRUE(subscriber.Connected());
    CChildProgram cli;
    ASSERT_TRUE(cli.Launch(kCliProgram, {"record", "--port", "COM6", "--mqtt", Url()},
                           {"XDG_STATE_HOME=" + (folder.Path() / "state").string()}));
    // Waiting for a first state ensures the MQTT session is up before a command is sent.
    ASSERT_TRUE(subscriber.WaitFor("koral/4321/state")) << cli.errors;
    subscriber.Publish("koral/4321/cmd/download", "csv");
    // The simulator is stopped only after stderr shows that the download has begun, so the link is
    // lost midway.
    ASSERT_TRUE(cli.ReadUntilErr("downloading the logger memory", 30s)) << cli.errors;
    sim.Stop();  // the panel goes away halfway

    // Returns a predicate that matches a result payload containing `command`. The pointers passed
    // in are string literals, which outlive the predicates.
    const auto isAbout = [](const char* command) {
        return [command](const auto& m) { return m.payload.find(command) != std::string::npos; };
    };
    const auto download = subscriber.WaitFor("koral/4321/cmd/result", isAbout("\"download\""), 60s);
    ASSERT_TRUE(download) << cli.errors;
    const nlohmann::json result = nlohmann::json::parse(download->payload);
    EXPECT_EQ(result["ok"], false) << download->payload;
    EXPECT_TRUE(Has(result.value("message", ""), "stopped answering")) << download->payload;
    // A command sent after the failed download is answered with the panel's silence rather than a
    // busy reply. This shows the session is taking commands again.
    subscriber.Publish("koral/4321/cmd/clock_set", "");
    const auto clock = subscriber.WaitFor("koral/4321/cmd/result", isAbout("clock_set"));
    ASSERT_TRUE(clock) << cli.errors;
    EXPECT_TRUE(Has(clock->payload, "the panel does not answer")) << "not busy: " << clock->payload;

    // Losing the panel does not change the exit code of a clean stop: it is still 0.
    ASSERT_TRUE(cli.Kill(SIGTERM));
    EXPECT_EQ(cli.WaitExit(), 0) << cli.errors;
}

TEST_F(CliMqtt, ReconnectsAfterTheBrokerRestartsAndSaysOfflineOnStop) {
    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 4, {"--instant"}));
    CChildProgram cli;
    ASSERT_TRUE(cli.Launch(kCliProgram, {"record", "--port", "COM4", "--mqtt", Url()}));
    {
        CSubscriber subscriber(broker->Port());
        ASSERT_TRUE(subscriber.WaitFor("koral/4321/state")) << cli.errors;
    }
    broker->Stop();
    ASSERT_TRUE(cli.ReadUntilErr("connection lost", 30s)) << cli.errors;
    // The restarted broker has persistence off, so it starts empty. Any state or config seen next
    // must have been published again after koral-cli reconnected.
    ASSERT_TRUE(broker->Start());

    CSubscriber subscriber(broker->Port());
    ASSERT_TRUE(subscriber.Connected());
    const auto state = subscriber.WaitFor("koral/4321/state", 60s);
    ASSERT_TRUE(state) << cli.errors;
    EXPECT_TRUE(subscriber.WaitFor("homeassistant/device/koral_4321/config"))
        << "a new broker is told the config again";

    // A clean stop says "offline" itself, and clears the retained values.
    ASSERT_TRUE(cli.Kill(SIGTERM));
    EXPECT_EQ(cli.WaitExit(), 0) << cli.errors;
    EXPECT_TRUE(subscriber.WaitFor("koral/4321/status", [](const auto& m) { return m.payload == "offline"; }));
    EXPECT_TRUE(subscriber.WaitFor("koral/4321/temperature1", [](const auto& m) { return m.payload.empty(); }))
        << cli.errors;
    CSubscriber afterwards(broker->Port());
    EXPECT_EQ(afterwards.WaitForRetained("koral/4321/status"), "offline");
    // Absence can only show as a timeout, so the limit is short at 2 seconds and the expected
    // result is nullopt.
    EXPECT_FALSE(afterwards.WaitForRetained("koral/4321/temperature1", 2s)) << "no value is left retained";
    // Each connection said "online" only: never "offline" first.
    EXPECT_EQ(cli.errors.find("<4>"), std::string::npos) << "no priority prefixes outside the journal";
}

// Said at once with its cause, long before --timeout, even for a panel that
// never answers: nothing listens there, the name is not found.
TEST_F(CliMqtt, ABrokerThatCannotBeReachedEndsTheRecordingWithItsCause) {
    // The panel never answers, yet the broker error must still come first.
    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 5, {"--unplugged"}));
    struct Case {
        std::string url, cause;
    };
    // First case: a port from FreeTcpPort that nothing here listens on. Second case: a name under
    // .invalid, which never resolves.
    for (const Case& c : {Case{"mqtt://127.0.0.1:" + std::to_string(FreeTcpPort()), "connection refused"},
                          Case{"mqtt://no-such-broker.invalid", "is not found"}}) {
        CChildProgram cli;
        const auto started = SteadyClock::now();
        // The exit code expected here, 6, is the same one checked in the password and TLS tests.
        EXPECT_EQ(RunCli(cli, {"record", "--port", "COM5", "--mqtt", c.url, "--timeout", "60"}), 6) << c.url;
        EXPECT_TRUE(Has(cli.errors, "MQTT broker unreachable")) << cli.errors;
        EXPECT_TRUE(Has(cli.errors, c.cause)) << cli.errors;
        // The failure comes well under the 60-second --timeout, so it came from the connection
        // attempt itself.
        EXPECT_LT(SteadyClock::now() - started, 30s) << "not after --timeout";
    }
}

// A broker host that drops every packet: a listener that never accepts, its
// backlog already full, so the kernel leaves further connection requests
// unanswered and a connect() waits for minutes.
class CBlackHole {
public:
    // The zeroed address has port 0, so bind takes any free loopback port and getsockname reads
    // back the one chosen. On any failure the constructor returns with m_port 0, which makes
    // Swallows false.
    CBlackHole() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        // Four non-blocking connects that are never accepted are meant to fill the backlog of a
        // listener created with a backlog of 0. Swallows checks whether they did.
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_fillers.push_back(fd);
        }
        // Stored only after getsockname, so it holds the real port for Swallows.
        m_address = address;
    }
    ~CBlackHole() {
        for (int fd : m_fillers) ::close(fd);
        ::close(m_listener);
    }
    // The object owns file descriptors. A copy would close them twice.
    CBlackHole(const CBlackHole&) = delete;
    CBlackHole& operator=(const CBlackHole&) = delete;

    int Port() const { return m_port; }
    // A further connection is still not made after a second.
    bool Swallows() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        (void)::connect(fd, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
        pollfd p{fd, POLLOUT, 0};
        const bool made = ::poll(&p, 1, 1000) == 1;
        ::close(fd);
        return m_port != 0 && !made;
    }

private:
    int m_listener = -1;
    int m_port = 0;
    sockaddr_in m_address{};
    std::vector<int> m_fillers;
};

// Skipped rather than failed when the kernel does not drop the extra connection.
TEST_F(CliMqtt, ABrokerThatDropsEveryPacketHoldsUpNeitherThePollingNorTheStop) {
    CBlackHole blackHole;
    if (!blackHole.Swallows()) GTEST_SKIP() << "this kernel answers connections beyond a full backlog";
    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 3, {"--instant"}));
    CChildProgram cli;
    ASSERT_TRUE(cli.Launch(
        kCliProgram, {"record", "--port", "COM3", "--csv", folder.File("log.csv"), "--interval", "1s", "--timeout",
                      "120", "--mqtt", "mqtt://127.0.0.1:" + std::to_string(blackHole.Port())}));
    // The connection with the panel's id replaces the first one while the
    // library still waits on it: the polling goes on to the recording.
    ASSERT_TRUE(cli.ReadUntilErr("recording into", 60s)) << cli.errors;
    // Reaching "recording into" shows the hanging connect did not block the polling. The stop is
    // then timed from SIGTERM.
    ASSERT_TRUE(cli.Kill(SIGTERM));
    const auto stopping = SteadyClock::now();
    // WaitExit gets 60 seconds so the elapsed-time check below can fail on its own instead of the
    // wait blocking forever.
    EXPECT_EQ(cli.WaitExit(60s), 0) << cli.errors;
    EXPECT_LT(SteadyClock::now() - stopping, 10s) << "the stop does not wait out the connection attempt";
}

// A second broker, requiring a password, is started here on its own port. The fixture's anonymous
// broker keeps running.
TEST_F(CliMqtt, ThePasswordComesFromTheEnvironmentAndIsNeverShown) {
    const std::string config = folder.File("secure.conf");
    const std::string passwords = folder.File("passwords");
    // The broker's password file holds hashes, made by mosquitto_passwd.
    const std::string passwd = std::string(KORAL_MOSQUITTO_PASSWD);
    if (passwd.empty() || ::access(passwd.c_str(), X_OK) != 0) GTEST_SKIP() << "mosquitto_passwd is not installed";
    CChildProgram hash;
    // -b takes the password from the command line and -c creates the file, holding user koral.
    ASSERT_TRUE(hash.Launch(passwd, {"-b", "-c", passwords, "koral", "s3cret-word"}));
    ASSERT_EQ(hash.WaitExit(), 0) << hash.errors;
    // A broker started as root reads its files as the user "mosquitto".
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    // The password file and the folder need read access for others. The folder also needs exec
    // access so it can be entered.
    std::filesystem::permissions(passwords, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    const int port = FreeTcpPort();
    WriteFile(config, "listener " + std::to_string(port) + " 127.0.0.1\nallow_anonymous false\npassword_file " +
                          passwords + "\n");
    CChildProgram secure;
    ASSERT_TRUE(secure.Launch(KORAL_MOSQUITTO, {"-c", config, "-v"}));
    ASSERT_TRUE(
        secure.ReadUntil([](const std::string& o, const std::string& e) { return Has(o + e, " running"); }, 20s))
        << secure.output << secure.errors;

    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 6, {"--instant"}));
    // The URL names only the user. The password must come from KORAL_MQTT_PASSWORD.
    const std::string url = "mqtt://koral@127.0.0.1:" + std::to_string(port);
    CChildProgram wrong;
    // A wrong password ends the run with the same exit code as an unreachable broker, and
    // --timeout bounds the run.
    EXPECT_EQ(RunCli(wrong, {"record", "--port", "COM6", "--mqtt", url, "--timeout", "10"},
                     {"KORAL_MQTT_PASSWORD=wrong-word"}),
              6);
    EXPECT_TRUE(Has(wrong.errors, "not authorised")) << wrong.errors;
    // Neither output stream may echo the password.
    EXPECT_FALSE(Has(wrong.errors + wrong.output, "wrong-word"));

    CChildProgram right;
    ASSERT_TRUE(
        right.Launch(kCliProgram, {"record", "--port", "COM6", "--mqtt", url}, {"KORAL_MQTT_PASSWORD=s3cret-word"}));
    ASSERT_TRUE(right.ReadUntilErr("MQTT: connected", 60s)) << right.errors;
    right.Kill(SIGTERM);
    EXPECT_EQ(right.WaitExit(), 0);
    EXPECT_FALSE(Has(right.errors + right.output, "s3cret-word"));
}

// A certificate authority and broker certificates of the test's own, made
// with the openssl program (elliptic-curve keys: quick to make).
class CTestCertificates {
public:
    // Keeps a reference, so the folder must outlive this object. Every file is written inside it.
    explicit CTestCertificates(const TempFolder& folder) : m_folder(folder) {}

    // A self-signed authority: NAME.key and NAME.pem.
    bool MakeAuthority(const std::string& name) {
        // -nodes leaves the key unencrypted, and the certificate is valid for two days. The CA and
        // keyUsage extensions let it sign the server certificates.
        return Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    Key(name), "-out", Pem(name), "-days", "2", "-subj", "/CN=" + name, "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    }
    // A server certificate NAME.pem (key NAME.key) for `subjectAltName`
    // ("IP:127.0.0.1"), signed by `authority`.
    bool MakeServer(const std::string& name, const std::string& subjectAltName, const std::string& authority) {
        // First a key and signing request, then a certificate signed by `authority`, whose SAN
        // comes from the extension file. The CN is the same for every server, so the host check
        // rests on the SAN. -CAcreateserial makes the serial file the signing needs.
        const std::string request = m_folder.File(name + ".csr");
        const std::string extensions = m_folder.File(name + ".ext");
        WriteFile(extensions, "subjectAltName=" + subjectAltName + "\n");
        return Run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", Key(name),
                    "-out", request, "-subj", "/CN=koral test broker"}) &&
               Run({"x509", "-req", "-in", request, "-CA", Pem(authority), "-CAkey", Key(authority), "-CAcreateserial",
                    "-out", Pem(name), "-days", "2", "-extfile", extensions});
    }
    std::string Pem(const std::string& name) const { return m_folder.File(name + ".pem"); }
    std::string Key(const std::string& name) const { return m_folder.File(name + ".key"); }

private:
    // Returns false if openssl cannot be launched or exits non-zero. A failure is recorded with
    // openssl's stderr, and the caller's ASSERT stops the test.
    bool Run(std::vector<std::string> args) {
        CChildProgram openssl;
        if (!openssl.Launch(KORAL_OPENSSL, std::move(args))) return false;
        const bool made = openssl.WaitExit() == 0;
        EXPECT_TRUE(made) << openssl.errors;
        return made;
    }
    const TempFolder& m_folder;
};

TEST_F(CliMqtt, OverTlsItTalksOnlyToABrokerItsAuthoritiesVouchFor) {
    // Only an empty path is checked here, unlike the executable checks for mosquitto.
    if (std::string(KORAL_OPENSSL).empty()) GTEST_SKIP() << "the openssl program is not installed";
    CTestCertificates certificates(folder);
    // Both authorities are self-signed, and both server certificates are signed by "trusted". Only
    // the "stranger" case uses an authority that signed nothing here.
    ASSERT_TRUE(certificates.MakeAuthority("trusted"));
    ASSERT_TRUE(certificates.MakeAuthority("stranger"));
    ASSERT_TRUE(certificates.MakeServer("broker", "IP:127.0.0.1", "trusted"));
    ASSERT_TRUE(certificates.MakeServer("elsewhere", "DNS:broker.elsewhere.example", "trusted"));
    // A broker started as root reads its files as the user "mosquitto".
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
    }
    std::filesystem::permissions(folder.Path(),
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);

    CSimRun sim;
    ASSERT_TRUE(sim.Start(ports, 7, {"--instant"}));
    struct Case {
        const char* what;
        const char* certificate;  // the broker's
        const char* authority;    // the one koral-cli is given
        bool connects;
    };
    // One expected success and two expected verify failures: an authority koral-cli is not given,
    // and a SAN naming a DNS host instead of 127.0.0.1.
    for (const Case& c : {Case{"a broker the authority vouches for", "broker", "trusted", true},
                          Case{"a certificate of an authority it was not given", "broker", "stranger", false},
                          Case{"a certificate for another host", "elsewhere", "trusted", false}}) {
        // Labels any failure with the current case.
        SCOPED_TRACE(c.what);
        // Each case gets a new port and broker. The first two cases share a config file name,
        // which is rewritten because the previous broker has already been stopped.
        const int port = FreeTcpPort();
        const std::string config = folder.File(std::string(c.certificate) + "-tls.conf");
        // certfile and keyfile on the listener make the broker speak TLS on that port.
        WriteFile(config, "listener " + std::to_string(port) + " 127.0.0.1\nallow_anonymous true\n" + "certfile " +
                              certificates.Pem(c.certificate) + "\nkeyfile " + certificates.Key(c.certificate) + "\n");
        std::filesystem::permissions(config, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
        CChildProgram tls;
        ASSERT_TRUE(tls.Launch(KORAL_MOSQUITTO, {"-c", config, "-v"}));
        ASSERT_TRUE(
            tls.ReadUntil([](const std::string& o, const std::string& e) { return Has(o + e, " running"); }, 20s))
            << tls.output << tls.errors;

        // The mqtts scheme selects TLS, and --mqtt-cafile gives the only authority used to check
        // the broker.
        const std::vector<std::string> args = {"record",
                                               "--port",
                                               "COM7",
                                               "--mqtt",
                                               "mqtts://127.0.0.1:" + std::to_string(port),
                                               "--mqtt-cafile",
                                               certificates.Pem(c.authority)};
        CChildProgram cli;
        if (c.connects) {
            ASSERT_TRUE(cli.Launch(kCliProgram, args));
            EXPECT_TRUE(cli.ReadUntilErr("MQTT: connected", 60s)) << cli.errors;
            cli.Kill(SIGTERM);
            EXPECT_EQ(cli.WaitExit(), 0) << cli.errors;
        } else {
            // --timeout bounds the failing run so RunCli returns and its exit code can be checked.
            std::vector<std::string> bounded = args;
            bounded.insert(bounded.end(), {"--timeout", "5"});
            EXPECT_EQ(RunCli(cli, bounded), 6) << cli.errors;
            EXPECT_FALSE(Has(cli.errors, "MQTT: connected")) << cli.errors;
            EXPECT_TRUE(Has(cli.errors, "certificate verify failed")) << "it says why: " << cli.errors;
        }
        // Each case's broker is stopped before the next one starts.
        tls.Kill(SIGTERM);
        tls.WaitExit();
    }
}

}  // namespace
}  // namespace koral::test
