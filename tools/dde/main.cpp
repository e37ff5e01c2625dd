// koral-dde: reads the live values the koral program serves to other
// programs on the session bus.
//
//   koral-dde topics                  the topics served now, one a line
//   koral-dde get TOPIC ITEM          the item's text
//   koral-dde watch TOPIC ITEM...     one line "TOPIC ITEM TEXT" per advise,
//                                     until interrupted
//
// Exit status: 0 done, 1 the program refused or is not there, 2 usage.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>

#include <signal.h>
#include <unistd.h>

#include "DdeClient.h"
#include "app/StandardOptions.h"

namespace {

using koral::tool::CDdeClient;

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    // Nothing to do when the pipe is full: a stop is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

int Usage() {
    std::fputs(
        "usage: koral-dde topics\n"
        "       koral-dde get TOPIC ITEM\n"
        "       koral-dde watch TOPIC ITEM [ITEM...]\n"
        "items: Wynik (value and unit), Pomiar (number), Status; topics: see koral-dde topics\n",
        stderr);
    return kExitUsage;
}

int Fail(const QString& error) {
    std::fprintf(stderr, "koral-dde: %s\n", error.toLocal8Bit().constData());
    return kExitRefused;
}

void PrintLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Interrupt and terminate end the watch through the event loop.
void StopOnSignals(QCoreApplication& application) {
    if (::pipe(g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

int Watch(QCoreApplication& application, CDdeClient& client, const QString& topic, const QStringList& items) {
    QString error;
    int result = 0;
    QObject::connect(&client, &CDdeClient::AdviseReceived, &client,
                     [](const QString& t, const QString& item, const QString& text) {
                         PrintLine(t + QLatin1Char(' ') + item + QLatin1Char(' ') + text);
                     });
    QObject::connect(&client, &CDdeClient::ServerGone, &client, [&result] {
        std::fputs("koral-dde: the koral program has ended\n", stderr);
        result = kExitRefused;
        QCoreApplication::quit();
    });
    if (!client.ListenForAdvises(&error)) return Fail(error);
    for (const QString& item : items) {
        if (!client.StartAdvise(topic, item, &error)) return Fail(error);
    }
    StopOnSignals(application);
    const int loop = QCoreApplication::exec();
    return result != 0 ? result : loop;
}

}  // namespace

int main(int argc, char** argv) {
    if (koral::AnswerStandardOption({argv + 1, argv + argc}, "koral-dde",
                                    "Usage: koral-dde topics\n"
                                    "       koral-dde get TOPIC ITEM\n"
                                    "       koral-dde watch TOPIC ITEM [ITEM...]\n\n"
                                    "Reads the live values the koral program serves on the session bus.\n"
                                    "Items: Wynik (value and unit), Pomiar (number), Status.\n",
                                    std::cout)) {
        return 0;
    }
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return Usage();
    const QString command = args.front();

    CDdeClient client(QDBusConnection::sessionBus());
    QString error;
    if (command == QLatin1String("topics") && args.size() == 1) {
        const QStringList topics = client.Topics(&error);
        if (!error.isEmpty()) return Fail(error);
        for (const QString& topic : topics) PrintLine(topic);
        return 0;
    }
    if (command == QLatin1String("get") && args.size() == 3) {
        const std::optional<QString> text = client.Request(args[1], args[2], &error);
        if (!text) return Fail(error);
        PrintLine(*text);
        return 0;
    }
    if (command == QLatin1String("watch") && args.size() >= 3) {
        return Watch(application, client, args[1], args.mid(2));
    }
    return Usage();
}
