// Numbered window timers as the windows use them, without a window system:
// the program runs them on Qt timers, tests on a virtual clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace koral {

class ITimerService {
public:
    using ExpiryHandler = std::function<void(int id)>;

    virtual ~ITimerService() = default;
    // (Re)starts timer `id`; a repeating timer fires every `periodMs` until stopped.
    virtual void Start(int id, int periodMs, bool singleShot = false) = 0;
    virtual void Stop(int id) = 0;
    virtual bool IsRunning(int id) const = 0;
    // The clock the timers run on, in milliseconds from any fixed point: it
    // never steps back. Tests run a virtual one.
    virtual std::int64_t NowMs() const {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // Where expiries go; set once by the owner.
    void SetExpiryHandler(ExpiryHandler handler) { m_onExpiry = std::move(handler); }

protected:
    void Expired(int id) {
        if (m_onExpiry) m_onExpiry(id);
    }

private:
    ExpiryHandler m_onExpiry;
};

}  // namespace koral
