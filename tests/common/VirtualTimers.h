// Numbered timers on a virtual clock: Advance() fires every timer that falls
// due, in time order, so a 24-second time-out runs in microseconds.
#pragma once

#include <cstdint>
#include <map>

#include "display/TimerService.h"

namespace koral {

class CVirtualTimers : public ITimerService {
public:
    void Start(int id, int periodMs, bool singleShot = false) override;
    void Stop(int id) override;
    bool IsRunning(int id) const override;

    // Moves the clock forward by `ms`, firing what falls due on the way.
    void Advance(std::int64_t ms);
    std::int64_t Now() const { return m_now; }
    std::int64_t NowMs() const override { return m_now; }
    // When the earliest running timer falls due; -1 when none runs.
    std::int64_t NextDueMs() const;

private:
    struct Timer {
        std::int64_t due;
        int period;
        bool singleShot;
    };
    std::map<int, Timer> m_timers;
    std::int64_t m_now = 0;
};

}  // namespace koral
