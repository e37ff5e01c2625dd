// The hand-over of received bytes between the reader thread and the owner of
// the engine: one wake-up per burst, every byte in arrival order, a bound.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "link/ReceiveQueue.h"

namespace koral {
namespace {

std::vector<std::uint8_t> Drain(CReceiveQueue& queue) {
    std::vector<std::uint8_t> taken;
    while (const auto b = queue.Take()) taken.push_back(*b);
    return taken;
}

TEST(ReceiveQueue, OneWakeUpPerBurstAndTheBytesInOrder) {
    CReceiveQueue queue;
    const std::uint8_t first[] = {1, 2, 3};
    const std::uint8_t second[] = {4, 5};
    EXPECT_TRUE(queue.Add(first, 3)) << "the owner must be woken";
    EXPECT_FALSE(queue.Add(second, 2)) << "a wake-up is already on its way";
    EXPECT_FALSE(queue.Add(second, 0)) << "nothing added, nobody woken";
    EXPECT_EQ(Drain(queue), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(queue.Add(second, 1)) << "empty again: the next burst wakes the owner";
}

TEST(ReceiveQueue, BytesBeyondTheBoundAreDropped) {
    CReceiveQueue queue;
    std::vector<std::uint8_t> burst(CReceiveQueue::kMaxQueuedBytes + 10, 0x41);
    queue.Add(burst.data(), burst.size());
    EXPECT_EQ(Drain(queue).size(), CReceiveQueue::kMaxQueuedBytes);
}

TEST(ReceiveQueue, AReaderThreadAndTheOwnerKeepTheOrder) {
    CReceiveQueue queue;
    constexpr int kBursts = 2000;
    std::thread reader([&] {
        for (int i = 0; i < kBursts; ++i) {
            const std::uint8_t burst[] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1)};
            queue.Add(burst, 2);
        }
    });
    std::vector<std::uint8_t> taken;
    while (taken.size() < 2 * kBursts) {
        if (const auto b = queue.Take()) taken.push_back(*b);
    }
    reader.join();
    for (int i = 0; i < kBursts; ++i) {
        ASSERT_EQ(taken[static_cast<std::size_t>(2 * i)], static_cast<std::uint8_t>(i));
        ASSERT_EQ(taken[static_cast<std::size_t>(2 * i + 1)], static_cast<std::uint8_t>(i + 1));
    }
}

}  // namespace
}  // namespace koral
