// Received bytes on their way from a port's reader thread to the thread that
// owns the request engine. The reader adds whole bursts; the owner is woken
// once per burst (Add says when) and takes the bytes one at a time, in
// arrival order, so a modal loop inside the engine's handling can let a
// later wake-up take the next bytes without reordering them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace koral {

class CReceiveQueue {
public:
    // Bytes beyond this, waiting for an owner that does not run, are
    // dropped: a line cut short is refused like any broken line.
    static constexpr std::size_t kMaxQueuedBytes = 1 << 20;

    // Adds what fits. True when the queue was empty before: the owner must
    // then be woken; otherwise a wake-up is already on its way.
    bool Add(const std::uint8_t* bytes, std::size_t count);
    // The oldest byte, or nothing when the queue is empty.
    std::optional<std::uint8_t> Take();

private:
    std::mutex m_lock;
    std::deque<std::uint8_t> m_bytes;
};

}  // namespace koral
