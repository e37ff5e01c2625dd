// The object other programs call on the session bus: one method per
// transaction of the data interface, answered by the in-process layer. Each
// caller is a client named by its unique bus name; its advise loops send their
// values to it alone, and end when its connection goes away.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include "dde/DdeLayer.h"

class QDBusServiceWatcher;

namespace koral {

// The bus name of a service is this prefix and the service name ("dde.KORAL").
inline constexpr const char* kDdeBusNamePrefix = "dde.";
inline constexpr const char* kDdeBusPath = "/dde";
inline constexpr const char* kDdeBusInterface = "dde.Server";

class CDdeBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dde.Server")

public:
    CDdeBusObject(CDdeLayer& layer, QDBusConnection connection, QObject* parent = nullptr);

    // The service this object answers for, once it is registered.
    void SetService(const QString& service) { m_service = service; }

public Q_SLOTS:
    // The wildcard connect: the topics served now.
    Q_SCRIPTABLE QStringList Topics();
    // Whether a conversation on the topic would be accepted.
    Q_SCRIPTABLE bool Connect(const QString& topic);
    // The item's text; a refusal is an error reply.
    Q_SCRIPTABLE QString Request(const QString& topic, const QString& item);
    Q_SCRIPTABLE void StartAdvise(const QString& topic, const QString& item);
    Q_SCRIPTABLE void StopAdvise(const QString& topic, const QString& item);

Q_SIGNALS:
    // Sent to the client of an advise loop only, never broadcast.
    Q_SCRIPTABLE void Advise(const QString& topic, const QString& item, const QString& text);

private:
    void SendAdvise(const DdeAdvise& advise);
    // Answers a refusal as an error of the call; false when there was none.
    bool Refused(DdeStatus status, const QString& what);
    void OnClientGone(const QString& client);

    CDdeLayer& m_layer;
    QDBusConnection m_connection;
    QString m_service;
    QDBusServiceWatcher* m_clients = nullptr;
};

}  // namespace koral
