// Numbered window timers as the windows use them, without a window system:
// the program runs them on Qt timers, tests on a virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace koral {

class ITimerService {
public:
    using ExpiryHandler = std::function<void(int id)>;

    virtual ~ITimerService() = default;
    // (Re)starts timer `id`; a repeating timer fires every `periodMs` until stopped.
    virtual void Start(int id, int periodMs, bool singleShot = false) = 0;
    virtual void Stop(int id) = 0;
    virtual bool IsRunning(int id) const = 0;
    // Where expiries go; set once by the owner.
    void SetExpiryHandler(ExpiryHandler handler) { m_onExpiry = std::move(handler); }

protected:
    void Expired(int id) {
        if (m_onExpiry) m_onExpiry(id);
    }

private:
    ExpiryHandler m_onExpiry;
};

// Timers on a virtual clock: Advance() fires every timer that falls due, in
// time order, so a 24-second time-out runs in microseconds.
class CVirtualTimers : public ITimerService {
public:
    void Start(int id, int periodMs, bool singleShot = false) override;
    void Stop(int id) override;
    bool IsRunning(int id) const override;

    // Moves the clock forward by `ms`, firing what falls due on the way.
    void Advance(std::int64_t ms);
    std::int64_t Now() const { return m_now; }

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
