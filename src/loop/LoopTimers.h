// Several owners of numbered timers on one timer service (the poll loop): each
// panel session of koral-cli uses the same ids (the response timer, the
// settle period, ...), so each gets a view of the loop's timers whose ids are
// its own. A view's id `id` is the loop's `block * kTimerBlockSpan + id`; the
// loop's expiries go back to the view that owns the block.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "display/TimerService.h"

namespace koral {

// The ids a view takes: 0 .. kTimerBlockSpan - 1.
inline constexpr int kTimerBlockSpan = 100000;

class CLoopTimers;

class CTimerView : public ITimerService {
public:
    ~CTimerView() override;
    CTimerView(const CTimerView&) = delete;
    CTimerView& operator=(const CTimerView&) = delete;

    // An id outside 0 .. kTimerBlockSpan - 1 is ignored (never started, never running).
    void Start(int id, int periodMs, bool singleShot = false) override;
    void Stop(int id) override;
    bool IsRunning(int id) const override;
    // The loop's clock: the times a session measures are its timers' times.
    std::int64_t NowMs() const override;

private:
    friend class CLoopTimers;
    CTimerView(CLoopTimers& owner, int block) : m_owner(owner), m_block(block) {}
    void Deliver(int id);

    CLoopTimers& m_owner;
    int m_block;
    std::set<int> m_started;  // stopped again when the view goes
};

class CLoopTimers {
public:
    // Takes the expiries of `loop` (its expiry handler is set here).
    explicit CLoopTimers(ITimerService& loop);
    ~CLoopTimers();
    CLoopTimers(const CLoopTimers&) = delete;
    CLoopTimers& operator=(const CLoopTimers&) = delete;

    // A view with a block of ids of its own; it stops its timers when it goes.
    std::unique_ptr<CTimerView> MakeView();

private:
    friend class CTimerView;
    void Dispatch(int loopId);

    ITimerService& m_loop;
    std::map<int, CTimerView*> m_views;
    int m_nextBlock = 1;
};

}  // namespace koral
