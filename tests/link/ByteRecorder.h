// A byte sink for port tests: records every byte the reader posts, with the
// time it arrived, and lets a test wait for a condition on them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/CommPort.h"
#include "link/PortByteSink.h"
#include "protocol/KoralDecoder.h"
#include "protocol/KoralFrameBuilder.h"

namespace koral::test {

class CByteRecorder final : public IPortByteSink {
public:
    using Clock = std::chrono::steady_clock;

    void PostByte(std::uint8_t b) override { PostBytes(&b, 1); }

    void PostBytes(const std::uint8_t* bytes, std::size_t count) override {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const auto now = Clock::now();
            for (std::size_t i = 0; i < count; ++i) {
                m_bytes.push_back(static_cast<char>(bytes[i]));
                m_times.push_back(now);
            }
            m_bursts.push_back(count);
        }
        m_changed.notify_all();
    }

    // How many bytes each delivery carried, in order.
    std::vector<std::size_t> Bursts() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bursts;
    }

    // Waits until at least `count` bytes have arrived; false after `limit`.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return m_bytes.size() >= count; });
    }

    // Waits until the bytes received end with `suffix` at or after `from`.
    bool WaitForSuffix(const std::string& suffix, std::size_t from = 0,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] {
            return m_bytes.size() >= from + suffix.size() && m_bytes.find(suffix, from) != std::string::npos;
        });
    }

    std::string Bytes() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bytes;
    }

    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bytes.size();
    }

    Clock::time_point TimeOfByte(std::size_t index) const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_times.at(index);
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_bytes;
    std::vector<Clock::time_point> m_times;
    std::vector<std::size_t> m_bursts;
};

// Waits until `condition` holds, looking again every millisecond; false
// after `limit`. For conditions no one signals (counters of another thread).
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Sends one request through `port`, waits for the reply line the recorder
// receives and checks that the decoder accepts it.
inline void ExchangeThroughPort(CCommPort& port, CByteRecorder& sink, CKoralDecoder& decoder, int request) {
    const std::size_t from = sink.Count();
    port.Write(BuildRequestFrame(request, {}, {}));
    ASSERT_TRUE(sink.WaitForSuffix("\r\n", from)) << "request " << request;
    const std::string line = sink.Bytes().substr(from);
    EXPECT_EQ(decoder.DecodeReply(line.data(), static_cast<int>(line.size()), request), 1) << line;
}

}  // namespace koral::test
