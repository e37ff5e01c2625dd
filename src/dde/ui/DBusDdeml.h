// The data exchange layer on the session bus: the in-process layer answers
// every transaction, and a registered service name is also owned on the bus
// as "dde." + the name (queued, so a second program takes over when the
// first lets go). Without a session bus no instance can start.
#pragma once

#include <QDBusConnection>
#include <memory>

#include "dde/DdeLayer.h"
#include "dde/Ddeml.h"

namespace koral {

class CDdeBusObject;

class CDBusDdeml : public IDdeml {
public:
    explicit CDBusDdeml(QDBusConnection connection);
    ~CDBusDdeml() override;
    CDBusDdeml(const CDBusDdeml&) = delete;
    CDBusDdeml& operator=(const CDBusDdeml&) = delete;

    UINT DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes) override;
    bool DdeUninitialize(DWORD idInst) override { return m_layer.DdeUninitialize(idInst); }
    HSZ DdeCreateStringHandle(DWORD idInst, std::string_view text, int codePage) override {
        return m_layer.DdeCreateStringHandle(idInst, text, codePage);
    }
    bool DdeFreeStringHandle(DWORD idInst, HSZ hsz) override { return m_layer.DdeFreeStringHandle(idInst, hsz); }
    HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd) override {
        return m_layer.DdeNameService(idInst, hsz1, hsz2, afCmd);
    }
    bool DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem) override {
        return m_layer.DdePostAdvise(idInst, hszTopic, hszItem);
    }
    HDDEDATA DdeCreateDataHandle(DWORD idInst, const void* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                                 UINT afCmd) override {
        return m_layer.DdeCreateDataHandle(idInst, pSrc, cb, cbOff, hszItem, wFmt, afCmd);
    }

    // The layer that answers the bus (tests look at its advise loops).
    const CDdeLayer& Layer() const { return m_layer; }

private:
    bool OnName(const std::string& service, bool registered);

    QDBusConnection m_connection;
    CDdeLayer m_layer;
    std::unique_ptr<CDdeBusObject> m_object;
    bool m_objectRegistered = false;
};

// The layer the program serves other programs through.
std::unique_ptr<IDdeml> MakeSessionBusDdeml();

}  // namespace koral
