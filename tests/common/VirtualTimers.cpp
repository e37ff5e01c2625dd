#include "common/VirtualTimers.h"

#include <algorithm>

namespace koral {

void CVirtualTimers::Start(int id, int periodMs, bool singleShot) {
    m_timers[id] = Timer{m_now + std::max(periodMs, 1), std::max(periodMs, 1), singleShot};
}

void CVirtualTimers::Stop(int id) { m_timers.erase(id); }

bool CVirtualTimers::IsRunning(int id) const { return m_timers.count(id) != 0; }

std::int64_t CVirtualTimers::NextDueMs() const {
    std::int64_t due = -1;
    for (const auto& [id, timer] : m_timers) {
        if (due < 0 || timer.due < due) due = timer.due;
    }
    return due;
}

void CVirtualTimers::Advance(std::int64_t ms) {
    const std::int64_t end = m_now + ms;
    for (;;) {
        // The earliest timer due by the end; handlers may start or stop timers.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == m_timers.end()) break;
        const int id = next->first;
        m_now = next->second.due;
        if (next->second.singleShot) {
            m_timers.erase(next);
        } else {
            next->second.due += next->second.period;
        }
        Expired(id);
    }
    m_now = end;
}

}  // namespace koral
