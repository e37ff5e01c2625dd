#include "dde/DDE.h"

#include <string_view>

namespace koral {

CDDE::CDDE(IDdeml& ddeml) : m_ddeml(ddeml) {}

CDDE::~CDDE() { Unregister(); }

void CDDE::SetRows(const std::array<const CValueRow*, kDdeTopicCount>& rows, std::function<bool(int)> rowVisible) {
    m_rows = rows;
    m_rowVisible = std::move(rowVisible);
}

bool CDDE::RowShowsValue(int topic) const {
    const CValueRow* row = m_rows[static_cast<std::size_t>(topic)];
    if (row == nullptr || !row->IsValueShown()) return false;
    return !m_rowVisible || m_rowVisible(topic);
}

bool CDDE::Register(long serial) {
    bool anyValue = false;
    for (int t = 0; t < kDdeTopicCount; ++t) anyValue = anyValue || RowShowsValue(t);
    if (!anyValue) return true;
    if (IsInitialised()) return false;

    DWORD instance = 0;
    const PFNCALLBACK callback = [this](UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA, std::uintptr_t,
                                        std::uintptr_t) { return Callback(type, format, hsz1, hsz2); };
    const DWORD flags = CBF_FAIL_EXECUTES | CBF_FAIL_POKES | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS;
    if (m_ddeml.DdeInitialize(&instance, callback, flags, 0) != DMLERR_NO_ERROR) return false;
    m_instance = instance;

    m_hszService = m_ddeml.DdeCreateStringHandle(m_instance, kDdeServiceName, CP_UTF8);
    m_hszTopics.fill(kNoString);
    m_registeredNames.clear();
    std::size_t slot = 0;
    for (int t = 0; t < kDdeTopicCount; ++t) {
        const std::size_t index = static_cast<std::size_t>(t);
        m_registered[index] = RowShowsValue(t) ? 1 : 0;
        if (m_registered[index] == 0) continue;
        std::string name(TextOf(kDdeTopicNameFirst + t, m_language));
        name += '#';
        name += std::to_string(serial);
        m_hszTopics[slot++] = m_ddeml.DdeCreateStringHandle(m_instance, name, CP_UTF8);
        m_registeredNames.push_back(std::move(name));
    }
    for (int i = 0; i < kDdeItemCount; ++i) {
        m_hszItems[static_cast<std::size_t>(i)] =
            m_ddeml.DdeCreateStringHandle(m_instance, TextOf(kDdeItemNameFirst + i, m_language), CP_UTF8);
    }
    return m_ddeml.DdeNameService(m_instance, m_hszService, kNoString, DNS_REGISTER) != kDdeFalse;
}

void CDDE::Unregister() {
    if (!IsInitialised()) return;
    m_ddeml.DdeNameService(m_instance, m_hszService, kNoString, DNS_UNREGISTER);
    for (HSZ& hsz : m_hszItems) {
        if (hsz != kNoString) m_ddeml.DdeFreeStringHandle(m_instance, hsz);
        hsz = kNoString;
    }
    for (HSZ& hsz : m_hszTopics) {
        if (hsz != kNoString) m_ddeml.DdeFreeStringHandle(m_instance, hsz);
        hsz = kNoString;
    }
    if (m_hszService != kNoString) m_ddeml.DdeFreeStringHandle(m_instance, m_hszService);
    m_hszService = kNoString;
    m_registered.fill(0);
    m_registeredNames.clear();
    m_ddeml.DdeUninitialize(m_instance);
    m_instance = 0;
}

void CDDE::PostAdviseAll() {
    if (!IsInitialised()) return;
    // Only the registered slots: an empty slot would stand for every topic
    // and send each client its values more than once.
    for (HSZ topic : m_hszTopics) {
        if (topic == kNoString) continue;
        for (HSZ item : m_hszItems) m_ddeml.DdePostAdvise(m_instance, topic, item);
    }
}

int CDDE::TopicOf(HSZ hsz) const {
    if (hsz == kNoString) return -1;
    std::size_t slot = 0;
    for (int t = 0; t < kDdeTopicCount; ++t) {
        if (m_registered[static_cast<std::size_t>(t)] == 0) continue;
        if (m_hszTopics[slot++] == hsz) return t;
    }
    return -1;
}

int CDDE::ItemOf(HSZ hsz) const {
    if (hsz == kNoString) return -1;
    for (int i = 0; i < kDdeItemCount; ++i) {
        if (m_hszItems[static_cast<std::size_t>(i)] == hsz) return i;
    }
    return -1;
}

bool CDDE::Serves(UINT format, HSZ topic, HSZ item) const {
    return format == CF_TEXT && TopicOf(topic) >= 0 && ItemOf(item) >= 0;
}

std::string CDDE::ItemText(int topic, int item) const {
    if (topic < 0 || topic >= kDdeTopicCount) return {};
    const CValueRow* row = m_rows[static_cast<std::size_t>(topic)];
    if (row == nullptr) return {};
    return DdeItemText(item, *row, m_decimalPoint, m_language);
}

HDDEDATA CDDE::Callback(UINT type, UINT format, HSZ hsz1, HSZ hsz2) {
    switch (type) {
        case XTYP_CONNECT: return hsz2 == m_hszService && TopicOf(hsz1) >= 0 ? kDdeTrue : kDdeFalse;
        case XTYP_WILDCONNECT: return WildConnect(hsz1, hsz2);
        case XTYP_ADVSTART:
            if (!Serves(format, hsz1, hsz2)) return kDdeFalse;
            // The client receives the current value at once.
            m_ddeml.DdePostAdvise(m_instance, hsz1, hsz2);
            return kDdeTrue;
        case XTYP_REQUEST:
        case XTYP_ADVREQ: {
            if (!Serves(format, hsz1, hsz2)) return kDdeFalse;
            std::string text = ItemText(TopicOf(hsz1), ItemOf(hsz2));
            // At most 1023 characters and the terminating 0.
            if (text.size() > 1023) text.resize(1023);
            return m_ddeml.DdeCreateDataHandle(m_instance, text.c_str(), static_cast<DWORD>(text.size() + 1), 0, hsz2,
                                               CF_TEXT, 0);
        }
        case XTYP_ADVSTOP: return kDdeFalse;
        default: return kDdeFalse;
    }
}

HDDEDATA CDDE::WildConnect(HSZ topic, HSZ service) {
    if (topic != kNoString && TopicOf(topic) < 0) return kDdeFalse;
    if (service != kNoString && service != m_hszService) return kDdeFalse;
    // The topics registered, not the rows showing values now: a row that came
    // or went since the registration must not shift the names.
    std::array<HSZPAIR, kDdeWildPairs> pairs{};
    std::size_t count = 0;
    for (HSZ hsz : m_hszTopics) {
        if (hsz == kNoString) continue;
        pairs[count++] = HSZPAIR{m_hszService, hsz};
    }
    return m_ddeml.DdeCreateDataHandle(m_instance, pairs.data(), static_cast<DWORD>((count + 1) * sizeof(HSZPAIR)), 0,
                                       kNoString, 0, 0);
}

}  // namespace koral
