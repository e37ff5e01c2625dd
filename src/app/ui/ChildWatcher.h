// Watches the programs this program starts until they end and reaps them,
// on the window thread and without blocking it: a child's end wakes the event
// loop through its exit descriptor (or, where the system has none, a timer
// looks now and then).
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ChildProcess.h"

class QSocketNotifier;
class QTimer;

namespace koral {

class CChildWatcher : public QObject {
    Q_OBJECT
public:
    using ExitHandler = std::function<void(const ChildExit&)>;

    // The program's one watcher; it lives as long as the application object.
    static CChildWatcher& Instance();

    // Takes a started child; `onExit` runs on the window thread when it ends.
    void Watch(std::unique_ptr<CChildProcess> child, ExitHandler onExit);
    // Children started and not yet ended.
    std::size_t Pending() const { return m_children.size(); }
    // The process ids of those children (for tests).
    std::vector<pid_t> PendingPids() const;

private:
    explicit CChildWatcher(QObject* parent);
    struct Watched {
        std::unique_ptr<CChildProcess> child;
        ExitHandler onExit;
        QSocketNotifier* notifier = nullptr;
    };
    void Check();
    void UpdatePolling();

    std::vector<Watched> m_children;
    QTimer* m_poll = nullptr;
};

// Starts the desktop's opener on `target`. `done` gets the result number
// (LinkOpening.h): at once when the opener cannot start, else when it ends.
void OpenWithDesktop(const std::string& target, std::function<void(int result)> done);

}  // namespace koral
