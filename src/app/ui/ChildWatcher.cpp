/*
 * Keeps each started child with its exit handler and, when the child has an exit descriptor, a
 * socket notifier on it. Children without one are covered by a timer that runs only while such a
 * child exists. Both the notifier and the timer call Check, which reaps each ended child and
 * removes it from the list before running any handler. OpenWithDesktop looks up the desktop opener
 * in the current search path, starts it on a target and reports a result number through this
 * watcher.
 */
#include "app/ui/ChildWatcher.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "app/LinkOpening.h"
#include "app/ProgramLookup.h"

namespace koral {
namespace {

// How often children without an exit descriptor are looked at.
constexpr int kPollPeriodMs = 250;

}  // namespace

CChildWatcher& CChildWatcher::Instance() {
    // The QPointer turns null if the application object deletes the watcher, so a later call
    // builds a new one instead of using a dangling pointer.
    static QPointer<CChildWatcher> instance;
    if (!instance) instance = new CChildWatcher(QCoreApplication::instance());
    return *instance;
}

CChildWatcher::CChildWatcher(QObject* parent) : QObject(parent) {
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollPeriodMs);
    connect(m_poll, &QTimer::timeout, this, &CChildWatcher::Check);
}

std::vector<pid_t> CChildWatcher::PendingPids() const {
    std::vector<pid_t> pids;
    for (const Watched& watched : m_children) pids.push_back(watched.child->Pid());
    return pids;
}

void CChildWatcher::Watch(std::unique_ptr<CChildProcess> child, ExitHandler onExit) {
    // A null or unstarted child is dropped, and its handler never runs.
    if (!child || !child->Started()) return;
    Watched watched{std::move(child), std::move(onExit), nullptr};
    if (watched.child->ExitDescriptor() >= 0) {
        watched.notifier = new QSocketNotifier(watched.child->ExitDescriptor(), QSocketNotifier::Read, this);
        connect(watched.notifier, &QSocketNotifier::activated, this, &CChildWatcher::Check);
    }
    m_children.push_back(std::move(watched));
    // One that has ended already wakes its notifier at once: the handler
    // never runs inside the caller.
    UpdatePolling();
}

void CChildWatcher::Check() {
    // The handlers may show message boxes (nested loops that come back here):
    // the ended children leave the list before any handler runs.
    std::vector<std::pair<ChildExit, ExitHandler>> ended;
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (const std::optional<ChildExit> exit = it->child->TryReap()) {
            if (it->notifier != nullptr) {
                it->notifier->setEnabled(false);
                // deleteLater rather than delete, since Check may be running from this very
                // notifier's activated signal.
                it->notifier->deleteLater();
            }
            ended.emplace_back(*exit, std::move(it->onExit));
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
    UpdatePolling();
    for (auto& [exit, handler] : ended) {
        // An empty handler is skipped.
        if (handler) handler(exit);
    }
}

void CChildWatcher::UpdatePolling() {
    bool needsPolling = false;
    // Polling is needed as long as at least one watched child has no notifier.
    for (const Watched& watched : m_children) needsPolling = needsPolling || watched.notifier == nullptr;
    if (needsPolling && !m_poll->isActive()) m_poll->start();
    if (!needsPolling) m_poll->stop();
}

void OpenWithDesktop(const std::string& target, std::function<void(int result)> done) {
    const std::optional<std::string> opener = FindProgram(kDesktopOpener, {}, CurrentPathVariable());
    if (!opener) {
        // Without an opener, done runs at once inside the caller, unlike the path that waits for
        // the child.
        done(OpenResultWithoutOpener());
        return;
    }
    auto child = std::make_unique<CChildProcess>();
    if (const int error = child->Start(*opener, OpenerArguments(kDesktopOpener, target)); error != 0) {
        done(OpenResultOfStartError(error));
        return;
    }
    CChildWatcher::Instance().Watch(std::move(child),
                                    [done = std::move(done)](const ChildExit& exit) { done(OpenResultOfExit(exit)); });
}

}  // namespace koral
