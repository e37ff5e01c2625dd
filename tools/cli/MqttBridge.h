// Publishes the live values over MQTT after every polling cycle: the JSON
// state, the retained single values, the availability with its last will and
// the Home Assistant discovery configs (sent again when Home Assistant
// announces itself). Everything runs on the loop's thread; the client's
// callbacks are posted there. Nothing here waits for the broker.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "MqttClient.h"
#include "MqttMessages.h"
#include "display/LiveDisplay.h"
#include "loop/PollLoop.h"
#include "protocol/KoralDecoder.h"
#include "resources/TimerIds.h"

namespace koral::cli {

// The loop timer that bounds the first connection.

struct MqttBridgeSettings {
    MqttConnectSettings connect;  // the will is filled in by the bridge
    std::string prefix = "koral";
    std::string discoveryPrefix = "homeassistant";
    std::string programVersion;
    int firstConnectTimeoutMs = 30000;
};

class CMqttBridge {
public:
    CMqttBridge(CPollLoop& loop, std::unique_ptr<IMqttClient> client, MqttBridgeSettings settings);
    ~CMqttBridge();
    CMqttBridge(const CMqttBridge&) = delete;
    CMqttBridge& operator=(const CMqttBridge&) = delete;

    // After every display update: connects once the panel's serial number is
    // known, publishes a cycle whose values are live, says "offline" when the
    // link is lost.
    void OnDisplayUpdated(const CKoralDecoder& panel, const CLiveDisplay& display, bool dataValid);
    // The loop timer kMqttFirstConnectTimerId fired.
    void OnFirstConnectTimer();
    // "offline", then a clean disconnect.
    void Stop();

    bool Connected() const { return m_connected; }

    // The broker could not be reached (or refused us) before the first
    // connection: the program ends with the broker's exit code.
    std::function<void(const std::string& reason)> onUnreachable;
    // Progress lines for standard error (never a secret).
    std::function<void(const std::string& line)> onLog;

private:
    void Begin(int serial);
    void OnConnect(int rc, const std::string& reason);
    void OnDisconnect();
    void OnMessage(const std::string& topic, const std::string& payload);
    void PublishStatus(bool online);
    void SendDiscovery();
    void PublishCycle();
    void Log(const std::string& line);

    CPollLoop& m_loop;
    std::unique_ptr<IMqttClient> m_client;
    MqttBridgeSettings m_settings;
    MqttTopics m_topics;

    bool m_started = false;
    bool m_connected = false;
    bool m_everConnected = false;
    bool m_lossReported = false;
    // What the panel delivered at the last cycle.
    bool m_live = false;
    bool m_haveCycle = false;
    ProbeAvailability m_available;
    DiscoveryDevice m_device;
    CycleValues m_values;
    // What the broker was last told.
    bool m_discoverySent = false;
    ProbeAvailability m_discovered;
    DiscoveryDevice m_discoveredDevice;
    int m_statusSent = -1;  // 1 online, 0 offline, -1 nothing yet
    // Callbacks posted after the bridge is gone find this cleared.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace koral::cli
