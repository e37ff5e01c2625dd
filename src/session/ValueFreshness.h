// When each live value was received, and whether it is still fresh enough to
// be recorded, published or served as measured. A value counts as fresh for
// 5 s after the panel's reply that carried it, or for three polling cycles
// when the cycle is slower than that; an older one is written and published
// exactly like a missing one, and the window shows it as stale.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "display/Quantity.h"

namespace koral {

class CValueFreshness {
public:
    static constexpr std::int64_t kMinWindowMs = 5000;
    static constexpr int kWindowCycles = 3;
    // A cycle that took longer than this was interrupted (a settings
    // exchange, a memory download, a lost link) and is not counted: at the
    // panel's 9600 baud a whole cycle takes about a second.
    static constexpr std::int64_t kLongestCountedCycleMs = 8000;

    // The panel's reply to `request` was accepted at `nowMs`: the values it
    // carries were received then. The identification reply starts a cycle.
    void ReplyAccepted(int request, std::int64_t nowMs);

    // How long a value stays fresh.
    std::int64_t WindowMs() const;
    // When the value of `q` was last received; none before its first reply.
    std::optional<std::int64_t> ReceivedMs(Quantity q) const;
    bool IsFresh(Quantity q, std::int64_t nowMs) const;

private:
    std::array<std::optional<std::int64_t>, kQuantityCount> m_received{};
    std::optional<std::int64_t> m_cycleStartMs;
    std::int64_t m_cycleMs = 0;  // the last whole polling cycle
};

}  // namespace koral
