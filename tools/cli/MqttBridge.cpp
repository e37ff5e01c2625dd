#include "MqttBridge.h"

#include <unistd.h>

#include <algorithm>

#include "resources/TimerIds.h"

namespace koral::cli {

CMqttBridge::CMqttBridge(CPollLoop& loop, ITimerService& timers, std::unique_ptr<IMqttClient> client,
                         MqttBridgeSettings settings)
    : m_loop(loop), m_timers(timers), m_client(std::move(client)), m_settings(std::move(settings)) {
    m_topics.prefix = m_settings.prefix;
    m_topics.discoveryPrefix = m_settings.discoveryPrefix;
    // The client's threads hand everything to the loop; a callback that
    // arrives after the bridge has gone does nothing.
    std::weak_ptr<bool> alive = m_alive;
    // Runs `task` on the loop unless the bridge has gone, or the connection
    // it is about has been replaced meanwhile.
    auto post = [this, alive](std::function<void()> task) {
        m_loop.Post([this, alive, connection = m_connection.load(), task = std::move(task)] {
            if (alive.lock() && connection == m_connection.load()) task();
        });
    };
    m_client->onConnect = [this, post](int rc, const std::string& reason) {
        post([this, rc, reason] { OnConnect(rc, reason); });
    };
    m_client->onConnectFailed = [this, post](const std::string& reason) {
        post([this, reason] { OnConnectFailed(reason); });
    };
    m_client->onDisconnect = [this, post] { post([this] { OnDisconnect(); }); };
    m_client->onMessage = [this, post](const std::string& topic, const std::string& payload) {
        post([this, topic, payload] { OnMessage(topic, payload); });
    };
}

CMqttBridge::~CMqttBridge() {
    m_alive.reset();
    m_timers.Stop(kMqttFirstConnectTimerId);
    m_client->Disconnect();
}

void CMqttBridge::Log(const std::string& line, bool warning) {
    if (onLog) onLog(line, warning);
}

int CMqttBridge::ExpireAfterSeconds() const { return std::max(120, 3 * m_settings.intervalMs / 1000); }

void CMqttBridge::Start() { Connect(); }

void CMqttBridge::Connect() {
    m_connected = false;
    MqttConnectSettings connect = m_settings.connect;
    if (!m_topics.id.empty()) {
        connect.willTopic = m_topics.Status();
        connect.willPayload = "offline";
    }
    if (connect.clientId.empty()) {
        connect.clientId =
            "koral-cli-" + (m_topics.id.empty() ? m_settings.portName : m_topics.id) + "-" + std::to_string(::getpid());
    }
    // The client ends the connection before (its thread has said all it
    // will of it), then this one is counted.
    m_client->Disconnect();
    ++m_connection;
    std::string error;
    if (!m_client->Connect(connect, error)) {
        if (!m_everConnected && onUnreachable) onUnreachable(error);
        return;
    }
    if (!m_everConnected && !m_timers.IsRunning(kMqttFirstConnectTimerId)) {
        m_timers.Start(kMqttFirstConnectTimerId, m_settings.firstConnectTimeoutMs, true);
    }
}

void CMqttBridge::SetId(const std::string& id) {
    if (m_connected && !m_topics.id.empty()) {
        // The panel on this port is another one now (or its serial number
        // became known): the old id's status goes, and so do its values.
        ClearValues();
        m_client->Publish(m_topics.Status(), "", true);
    }
    m_client->Disconnect();
    m_topics.id = id;
    m_discoverySent = false;
    m_statusSent = -1;
    m_lastPublished.reset();
    Connect();
}

void CMqttBridge::OnCycle(const MqttCycle& cycle, std::chrono::steady_clock::time_point now) {
    std::string id = m_topics.id;
    if (cycle.dataValid && cycle.serial > 0) {
        id = std::to_string(cycle.serial);
    } else if ((cycle.dataValid && cycle.serial == 0) || id.empty()) {
        // Firmware before 1.2x reports serial number 0; a panel that never
        // answered has none: the port names it.
        if (cycle.dataValid && !m_zeroSerialReported) {
            m_zeroSerialReported = true;
            Log("the panel on " + m_settings.portName + " reports serial number 0: MQTT topics use " +
                    m_settings.prefix + "/" + m_settings.portName,
                true);
        }
        if (id.empty() || cycle.dataValid) id = m_settings.portName;
    }
    if (id != m_topics.id) SetId(id);

    const bool wasLive = m_haveCycle && m_cycle.live;
    // A probe or firmware that changed is told at once.
    const bool changed =
        m_discoverySent && (!(m_discovered == cycle.available) || m_discoveredFirmware != cycle.firmwareVersion);
    m_cycle = cycle;
    m_cycleTime = now;
    m_haveCycle = true;
    if (!m_connected) return;
    if (cycle.live) {
        const auto interval = std::chrono::milliseconds(m_settings.intervalMs);
        if (!wasLive || changed || !m_lastPublished || now - *m_lastPublished >= interval) {
            Publish();
            m_lastPublished = now;
        }
    } else if (!cycle.dataValid) {
        PublishStatus(false);
        ClearValues();
        m_lastPublished.reset();
    }
}

void CMqttBridge::OnFirstConnectTimer() {
    if (m_everConnected || !onUnreachable) return;
    std::string message = "no connection to " + m_settings.connect.host + ":" + std::to_string(m_settings.connect.port);
    std::string problem = m_client->LastProblem();
    if (problem.empty()) problem = m_lastProblem;
    if (!problem.empty()) message += " (" + problem + ")";
    onUnreachable(message);
}

void CMqttBridge::OnConnectFailed(const std::string& reason) {
    m_lastProblem = reason;
    if (!m_everConnected) {
        m_timers.Stop(kMqttFirstConnectTimerId);
        if (onUnreachable) onUnreachable(reason);
    } else if (!m_lossReported) {
        Log("MQTT: " + reason + "; trying again", true);
    }
}

void CMqttBridge::OnConnect(int rc, const std::string& reason) {
    if (rc != 0) {
        if (!m_everConnected) {
            m_timers.Stop(kMqttFirstConnectTimerId);
            if (onUnreachable) onUnreachable("the broker refused the connection: " + reason);
        } else {
            Log("MQTT: the broker refused the connection: " + reason + "; trying again", true);
        }
        return;
    }
    m_timers.Stop(kMqttFirstConnectTimerId);
    const bool first = !m_everConnected;
    m_connected = true;
    m_everConnected = true;
    m_lossReported = false;
    if (first || !m_topics.id.empty()) {
        Log("MQTT: connected to " + m_settings.connect.host + ":" + std::to_string(m_settings.connect.port) +
            (m_topics.id.empty() ? std::string() : " as " + m_topics.Base()));
    }
    // A new session knows nothing of us: subscribe, and describe the
    // entities and the values again once they are live. The status is said
    // only when there is something to say: "online" with live values (the
    // last will and a lost link say "offline").
    m_client->Subscribe(m_topics.HomeAssistantStatus());
    if (!m_topics.id.empty()) m_client->Subscribe(m_topics.Commands());
    m_statusSent = -1;
    m_discoverySent = false;
    if (m_haveCycle && m_cycle.live && !m_topics.id.empty()) {
        Publish();
        m_lastPublished = m_cycleTime;
    }
}

void CMqttBridge::OnDisconnect() {
    if (!m_connected) return;
    m_connected = false;
    if (!m_lossReported) Log("MQTT: connection lost; connecting again", true);
    m_lossReported = true;
}

void CMqttBridge::OnMessage(const std::string& topic, const std::string& payload) {
    if (topic == m_topics.HomeAssistantStatus()) {
        if (payload == "online" && m_connected && m_haveCycle && m_cycle.live) SendDiscovery();
        return;
    }
    if (m_topics.id.empty()) return;
    const std::string commands = m_topics.Command("");
    if (topic.rfind(commands, 0) != 0) return;
    const std::string name = topic.substr(commands.size());
    if (name == "result") return;  // our own answers
    if (name == "clock_set" || name == "download") {
        if (onCommand) onCommand(name, payload);
    } else {
        PublishResult(CommandResultJson(name, false, "unknown command (clock_set, download)"));
    }
}

void CMqttBridge::PublishResult(const std::string& json) {
    if (m_connected && !m_topics.id.empty()) m_client->Publish(m_topics.CommandResult(), json, false);
}

void CMqttBridge::PublishStatus(bool online) {
    const int wanted = online ? 1 : 0;
    if (m_statusSent == wanted || m_topics.id.empty()) return;
    // "offline" only after "online" on this connection: before it the
    // retained status is the last will's (or a clean stop's) "offline", and
    // saying it again would make subscribers see a flicker.
    if (!online && m_statusSent != 1) return;
    m_client->Publish(m_topics.Status(), online ? "online" : "offline", true);
    m_statusSent = wanted;
}

void CMqttBridge::SendDiscovery() {
    if (!m_discoverySent) {
        // Earlier versions described each quantity on a topic of its own.
        for (const MqttQuantity& q : kMqttQuantities) m_client->Publish(m_topics.OldSensorConfig(q), "", true);
    }
    const DiscoveryDevice device{m_cycle.serial, m_cycle.firmwareVersion};
    m_client->Publish(
        m_topics.DeviceConfig(),
        DeviceConfigJson(m_topics, m_cycle.available, device, m_settings.programVersion, ExpireAfterSeconds()), true);
    // A quantity that went away loses its retained value too.
    if (m_discoverySent) {
        for (const MqttQuantity& q : kMqttQuantities) {
            if (QuantityPresent(m_discovered, q.quantity) && !QuantityPresent(m_cycle.available, q.quantity)) {
                m_client->Publish(m_topics.Value(q), "", true);
            }
        }
    }
    m_discoverySent = true;
    m_discovered = m_cycle.available;
    m_discoveredFirmware = m_cycle.firmwareVersion;
}

void CMqttBridge::Publish() {
    if (m_topics.id.empty()) return;
    if (!m_discoverySent || !(m_discovered == m_cycle.available) || m_discoveredFirmware != m_cycle.firmwareVersion) {
        SendDiscovery();
    }
    PublishStatus(true);
    m_client->Publish(m_topics.State(), StateJson(m_cycle.values, m_cycle.available), false);
    for (const MqttQuantity& q : kMqttQuantities) {
        if (!QuantityPresent(m_cycle.available, q.quantity)) continue;
        // No value: the retained message is cleared, never "???".
        m_client->Publish(m_topics.Value(q), SingleValue(m_cycle.values[static_cast<std::size_t>(IndexOf(q.quantity))]),
                          true);
    }
    m_valuesRetained = true;
}

void CMqttBridge::ClearValues() {
    if (!m_valuesRetained) return;
    for (const MqttQuantity& q : kMqttQuantities) m_client->Publish(m_topics.Value(q), "", true);
    m_valuesRetained = false;
}

void CMqttBridge::Stop() {
    m_timers.Stop(kMqttFirstConnectTimerId);
    if (m_connected) {
        PublishStatus(false);
        ClearValues();
    }
    m_client->Disconnect();
    m_connected = false;
}

}  // namespace koral::cli
