#include "display/ui/WindowTimers.h"

namespace koral {

void CWindowTimers::Start(int id, int periodMs, bool singleShot) {
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer.get(), &QTimer::timeout, this, [this, id] { Expired(id); });
    }
    timer->setSingleShot(singleShot);
    timer->start(periodMs);
}

void CWindowTimers::Stop(int id) {
    const auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

bool CWindowTimers::IsRunning(int id) const {
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

}  // namespace koral
