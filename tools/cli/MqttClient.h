// The MQTT connection as the bridge sees it: connect in the background with a
// last will, publish, subscribe, disconnect. The libmosquitto client
// implements it; tests give a recorder. The callbacks may come on another
// thread: the bridge posts them to its loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace koral::cli {

struct MqttConnectSettings {
    std::string host;
    int port = 1883;
    bool tls = false;
    std::string caFile;  // empty: the system's certificate authorities
    std::string user;    // empty: none
    std::string password;
    std::string clientId;
    std::string willTopic;
    std::string willPayload;
    int keepAliveSeconds = 30;
};

class IMqttClient {
public:
    virtual ~IMqttClient() = default;

    // Starts connecting; a lost connection is made again with a growing
    // pause. False (with `error`) when the settings are refused at once.
    virtual bool Connect(const MqttConnectSettings& settings, std::string& error) = 0;
    // QoS 1 for `retain`ed messages, 0 for the others.
    virtual void Publish(const std::string& topic, const std::string& payload, bool retain) = 0;
    virtual void Subscribe(const std::string& topic) = 0;
    // Sends what is queued, then leaves cleanly (the will is not sent).
    virtual void Disconnect() = 0;
    // What the last failed attempt to connect ran into (a broker certificate
    // that was not accepted), empty when nothing is known.
    virtual std::string LastProblem() const { return {}; }

    // rc 0: connected; else the broker's refusal with its reason.
    std::function<void(int rc, const std::string& reason)> onConnect;
    // An attempt to connect failed before the broker could answer: its name
    // is not found, or nothing listens there ("connection refused"). The
    // client keeps trying.
    std::function<void(const std::string& reason)> onConnectFailed;
    std::function<void()> onDisconnect;
    std::function<void(const std::string& topic, const std::string& payload)> onMessage;
};

// The libmosquitto client, or null when koral-cli was built without it.
std::unique_ptr<IMqttClient> MakeMosquittoClient();
bool MqttAvailable();

}  // namespace koral::cli
