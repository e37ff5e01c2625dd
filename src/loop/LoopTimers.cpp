#include "loop/LoopTimers.h"

#include <climits>

namespace koral {
namespace {

bool InBlock(int id) { return id >= 0 && id < kTimerBlockSpan; }

}  // namespace

CTimerView::~CTimerView() {
    for (const int id : m_started) m_owner.m_loop.Stop(m_block * kTimerBlockSpan + id);
    m_owner.m_views.erase(m_block);
}

void CTimerView::Start(int id, int periodMs, bool singleShot) {
    if (!InBlock(id)) return;
    m_started.insert(id);
    m_owner.m_loop.Start(m_block * kTimerBlockSpan + id, periodMs, singleShot);
}

void CTimerView::Stop(int id) {
    if (!InBlock(id)) return;
    m_started.erase(id);
    m_owner.m_loop.Stop(m_block * kTimerBlockSpan + id);
}

bool CTimerView::IsRunning(int id) const {
    return InBlock(id) && m_owner.m_loop.IsRunning(m_block * kTimerBlockSpan + id);
}

std::int64_t CTimerView::NowMs() const { return m_owner.m_loop.NowMs(); }

void CTimerView::Deliver(int id) {
    // A single-shot timer is over once it fired.
    if (!m_owner.m_loop.IsRunning(m_block * kTimerBlockSpan + id)) m_started.erase(id);
    Expired(id);
}

CLoopTimers::CLoopTimers(ITimerService& loop) : m_loop(loop) {
    m_loop.SetExpiryHandler([this](int id) { Dispatch(id); });
}

CLoopTimers::~CLoopTimers() { m_loop.SetExpiryHandler(nullptr); }

std::unique_ptr<CTimerView> CLoopTimers::MakeView() {
    // Blocks are never given twice, so a late expiry of a view that has gone
    // finds no owner instead of a stranger.
    if (m_nextBlock >= INT_MAX / kTimerBlockSpan) return nullptr;
    const int block = m_nextBlock++;
    std::unique_ptr<CTimerView> view(new CTimerView(*this, block));
    m_views[block] = view.get();
    return view;
}

void CLoopTimers::Dispatch(int loopId) {
    const auto it = m_views.find(loopId / kTimerBlockSpan);
    if (it != m_views.end()) it->second->Deliver(loopId % kTimerBlockSpan);
}

}  // namespace koral
