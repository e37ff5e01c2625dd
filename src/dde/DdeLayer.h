// The in-process data exchange layer: string handles, data handles, service
// names, and the client side of every transaction. The server calls it through
// IDdeml; a client (a test, or the bus front for other programs) calls the
// transaction methods below, naming itself by a client text. An advise loop
// belongs to its client and its service name: it ends when the client stops
// it or goes away, and it carries on when the server registers its topic
// again, so a follower keeps receiving values across a lost and found link.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dde/Ddeml.h"

namespace koral {

enum class DdeStatus {
    Ok,
    NoService,     // nobody serves the service name
    TopicRefused,  // the server refused the conversation on the topic
    ItemRefused,   // the server refused the item (or the format)
    NoLoop,        // no such advise loop of this client
};

struct DdeAnswer {
    DdeStatus status = DdeStatus::NoService;
    std::string text;
};

// One value delivered to the client of an advise loop.
struct DdeAdvise {
    std::string client;
    std::string service;
    std::string topic;
    std::string item;
    std::string text;
};

class CDdeLayer : public IDdeml {
public:
    CDdeLayer() = default;
    CDdeLayer(const CDdeLayer&) = delete;
    CDdeLayer& operator=(const CDdeLayer&) = delete;

    // IDdeml
    UINT DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes) override;
    bool DdeUninitialize(DWORD idInst) override;
    HSZ DdeCreateStringHandle(DWORD idInst, std::string_view text, int codePage) override;
    bool DdeFreeStringHandle(DWORD idInst, HSZ hsz) override;
    HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd) override;
    bool DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem) override;
    HDDEDATA DdeCreateDataHandle(DWORD idInst, const void* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                                 UINT afCmd) override;

    // ---- the client side ----

    // Wildcard connect to a service: the topics its server lists.
    DdeStatus Topics(std::string_view service, std::vector<std::string>& topics);
    // Whether the server accepts a conversation on the topic.
    DdeStatus Connect(std::string_view service, std::string_view topic);
    // The item's data in `format` (text up to its terminating 0).
    DdeAnswer Request(std::string_view service, std::string_view topic, std::string_view item, UINT format = CF_TEXT);
    // Starts an advise loop of `client`; a loop already running is not doubled.
    DdeStatus StartAdvise(std::string_view client, std::string_view service, std::string_view topic,
                          std::string_view item, UINT format = CF_TEXT);
    DdeStatus StopAdvise(std::string_view client, std::string_view service, std::string_view topic,
                         std::string_view item);
    // The client went away: its advise loops end. Returns how many ended.
    std::size_t DisconnectClient(std::string_view client);

    // Where advised values go.
    void SetAdviseSink(std::function<void(const DdeAdvise&)> sink) { m_adviseSink = std::move(sink); }
    // Told when a service name is registered (true) or unregistered (false);
    // a registration it answers false for fails.
    void SetNameHook(std::function<bool(const std::string& service, bool registered)> hook) {
        m_nameHook = std::move(hook);
    }

    bool IsServiceRegistered(std::string_view service) const;
    std::size_t AdviseLoopCount(std::string_view client) const;
    std::size_t AdviseLoopCount() const { return m_loops.size(); }
    // Strings and data handles alive (none once every instance has ended and
    // every loop has stopped).
    std::size_t LiveStringCount() const { return m_atoms.size(); }
    std::size_t LiveDataCount() const { return m_data.size(); }
    std::size_t InstanceCount() const { return m_instances.size(); }

private:
    struct Instance {
        PFNCALLBACK callback;
        DWORD flags = 0;
        std::vector<HSZ> strings;   // created by the instance, not yet freed
        std::vector<HSZ> services;  // registered names
    };
    struct Atom {
        std::string text;
        int refs = 0;
    };
    struct Data {
        DWORD instance = 0;
        std::vector<unsigned char> bytes;
        UINT format = 0;
    };
    struct Loop {
        std::string client;
        HSZ service;
        HSZ topic;
        HSZ item;
    };
    struct PendingAdvise {
        DWORD instance;
        HSZ topic;
        HSZ item;
    };
    struct Server {
        DWORD instance;
        HSZ service;
    };
    // Holds the layer busy: advises posted meanwhile wait until it is free,
    // so a loop being started receives the value its start posts.
    class CBusy {
    public:
        explicit CBusy(CDdeLayer& layer) : m_layer(layer) { ++m_layer.m_busy; }
        ~CBusy();
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        CDdeLayer& m_layer;
    };
    // A string handle held while a client transaction runs.
    class CHeldString {
    public:
        CHeldString(CDdeLayer& layer, std::string_view text) : m_layer(layer), m_hsz(layer.AddAtom(text)) {}
        ~CHeldString() { m_layer.ReleaseAtom(m_hsz); }
        CHeldString(const CHeldString&) = delete;
        CHeldString& operator=(const CHeldString&) = delete;
        HSZ Handle() const { return m_hsz; }

    private:
        CDdeLayer& m_layer;
        HSZ m_hsz;
    };

    HSZ AddAtom(std::string_view text);
    void ReleaseAtom(HSZ hsz);
    std::string TextOfAtom(HSZ hsz) const;
    std::optional<Server> FindServer(std::string_view service) const;
    HDDEDATA Call(DWORD instance, UINT type, UINT format, HSZ hsz1, HSZ hsz2, std::uintptr_t data1 = 0,
                  std::uintptr_t data2 = 0);
    std::optional<std::vector<unsigned char>> TakeData(HDDEDATA handle, std::optional<UINT> format);
    bool Accepts(const Server& server, HSZ topic);
    void Deliver(const PendingAdvise& advise);
    void FlushAdvises();
    void RemoveLoop(std::size_t index);
    void UnregisterName(Instance& instance, HSZ service);

    std::map<DWORD, Instance> m_instances;
    DWORD m_nextInstance = 1;
    std::map<std::uint32_t, Atom> m_atoms;
    std::map<std::string, std::uint32_t, std::less<>> m_atomByText;
    std::uint32_t m_nextAtom = 1;
    std::map<std::uintptr_t, Data> m_data;
    std::uintptr_t m_nextData = 2;  // 0 and 1 are FALSE and TRUE
    std::vector<Loop> m_loops;
    std::vector<PendingAdvise> m_pending;
    int m_busy = 0;
    bool m_flushing = false;
    std::function<void(const DdeAdvise&)> m_adviseSink;
    std::function<bool(const std::string&, bool)> m_nameHook;
};

}  // namespace koral
