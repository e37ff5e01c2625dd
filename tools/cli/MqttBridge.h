// Publishes one panel's live values over MQTT: the JSON state, the retained
// single values, the availability with its last will and the Home Assistant
// device discovery config (sent again when Home Assistant announces itself),
// and takes the panel's commands (.../cmd/clock_set, .../cmd/download).
// It connects at start; the panel's id (its serial number, or the port's
// name for a panel that reports 0) decides the topics and the last will, so
// the connection is made again once the id is known. The values are
// published at most once per interval. Everything runs on the loop's thread;
// the client's callbacks are posted there. Nothing here waits for the broker.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "MqttClient.h"
#include "MqttMessages.h"
#include "display/TimerService.h"
#include "loop/PollLoop.h"

namespace koral::cli {

struct MqttBridgeSettings {
    MqttConnectSettings connect;  // the will is filled in by the bridge
    std::string prefix = "koral";
    std::string discoveryPrefix = "homeassistant";
    std::string programVersion;
    std::string portName;  // the id of a panel whose serial number is 0
    int firstConnectTimeoutMs = 30000;
    int intervalMs = 10000;  // values at most this often
};

// What the panel delivered at one display update.
struct MqttCycle {
    bool dataValid = false;  // false: the link is lost
    bool live = false;       // values may be published (the settle period is over)
    int serial = 0;
    int firmwareVersion = 0;
    ProbeAvailability available;
    CycleValues values;
};

class CMqttBridge {
public:
    // `timers` carries kMqttFirstConnectTimerId for this bridge.
    CMqttBridge(CPollLoop& loop, ITimerService& timers, std::unique_ptr<IMqttClient> client,
                MqttBridgeSettings settings);
    ~CMqttBridge();
    CMqttBridge(const CMqttBridge&) = delete;
    CMqttBridge& operator=(const CMqttBridge&) = delete;

    // Connects (without a will until the panel's id is known).
    void Start();
    // After every display update.
    void OnCycle(const MqttCycle& cycle, std::chrono::steady_clock::time_point now);
    // The timer kMqttFirstConnectTimerId fired.
    void OnFirstConnectTimer();
    // "offline", then a clean disconnect.
    void Stop();
    // The answer to a command, on .../cmd/result.
    void PublishResult(const std::string& json);

    bool Connected() const { return m_connected; }
    const std::string& Id() const { return m_topics.id; }

    // The broker could not be reached (or refused us) before the first
    // connection.
    std::function<void(const std::string& reason)> onUnreachable;
    // Lines for the journal (never a secret): connected, lost, refused.
    std::function<void(const std::string& line, bool warning)> onLog;
    // A command for the panel: its name ("clock_set", "download") and payload.
    std::function<void(const std::string& name, const std::string& payload)> onCommand;

private:
    void Connect();
    void SetId(const std::string& id);
    void OnConnect(int rc, const std::string& reason);
    void OnConnectFailed(const std::string& reason);
    void OnDisconnect();
    void OnMessage(const std::string& topic, const std::string& payload);
    void PublishStatus(bool online);
    void SendDiscovery();
    void Publish();
    void ClearValues();
    void Log(const std::string& line, bool warning = false);
    int ExpireAfterSeconds() const;

    CPollLoop& m_loop;
    ITimerService& m_timers;
    std::unique_ptr<IMqttClient> m_client;
    MqttBridgeSettings m_settings;
    MqttTopics m_topics;

    bool m_connected = false;
    bool m_everConnected = false;
    bool m_lossReported = false;
    bool m_zeroSerialReported = false;
    std::string m_lastProblem;
    // What the panel delivered at the last cycle.
    MqttCycle m_cycle;
    std::chrono::steady_clock::time_point m_cycleTime;
    bool m_haveCycle = false;
    // What the broker was last told.
    bool m_discoverySent = false;
    ProbeAvailability m_discovered;
    int m_discoveredFirmware = 0;
    int m_statusSent = -1;  // 1 online, 0 offline, -1 nothing yet
    bool m_valuesRetained = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastPublished;
    // Callbacks posted after the bridge is gone find this cleared.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Counts the connections made: what the client's thread says of a
    // connection that has been replaced since (its connect and its clean
    // disconnect, posted before they run) is not taken for the new one.
    std::atomic<int> m_connection{0};
};

}  // namespace koral::cli
