// The client side of the data interface on the session bus: the calls of
// koral-dde, and the advises that arrive for its loops.
#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace koral::tool {

inline constexpr const char* kBusName = "dde.KORAL";
inline constexpr const char* kBusPath = "/dde";
inline constexpr const char* kBusInterface = "dde.Server";

class CDdeClient : public QObject {
    Q_OBJECT
public:
    explicit CDdeClient(QDBusConnection connection);

    // The result of a call, or the error text for the user.
    QStringList Topics(QString* error);
    std::optional<QString> Request(const QString& topic, const QString& item, QString* error);
    bool StartAdvise(const QString& topic, const QString& item, QString* error);
    // Advises arrive as AdviseReceived; ServerGone when the program that
    // served the loops has ended.
    bool ListenForAdvises(QString* error);
    // One round trip to the bus daemon. Qt's bus thread handles replies in
    // order, so when this returns it has finished with every earlier reply.
    void Settle();

Q_SIGNALS:
    void AdviseReceived(const QString& topic, const QString& item, const QString& text);
    void ServerGone();

private Q_SLOTS:
    void OnAdvise(const QString& topic, const QString& item, const QString& text);

private:
    QString Explain(const QDBusError& error) const;

    QDBusConnection m_connection;
};

}  // namespace koral::tool
