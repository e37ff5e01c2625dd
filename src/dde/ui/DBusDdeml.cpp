#include "dde/ui/DBusDdeml.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include "dde/ui/DdeBusObject.h"

namespace koral {

namespace {

QString BusName(const std::string& service) {
    return QString::fromLatin1(kDdeBusNamePrefix) +
           QString::fromUtf8(service.data(), static_cast<qsizetype>(service.size()));
}

}  // namespace

CDBusDdeml::CDBusDdeml(QDBusConnection connection)
    : m_connection(std::move(connection)), m_object(std::make_unique<CDdeBusObject>(m_layer, m_connection)) {
    m_layer.SetNameHook([this](const std::string& service, bool registered) { return OnName(service, registered); });
}

CDBusDdeml::~CDBusDdeml() {
    m_layer.SetNameHook(nullptr);
    if (m_objectRegistered) m_connection.unregisterObject(QString::fromLatin1(kDdeBusPath));
}

UINT CDBusDdeml::DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes) {
    if (!m_connection.isConnected()) return DMLERR_SYS_ERROR;
    if (!m_objectRegistered) {
        m_objectRegistered = m_connection.registerObject(
            QString::fromLatin1(kDdeBusPath), m_object.get(),
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals);
        if (!m_objectRegistered) return DMLERR_SYS_ERROR;
    }
    return m_layer.DdeInitialize(pidInst, std::move(pfnCallback), afCmd, ulRes);
}

bool CDBusDdeml::OnName(const std::string& service, bool registered) {
    QDBusConnectionInterface* bus = m_connection.interface();
    if (bus == nullptr) return false;
    if (!registered) {
        bus->unregisterService(BusName(service));
        return true;
    }
    // Queued: while another program holds the name, this one waits its turn.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        BusName(service), QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) return false;
    m_object->SetService(QString::fromUtf8(service.data(), static_cast<qsizetype>(service.size())));
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ||
           reply.value() == QDBusConnectionInterface::ServiceQueued;
}

std::unique_ptr<IDdeml> MakeSessionBusDdeml() { return std::make_unique<CDBusDdeml>(QDBusConnection::sessionBus()); }

}  // namespace koral
