#include "link/ReceiveQueue.h"

#include <algorithm>

namespace koral {

bool CReceiveQueue::Add(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    const bool wasEmpty = m_bytes.empty();
    const std::size_t room = kMaxQueuedBytes - std::min(kMaxQueuedBytes, m_bytes.size());
    m_bytes.insert(m_bytes.end(), bytes, bytes + std::min(count, room));
    return wasEmpty && !m_bytes.empty();
}

std::optional<std::uint8_t> CReceiveQueue::Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bytes.empty()) return std::nullopt;
    const std::uint8_t b = m_bytes.front();
    m_bytes.pop_front();
    return b;
}

}  // namespace koral
