#include "MqttBridge.h"

#include <unistd.h>

#include "record/RecordedValues.h"

namespace koral::cli {

CMqttBridge::CMqttBridge(CPollLoop& loop, std::unique_ptr<IMqttClient> client, MqttBridgeSettings settings)
    : m_loop(loop), m_client(std::move(client)), m_settings(std::move(settings)) {
    m_topics.prefix = m_settings.prefix;
    m_topics.discoveryPrefix = m_settings.discoveryPrefix;
    // The client's thread hands everything to the loop; a callback that
    // arrives after the bridge has gone does nothing.
    std::weak_ptr<bool> alive = m_alive;
    m_client->onConnect = [this, alive](int rc, const std::string& reason) {
        m_loop.Post([this, alive, rc, reason] {
            if (alive.lock()) OnConnect(rc, reason);
        });
    };
    m_client->onDisconnect = [this, alive] {
        m_loop.Post([this, alive] {
            if (alive.lock()) OnDisconnect();
        });
    };
    m_client->onMessage = [this, alive](const std::string& topic, const std::string& payload) {
        m_loop.Post([this, alive, topic, payload] {
            if (alive.lock()) OnMessage(topic, payload);
        });
    };
}

CMqttBridge::~CMqttBridge() {
    m_alive.reset();
    m_client->Disconnect();
}

void CMqttBridge::Log(const std::string& line) {
    if (onLog) onLog(line);
}

void CMqttBridge::OnDisplayUpdated(const CKoralDecoder& panel, const CLiveDisplay& display, bool dataValid) {
    const int serial = panel.m_panelSerial;
    if (dataValid && serial > 0 && (!m_started || serial != m_topics.serial)) Begin(serial);

    m_live = dataValid && display.ValuesLive();
    if (m_live) {
        m_available = AvailabilityOf(panel);
        m_device = DiscoveryDevice{serial, panel.m_firmwareVersion};
        for (Quantity q : kAllQuantities) {
            m_values[static_cast<std::size_t>(IndexOf(q))] = ShownNumber(display.Row(q), ".");
        }
        m_haveCycle = true;
    }
    if (!m_connected) return;
    if (m_live) {
        PublishCycle();
    } else if (!dataValid) {
        PublishStatus(false);
    }
}

void CMqttBridge::Begin(int serial) {
    if (m_started) {
        // Another panel on the same port: the old one goes offline.
        if (m_connected) PublishStatus(false);
        m_client->Disconnect();
        m_connected = false;
    }
    m_started = true;
    m_topics.serial = serial;
    m_discoverySent = false;
    m_statusSent = -1;
    m_haveCycle = false;
    MqttConnectSettings connect = m_settings.connect;
    connect.willTopic = m_topics.Status();
    connect.willPayload = "offline";
    if (connect.clientId.empty()) {
        connect.clientId = "koral-cli-" + std::to_string(serial) + "-" + std::to_string(::getpid());
    }
    std::string error;
    if (!m_client->Connect(connect, error)) {
        if (!m_everConnected && onUnreachable) onUnreachable(error);
        return;
    }
    if (!m_everConnected) m_loop.Start(kMqttFirstConnectTimerId, m_settings.firstConnectTimeoutMs, true);
}

void CMqttBridge::OnFirstConnectTimer() {
    m_loop.Stop(kMqttFirstConnectTimerId);
    if (!m_everConnected && onUnreachable) {
        std::string message =
            "no connection to " + m_settings.connect.host + ":" + std::to_string(m_settings.connect.port);
        if (const std::string problem = m_client->LastProblem(); !problem.empty()) message += " (" + problem + ")";
        onUnreachable(message);
    }
}

void CMqttBridge::OnConnect(int rc, const std::string& reason) {
    if (rc != 0) {
        if (!m_everConnected) {
            m_loop.Stop(kMqttFirstConnectTimerId);
            if (onUnreachable) onUnreachable("the broker refused the connection: " + reason);
        } else {
            Log("MQTT: the broker refused the connection: " + reason + "; trying again");
        }
        return;
    }
    m_loop.Stop(kMqttFirstConnectTimerId);
    m_connected = true;
    m_everConnected = true;
    m_lossReported = false;
    Log("MQTT: connected to " + m_settings.connect.host + ":" + std::to_string(m_settings.connect.port));
    // A new session knows nothing of us: subscribe, say where we stand and
    // describe the entities again.
    m_client->Subscribe(m_topics.HomeAssistantStatus());
    m_statusSent = -1;
    m_discoverySent = false;
    if (m_live && m_haveCycle) {
        PublishCycle();
    } else {
        PublishStatus(false);
    }
}

void CMqttBridge::OnDisconnect() {
    if (!m_connected) return;
    m_connected = false;
    if (!m_lossReported) Log("MQTT: connection lost; connecting again");
    m_lossReported = true;
}

void CMqttBridge::OnMessage(const std::string& topic, const std::string& payload) {
    if (topic == m_topics.HomeAssistantStatus() && payload == "online" && m_connected && m_haveCycle) {
        SendDiscovery();
    }
}

void CMqttBridge::PublishStatus(bool online) {
    const int wanted = online ? 1 : 0;
    if (m_statusSent == wanted) return;
    m_client->Publish(m_topics.Status(), online ? "online" : "offline", true);
    m_statusSent = wanted;
}

void CMqttBridge::SendDiscovery() {
    for (const MqttQuantity& q : kMqttQuantities) {
        const bool present = QuantityPresent(m_available, q.quantity);
        if (present) {
            m_client->Publish(m_topics.DiscoveryConfig(q),
                              DiscoveryConfigJson(m_topics, q, m_device, m_settings.programVersion), true);
        } else if (m_discoverySent && QuantityPresent(m_discovered, q.quantity)) {
            // A quantity that went away: an empty config removes its entity.
            m_client->Publish(m_topics.DiscoveryConfig(q), "", true);
        }
    }
    m_discoverySent = true;
    m_discovered = m_available;
    m_discoveredDevice = m_device;
}

void CMqttBridge::PublishCycle() {
    if (!m_discoverySent || !(m_discovered == m_available) ||
        m_discoveredDevice.firmwareVersion != m_device.firmwareVersion) {
        SendDiscovery();
    }
    PublishStatus(true);
    m_client->Publish(m_topics.State(), StateJson(m_values, m_available), false);
    for (const MqttQuantity& q : kMqttQuantities) {
        if (!QuantityPresent(m_available, q.quantity)) continue;
        m_client->Publish(m_topics.Value(q), SingleValue(m_values[static_cast<std::size_t>(IndexOf(q.quantity))]),
                          true);
    }
}

void CMqttBridge::Stop() {
    m_loop.Stop(kMqttFirstConnectTimerId);
    if (m_connected) PublishStatus(false);
    m_client->Disconnect();
    m_connected = false;
}

}  // namespace koral::cli
