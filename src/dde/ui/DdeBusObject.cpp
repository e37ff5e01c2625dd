#include "dde/ui/DdeBusObject.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace koral {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CDdeBusObject::CDdeBusObject(CDdeLayer& layer, QDBusConnection connection, QObject* parent)
    : QObject(parent), m_layer(layer), m_connection(std::move(connection)) {
    m_clients = new QDBusServiceWatcher(this);
    m_clients->setConnection(m_connection);
    m_clients->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_clients, &QDBusServiceWatcher::serviceUnregistered, this, &CDdeBusObject::OnClientGone);
    m_layer.SetAdviseSink([this](const DdeAdvise& advise) { SendAdvise(advise); });
}

bool CDdeBusObject::Refused(DdeStatus status, const QString& what) {
    switch (status) {
        case DdeStatus::Ok: return false;
        case DdeStatus::NoService:
            sendErrorReply(QStringLiteral("dde.Error.NoService"), QStringLiteral("no values are served now"));
            return true;
        case DdeStatus::TopicRefused:
            sendErrorReply(QStringLiteral("dde.Error.TopicRefused"), QStringLiteral("no such topic: ") + what);
            return true;
        case DdeStatus::ItemRefused:
            sendErrorReply(QStringLiteral("dde.Error.ItemRefused"), QStringLiteral("no such item: ") + what);
            return true;
        case DdeStatus::NoLoop:
            sendErrorReply(QStringLiteral("dde.Error.NoLoop"),
                           QStringLiteral("no advise loop of this client: ") + what);
            return true;
    }
    return false;
}

QStringList CDdeBusObject::Topics() {
    std::vector<std::string> topics;
    QStringList list;
    if (Refused(m_layer.Topics(Utf8(m_service), topics), m_service)) return list;
    for (const std::string& topic : topics) list << FromUtf8(topic);
    return list;
}

bool CDdeBusObject::Connect(const QString& topic) {
    const DdeStatus status = m_layer.Connect(Utf8(m_service), Utf8(topic));
    if (status == DdeStatus::TopicRefused) return false;
    Refused(status, topic);
    return status == DdeStatus::Ok;
}

QString CDdeBusObject::Request(const QString& topic, const QString& item) {
    const DdeAnswer answer = m_layer.Request(Utf8(m_service), Utf8(topic), Utf8(item));
    const QString what = answer.status == DdeStatus::ItemRefused ? item : topic;
    if (Refused(answer.status, what)) return {};
    return FromUtf8(answer.text);
}

void CDdeBusObject::StartAdvise(const QString& topic, const QString& item) {
    const QString client = message().service();
    // Watched before the loop starts, so a client that goes away meanwhile is seen.
    if (!m_clients->watchedServices().contains(client)) m_clients->addWatchedService(client);
    const DdeStatus status = m_layer.StartAdvise(Utf8(client), Utf8(m_service), Utf8(topic), Utf8(item));
    // A client that left before its call was answered is never seen leaving.
    QDBusConnectionInterface* bus = m_connection.interface();
    if (bus != nullptr && !bus->isServiceRegistered(client).value()) OnClientGone(client);
    if (m_layer.AdviseLoopCount(Utf8(client)) == 0) m_clients->removeWatchedService(client);
    Refused(status, status == DdeStatus::ItemRefused ? item : topic);
}

void CDdeBusObject::StopAdvise(const QString& topic, const QString& item) {
    const QString client = message().service();
    const DdeStatus status = m_layer.StopAdvise(Utf8(client), Utf8(m_service), Utf8(topic), Utf8(item));
    if (m_layer.AdviseLoopCount(Utf8(client)) == 0) m_clients->removeWatchedService(client);
    Refused(status, topic + QLatin1Char(' ') + item);
}

void CDdeBusObject::OnClientGone(const QString& client) {
    m_layer.DisconnectClient(Utf8(client));
    m_clients->removeWatchedService(client);
}

void CDdeBusObject::SendAdvise(const DdeAdvise& advise) {
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(FromUtf8(advise.client), QString::fromLatin1(kDdeBusPath),
                                           QString::fromLatin1(kDdeBusInterface), QStringLiteral("Advise"));
    signal << FromUtf8(advise.topic) << FromUtf8(advise.item) << FromUtf8(advise.text);
    m_connection.send(signal);
}

}  // namespace koral
