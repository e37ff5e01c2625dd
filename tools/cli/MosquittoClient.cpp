// The MQTT client over libmosquitto, its network loop on a thread of its own,
// and each connection ended on a thread of its own, so a slow or absent
// broker never holds up the polling.
#include <mosquitto.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "MqttClient.h"

namespace koral::cli {
namespace {

// How long the first look at the broker may take before the library's own
// attempts go on.
constexpr int kProbeLimitMs = 4000;

// Why the broker at host:port cannot be reached, found at once: its name is
// not found, or nothing listens there. Empty when a connection could be made
// (or the answer did not come in time: the library keeps trying).
std::string ProbeBroker(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0) return "the broker's name " + host + " is not found (" + gai_strerror(rc) + ")";
    std::string problem;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                error = ::poll(&p, 1, kProbeLimitMs) == 1 ? 0 : ETIMEDOUT;
                socklen_t length = sizeof error;
                if (error == 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
        ::close(fd);
        if (error == 0 || error == ETIMEDOUT) {
            problem.clear();
            break;
        }
        problem = "connection refused by " + host + ":" + std::to_string(port) + " (" + std::strerror(error) + ")";
    }
    ::freeaddrinfo(found);
    return problem;
}

class CMosquittoClient;

// One connection: the library's client and the thread that starts it. Its
// callbacks reach the client until the connection is retired; after that
// they are dropped, so a connection that takes long to end can be ended on
// a thread of its own while the next one is in use.
struct CConnection {
    explicit CConnection(CMosquittoClient& c) : client(&c) {}

    // Runs `talk` with the client unless the connection has been retired.
    template <typename Talk>
    void ToClient(Talk talk) {
        std::lock_guard<std::mutex> lock(gate);
        if (client != nullptr) talk(*client);
    }
    void Retire() {
        std::lock_guard<std::mutex> lock(gate);
        client = nullptr;
    }

    std::mutex gate;  // held while a callback talks to the client
    CMosquittoClient* client;
    mosquitto* mosq = nullptr;
    std::thread starter;
};

class CMosquittoClient : public IMqttClient {
public:
    CMosquittoClient() {
        static std::once_flag once;
        std::call_once(once, [] { mosquitto_lib_init(); });
    }
    ~CMosquittoClient() override { Disconnect(); }

    bool Connect(const MqttConnectSettings& s, std::string& error) override {
        Disconnect();
        {
            std::lock_guard<std::mutex> lock(m_problemLock);
            m_problem.clear();
        }
        m_link = std::make_unique<CConnection>(*this);
        m_link->mosq = mosquitto_new(s.clientId.c_str(), true, m_link.get());
        if (m_link->mosq == nullptr) {
            m_link.reset();
            return error = "cannot create the MQTT client", false;
        }
        mosquitto* mosq = m_link->mosq;
        mosquitto_connect_callback_set(mosq, [](mosquitto*, void* link, int rc) {
            static_cast<CConnection*>(link)->ToClient([rc](CMosquittoClient& client) {
                client.SetLinkUp(rc == 0);
                if (client.onConnect) client.onConnect(rc, rc == 0 ? "" : mosquitto_connack_string(rc));
            });
        });
        mosquitto_disconnect_callback_set(mosq, [](mosquitto*, void* link, int) {
            static_cast<CConnection*>(link)->ToClient([](CMosquittoClient& client) {
                client.SetLinkUp(false);
                if (client.onDisconnect) client.onDisconnect();
            });
        });
        mosquitto_publish_callback_set(mosq, [](mosquitto*, void* link, int mid) {
            static_cast<CConnection*>(link)->ToClient([mid](CMosquittoClient& client) {
                std::lock_guard<std::mutex> lock(client.m_deliveryLock);
                client.m_unacknowledged.erase(mid);
                client.m_delivered.notify_all();
            });
        });
        // The library's own error lines say why a connection failed (for
        // TLS, the certificate it did not accept); the last one is kept.
        mosquitto_log_callback_set(mosq, [](mosquitto*, void* link, int level, const char* text) {
            if (level != MOSQ_LOG_ERR || text == nullptr) return;
            static_cast<CConnection*>(link)->ToClient([text](CMosquittoClient& client) {
                std::lock_guard<std::mutex> lock(client.m_problemLock);
                client.m_problem = text;
            });
        });
        mosquitto_message_callback_set(mosq, [](mosquitto*, void* link, const mosquitto_message* m) {
            if (m->topic == nullptr) return;
            const char* payload = static_cast<const char*>(m->payload);
            std::string text(payload == nullptr ? "" : payload,
                             payload == nullptr ? 0 : static_cast<std::size_t>(m->payloadlen));
            static_cast<CConnection*>(link)->ToClient([m, &text](CMosquittoClient& client) {
                if (client.onMessage) client.onMessage(m->topic, text);
            });
        });
        int rc = MOSQ_ERR_SUCCESS;
        if (!s.user.empty()) {
            rc = mosquitto_username_pw_set(mosq, s.user.c_str(), s.password.empty() ? nullptr : s.password.c_str());
        }
        if (rc == MOSQ_ERR_SUCCESS && s.tls) {
            rc = mosquitto_tls_set(mosq, s.caFile.empty() ? nullptr : s.caFile.c_str(),
                                   s.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
        }
        if (rc == MOSQ_ERR_SUCCESS && !s.willTopic.empty()) {
            rc = mosquitto_will_set(mosq, s.willTopic.c_str(), static_cast<int>(s.willPayload.size()),
                                    s.willPayload.data(), 1, true);
        }
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_reconnect_delay_set(mosq, 1, 30, true);
        if (rc != MOSQ_ERR_SUCCESS) {
            error = mosquitto_strerror(rc);
            Disconnect();
            return false;
        }
        // Looking the broker's name up may take seconds: done on a thread of
        // its own, which then starts the network loop. A broker that does
        // not answer yet is tried again by that loop.
        m_link->starter =
            std::thread([link = m_link.get(), host = s.host, port = s.port, keepAlive = s.keepAliveSeconds] {
                if (const std::string problem = ProbeBroker(host, port); !problem.empty()) {
                    link->ToClient([&problem](CMosquittoClient& client) {
                        if (client.onConnectFailed) client.onConnectFailed(problem);
                    });
                }
                mosquitto_connect_async(link->mosq, host.c_str(), port, keepAlive);
                mosquitto_loop_start(link->mosq);
            });
        return true;
    }

    void Publish(const std::string& topic, const std::string& payload, bool retain) override {
        if (m_link == nullptr) return;
        // The library's thread may acknowledge the message before
        // mosquitto_publish returns: the id is noted under the lock.
        std::lock_guard<std::mutex> lock(m_deliveryLock);
        int mid = 0;
        if (mosquitto_publish(m_link->mosq, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                              retain ? 1 : 0, retain) == MOSQ_ERR_SUCCESS &&
            retain) {
            m_unacknowledged.insert(mid);
        }
    }

    void Subscribe(const std::string& topic) override {
        if (m_link != nullptr) mosquitto_subscribe(m_link->mosq, nullptr, topic.c_str(), 1);
    }

    void Disconnect() override {
        if (m_link == nullptr) return;
        {
            // What was published last (the "offline" status and the cleared
            // values of a stop) reaches the broker before the connection
            // ends: the library would drop messages still waiting for their
            // turn. Bounded, and only while the broker is there.
            std::unique_lock<std::mutex> lock(m_deliveryLock);
            m_delivered.wait_for(lock, kFlushLimit, [this] { return m_unacknowledged.empty() || !m_linkUp; });
            m_unacknowledged.clear();
            m_linkUp = false;
        }
        m_link->Retire();
        // Ending the connection waits for the library's thread, which may sit
        // in a connection attempt to a broker that drops every packet for
        // minutes: it ends on a thread of its own, and the poll loop waits
        // only a moment, for a broker that is there to see a clean end.
        auto ended = std::make_shared<std::promise<void>>();
        std::future<void> endedFuture = ended->get_future();
        std::thread([link = std::move(m_link), ended] {
            if (link->starter.joinable()) link->starter.join();
            mosquitto_disconnect(link->mosq);
            mosquitto_loop_stop(link->mosq, false);
            mosquitto_destroy(link->mosq);
            ended->set_value();
        }).detach();
        endedFuture.wait_for(kEndWait);
    }

    std::string LastProblem() const override {
        std::lock_guard<std::mutex> lock(m_problemLock);
        return m_problem;
    }

private:
    static constexpr std::chrono::seconds kFlushLimit{2};
    static constexpr std::chrono::seconds kEndWait{1};

    void SetLinkUp(bool up) {
        std::lock_guard<std::mutex> lock(m_deliveryLock);
        m_linkUp = up;
        m_delivered.notify_all();
    }

    std::unique_ptr<CConnection> m_link;  // the connection in use, if any
    mutable std::mutex m_problemLock;     // the network thread writes, the loop reads
    std::string m_problem;
    // The retained messages (QoS 1) the broker has not acknowledged yet.
    std::mutex m_deliveryLock;
    std::condition_variable m_delivered;
    std::set<int> m_unacknowledged;
    bool m_linkUp = false;
};

}  // namespace

std::unique_ptr<IMqttClient> MakeMosquittoClient() { return std::make_unique<CMosquittoClient>(); }
bool MqttAvailable() { return true; }

}  // namespace koral::cli
