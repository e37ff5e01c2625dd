#include "dde/DdeLayer.h"

#include <algorithm>
#include <cstring>

namespace koral {

namespace {

std::uint32_t Raw(HSZ hsz) { return static_cast<std::uint32_t>(hsz); }

}  // namespace

CDdeLayer::CBusy::~CBusy() {
    if (--m_layer.m_busy == 0) m_layer.FlushAdvises();
}

// ---- string handles ----

HSZ CDdeLayer::AddAtom(std::string_view text) {
    const auto found = m_atomByText.find(text);
    if (found != m_atomByText.end()) {
        ++m_atoms[found->second].refs;
        return HSZ{found->second};
    }
    const std::uint32_t id = m_nextAtom++;
    m_atoms[id] = Atom{std::string(text), 1};
    m_atomByText.emplace(std::string(text), id);
    return HSZ{id};
}

void CDdeLayer::ReleaseAtom(HSZ hsz) {
    const auto it = m_atoms.find(Raw(hsz));
    if (it == m_atoms.end()) return;
    if (--it->second.refs > 0) return;
    m_atomByText.erase(it->second.text);
    m_atoms.erase(it);
}

std::string CDdeLayer::TextOfAtom(HSZ hsz) const {
    const auto it = m_atoms.find(Raw(hsz));
    return it == m_atoms.end() ? std::string() : it->second.text;
}

// ---- the server's calls ----

UINT CDdeLayer::DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD) {
    if (pidInst == nullptr || !pfnCallback) return DMLERR_INVALIDPARAMETER;
    if (*pidInst != 0) return DMLERR_DLL_USAGE;
    const DWORD id = m_nextInstance++;
    m_instances[id] = Instance{std::move(pfnCallback), afCmd, {}, {}};
    *pidInst = id;
    return DMLERR_NO_ERROR;
}

bool CDdeLayer::DdeUninitialize(DWORD idInst) {
    const auto it = m_instances.find(idInst);
    if (it == m_instances.end()) return false;
    Instance& instance = it->second;
    while (!instance.services.empty()) UnregisterName(instance, instance.services.back());
    for (HSZ hsz : instance.strings) ReleaseAtom(hsz);
    std::erase_if(m_data, [idInst](const auto& entry) { return entry.second.instance == idInst; });
    std::erase_if(m_pending, [idInst](const PendingAdvise& p) { return p.instance == idInst; });
    m_instances.erase(it);
    return true;
}

HSZ CDdeLayer::DdeCreateStringHandle(DWORD idInst, std::string_view text, int) {
    const auto it = m_instances.find(idInst);
    if (it == m_instances.end() || text.empty()) return kNoString;
    const HSZ hsz = AddAtom(text);
    it->second.strings.push_back(hsz);
    return hsz;
}

bool CDdeLayer::DdeFreeStringHandle(DWORD idInst, HSZ hsz) {
    const auto it = m_instances.find(idInst);
    if (it == m_instances.end()) return false;
    std::vector<HSZ>& strings = it->second.strings;
    const auto found = std::find(strings.begin(), strings.end(), hsz);
    if (found == strings.end()) return false;
    strings.erase(found);
    ReleaseAtom(hsz);
    return true;
}

HDDEDATA CDdeLayer::DdeNameService(DWORD idInst, HSZ hsz1, HSZ, UINT afCmd) {
    const auto it = m_instances.find(idInst);
    if (it == m_instances.end()) return kDdeFalse;
    Instance& instance = it->second;
    if ((afCmd & DNS_REGISTER) != 0) {
        if (m_atoms.count(Raw(hsz1)) == 0) return kDdeFalse;
        if (std::find(instance.services.begin(), instance.services.end(), hsz1) != instance.services.end()) {
            return kDdeTrue;
        }
        const std::string name = TextOfAtom(hsz1);
        if (m_nameHook && !m_nameHook(name, true)) return kDdeFalse;
        ++m_atoms[Raw(hsz1)].refs;
        instance.services.push_back(hsz1);
        return kDdeTrue;
    }
    if ((afCmd & DNS_UNREGISTER) != 0) {
        if (hsz1 == kNoString) {
            while (!instance.services.empty()) UnregisterName(instance, instance.services.back());
            return kDdeTrue;
        }
        if (std::find(instance.services.begin(), instance.services.end(), hsz1) == instance.services.end()) {
            return kDdeFalse;
        }
        UnregisterName(instance, hsz1);
        return kDdeTrue;
    }
    return kDdeFalse;
}

void CDdeLayer::UnregisterName(Instance& instance, HSZ service) {
    std::erase(instance.services, service);
    if (m_nameHook) m_nameHook(TextOfAtom(service), false);
    ReleaseAtom(service);
}

bool CDdeLayer::DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem) {
    if (m_instances.count(idInst) == 0) return false;
    m_pending.push_back(PendingAdvise{idInst, hszTopic, hszItem});
    if (m_busy == 0) FlushAdvises();
    return true;
}

HDDEDATA CDdeLayer::DdeCreateDataHandle(DWORD idInst, const void* pSrc, DWORD cb, DWORD cbOff, HSZ, UINT wFmt, UINT) {
    if (m_instances.count(idInst) == 0) return kDdeFalse;
    if (pSrc == nullptr && cb > 0) return kDdeFalse;
    Data data;
    data.instance = idInst;
    data.format = wFmt;
    data.bytes.resize(static_cast<std::size_t>(cbOff) + cb);
    if (cb > 0) std::memcpy(data.bytes.data() + cbOff, pSrc, cb);
    const std::uintptr_t id = m_nextData++;
    m_data.emplace(id, std::move(data));
    return HDDEDATA{id};
}

// ---- transactions ----

std::optional<CDdeLayer::Server> CDdeLayer::FindServer(std::string_view service) const {
    const auto atom = m_atomByText.find(service);
    if (atom == m_atomByText.end()) return std::nullopt;
    const HSZ hsz{atom->second};
    for (const auto& [id, instance] : m_instances) {
        if (std::find(instance.services.begin(), instance.services.end(), hsz) != instance.services.end()) {
            return Server{id, hsz};
        }
    }
    return std::nullopt;
}

bool CDdeLayer::IsServiceRegistered(std::string_view service) const { return FindServer(service).has_value(); }

HDDEDATA CDdeLayer::Call(DWORD instance, UINT type, UINT format, HSZ hsz1, HSZ hsz2, std::uintptr_t data1,
                         std::uintptr_t data2) {
    const auto it = m_instances.find(instance);
    if (it == m_instances.end()) return kDdeFalse;
    // A copy: the callback may end its own instance.
    const PFNCALLBACK callback = it->second.callback;
    CBusy busy(*this);
    return callback(type, format, HCONV{0}, hsz1, hsz2, kDdeFalse, data1, data2);
}

std::optional<std::vector<unsigned char>> CDdeLayer::TakeData(HDDEDATA handle, std::optional<UINT> format) {
    const auto it = m_data.find(static_cast<std::uintptr_t>(handle));
    if (it == m_data.end()) return std::nullopt;
    std::optional<std::vector<unsigned char>> bytes;
    if (!format || it->second.format == *format) bytes = std::move(it->second.bytes);
    m_data.erase(it);
    return bytes;
}

bool CDdeLayer::Accepts(const Server& server, HSZ topic) {
    return Call(server.instance, XTYP_CONNECT, 0, topic, server.service) != kDdeFalse;
}

DdeStatus CDdeLayer::Topics(std::string_view service, std::vector<std::string>& topics) {
    topics.clear();
    CBusy busy(*this);
    const std::optional<Server> server = FindServer(service);
    if (!server) return DdeStatus::NoService;
    const HDDEDATA answer = Call(server->instance, XTYP_WILDCONNECT, 0, kNoString, server->service);
    const std::optional<std::vector<unsigned char>> bytes = TakeData(answer, std::nullopt);
    if (!bytes) return DdeStatus::TopicRefused;
    for (std::size_t at = 0; at + sizeof(HSZPAIR) <= bytes->size(); at += sizeof(HSZPAIR)) {
        HSZPAIR pair;
        std::memcpy(&pair, bytes->data() + at, sizeof pair);
        if (pair.hszSvc == kNoString && pair.hszTopic == kNoString) break;
        topics.push_back(TextOfAtom(pair.hszTopic));
    }
    return DdeStatus::Ok;
}

DdeStatus CDdeLayer::Connect(std::string_view service, std::string_view topic) {
    CBusy busy(*this);
    const std::optional<Server> server = FindServer(service);
    if (!server) return DdeStatus::NoService;
    const CHeldString topicHsz(*this, topic);
    return Accepts(*server, topicHsz.Handle()) ? DdeStatus::Ok : DdeStatus::TopicRefused;
}

DdeAnswer CDdeLayer::Request(std::string_view service, std::string_view topic, std::string_view item, UINT format) {
    CBusy busy(*this);
    DdeAnswer answer;
    const std::optional<Server> server = FindServer(service);
    if (!server) return answer;
    const CHeldString topicHsz(*this, topic);
    if (!Accepts(*server, topicHsz.Handle())) {
        answer.status = DdeStatus::TopicRefused;
        return answer;
    }
    const CHeldString itemHsz(*this, item);
    const HDDEDATA data = Call(server->instance, XTYP_REQUEST, format, topicHsz.Handle(), itemHsz.Handle());
    const std::optional<std::vector<unsigned char>> bytes = TakeData(data, format);
    if (!bytes) {
        answer.status = DdeStatus::ItemRefused;
        return answer;
    }
    // Text ends at its terminating 0.
    const auto end = std::find(bytes->begin(), bytes->end(), static_cast<unsigned char>(0));
    answer.text.assign(bytes->begin(), end);
    answer.status = DdeStatus::Ok;
    return answer;
}

DdeStatus CDdeLayer::StartAdvise(std::string_view client, std::string_view service, std::string_view topic,
                                 std::string_view item, UINT format) {
    CBusy busy(*this);
    const std::optional<Server> server = FindServer(service);
    if (!server) return DdeStatus::NoService;
    const CHeldString topicHsz(*this, topic);
    if (!Accepts(*server, topicHsz.Handle())) return DdeStatus::TopicRefused;
    const CHeldString itemHsz(*this, item);
    if (Call(server->instance, XTYP_ADVSTART, format, topicHsz.Handle(), itemHsz.Handle()) == kDdeFalse) {
        return DdeStatus::ItemRefused;
    }
    const bool running = std::any_of(m_loops.begin(), m_loops.end(), [&](const Loop& loop) {
        return loop.client == client && loop.service == server->service && loop.topic == topicHsz.Handle() &&
               loop.item == itemHsz.Handle();
    });
    if (!running) {
        // The loop holds its names for as long as it runs.
        m_loops.push_back(Loop{std::string(client), AddAtom(service), AddAtom(topic), AddAtom(item)});
    }
    return DdeStatus::Ok;
}

DdeStatus CDdeLayer::StopAdvise(std::string_view client, std::string_view service, std::string_view topic,
                                std::string_view item) {
    CBusy busy(*this);
    for (std::size_t i = 0; i < m_loops.size(); ++i) {
        const Loop& loop = m_loops[i];
        if (loop.client != client || TextOfAtom(loop.service) != service || TextOfAtom(loop.topic) != topic ||
            TextOfAtom(loop.item) != item) {
            continue;
        }
        const Loop stopped = loop;
        if (const std::optional<Server> server = FindServer(service)) {
            Call(server->instance, XTYP_ADVSTOP, CF_TEXT, stopped.topic, stopped.item);
        }
        RemoveLoop(i);
        return DdeStatus::Ok;
    }
    return DdeStatus::NoLoop;
}

std::size_t CDdeLayer::DisconnectClient(std::string_view client) {
    std::size_t ended = 0;
    for (std::size_t i = m_loops.size(); i-- > 0;) {
        if (m_loops[i].client != client) continue;
        RemoveLoop(i);
        ++ended;
    }
    return ended;
}

void CDdeLayer::RemoveLoop(std::size_t index) {
    const Loop loop = m_loops[index];
    m_loops.erase(m_loops.begin() + static_cast<std::ptrdiff_t>(index));
    ReleaseAtom(loop.service);
    ReleaseAtom(loop.topic);
    ReleaseAtom(loop.item);
}

std::size_t CDdeLayer::AdviseLoopCount(std::string_view client) const {
    return static_cast<std::size_t>(
        std::count_if(m_loops.begin(), m_loops.end(), [client](const Loop& loop) { return loop.client == client; }));
}

// ---- advises ----

void CDdeLayer::FlushAdvises() {
    if (m_flushing) return;
    m_flushing = true;
    while (!m_pending.empty()) {
        const PendingAdvise advise = m_pending.front();
        m_pending.erase(m_pending.begin());
        Deliver(advise);
    }
    m_flushing = false;
}

void CDdeLayer::Deliver(const PendingAdvise& advise) {
    const auto it = m_instances.find(advise.instance);
    if (it == m_instances.end()) return;
    const std::vector<HSZ> services = it->second.services;
    // A copy: the sink may start or stop loops.
    const std::vector<Loop> loops = m_loops;
    for (const Loop& loop : loops) {
        if (std::find(services.begin(), services.end(), loop.service) == services.end()) continue;
        if (advise.topic != kNoString && advise.topic != loop.topic) continue;
        if (advise.item != kNoString && advise.item != loop.item) continue;
        const HDDEDATA data = Call(advise.instance, XTYP_ADVREQ, CF_TEXT, loop.topic, loop.item);
        const std::optional<std::vector<unsigned char>> bytes = TakeData(data, CF_TEXT);
        if (!bytes || !m_adviseSink) continue;
        const auto end = std::find(bytes->begin(), bytes->end(), static_cast<unsigned char>(0));
        m_adviseSink(DdeAdvise{loop.client, TextOfAtom(loop.service), TextOfAtom(loop.topic), TextOfAtom(loop.item),
                               std::string(bytes->begin(), end)});
    }
}

}  // namespace koral
