// The outgoing slot and the reader loop shared by both ports, driven through
// a scripted line: each read waits for the outcome the test gives it, so the
// order of sends, reads and deliveries is checked pass by pass, without time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ByteRecorder.h"
#include "link/LinkErrors.h"
#include "link/ThreadedPort.h"

namespace koral {
namespace {

using namespace std::chrono_literals;
using test::CByteRecorder;

// A port whose line is a script. Every line operation is logged: "open",
// "read", "write:<frame>", "pause", "close" (a lost line). Taking the bytes
// that wait after the first of a burst is not logged: it takes the scripted
// bytes already fed, without waiting, and is counted apart.
class CScriptedPort final : public CThreadedPort {
public:
    enum class Outcome { Byte, Silence, Error };

    ~CScriptedPort() override { StopReader(); }

    void Configure(IPortByteSink* window, int portNumber, const std::string& serialNumber) override {
        StopReader();
        m_isOpen.store(0);
        m_pWnd = window;
        m_portNumber = portNumber;
        m_serialNumber = serialNumber;
    }

    bool Open() override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.push_back("open");
        if (m_openFailures > 0) {
            --m_openFailures;
            return false;
        }
        m_isOpen.store(1);
        return true;
    }

    // Test side.
    void FailOpenings(int count) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_openFailures = count;
    }
    void Feed(Outcome outcome, std::uint8_t byte = 0) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_script.push_back({outcome, byte});
        }
        m_changed.notify_all();
    }
    // All at once: the reader finds them waiting together.
    void FeedBytes(const std::string& bytes) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (const char c : bytes) m_script.push_back({Outcome::Byte, static_cast<std::uint8_t>(c)});
        }
        m_changed.notify_all();
    }
    // Reads return silence at once without a script.
    void RunFree() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_free = true;
        }
        m_changed.notify_all();
    }
    void SetWriteResult(int result) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_writeResult = result;
    }
    // Pauses last until released.
    void HoldPauses(bool hold) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_holdPauses = hold;
        }
        m_changed.notify_all();
    }
    // Writes wait until released.
    void HoldWrites(bool hold) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_holdWrites = hold;
        }
        m_changed.notify_all();
    }
    // Waits until the reader sits in its n-th read (counting from 1).
    bool WaitForRead(int n) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, 5s, [&] { return m_readsEntered >= n; });
    }
    bool WaitForLogSize(std::size_t n) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, 5s, [&] { return m_log.size() >= n; });
    }
    std::vector<std::string> Log() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }
    std::vector<std::string> Frames() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    std::vector<int> ReadLimits() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_readLimits;
    }
    int WaitingReads() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_waitingReads;
    }
    std::vector<int> WriteLimits() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_writeLimits;
    }

protected:
    int ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_free) {
            m_log.push_back("read");
        }
        m_readLimits.push_back(timeoutMs);
        ++m_readsEntered;
        m_changed.notify_all();
        // Short waits: a stop request of the port is not signalled here.
        while (m_script.empty() && !m_free && m_stop.load() == 0) {
            m_changed.wait_for(lock, 1ms);
        }
        if (m_script.empty()) {
            count = 0;
            return ERROR_TIMEOUT;
        }
        const Step step = m_script.front();
        m_script.pop_front();
        switch (step.outcome) {
            case Outcome::Byte:
                buffer[0] = step.byte;
                count = 1;
                return 0;
            case Outcome::Silence: count = 0; return ERROR_TIMEOUT;
            case Outcome::Error: count = 0; return 5;  // an I/O error
        }
        return ERROR_TIMEOUT;
    }

    int ReadWaiting(std::uint8_t* buffer, int& count) override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_waitingReads;
        const int wanted = count;
        count = 0;
        while (count < wanted && !m_script.empty() && m_script.front().outcome == Outcome::Byte) {
            buffer[count++] = m_script.front().byte;
            m_script.pop_front();
        }
        return count == wanted ? 0 : ERROR_TIMEOUT;
    }

    // The burst is gathered on the scripted clock.
    void GatherBurst() override { m_clockUs.fetch_add(std::int64_t{kBurstGatherMs} * 1000); }
    std::int64_t ReaderClockUs() const override { return m_clockUs.load(); }

    void CloseLostLine() override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.push_back("close");
    }

    int WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_lock);
        const std::string frame(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
        m_log.push_back("write:" + frame);
        m_frames.push_back(frame);
        m_writeLimits.push_back(timeoutMs);
        m_changed.notify_all();
        while (m_holdWrites && m_stop.load() == 0) {
            m_changed.wait_for(lock, 1ms);
        }
        return m_writeResult;
    }

    void PauseAfterFailure() override {
        std::unique_lock<std::mutex> lock(m_lock);
        m_log.push_back("pause");
        m_changed.notify_all();
        while (m_holdPauses && m_stop.load() == 0) {
            m_changed.wait_for(lock, 1ms);
        }
    }

private:
    struct Step {
        Outcome outcome;
        std::uint8_t byte;
    };

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Step> m_script;
    std::vector<std::string> m_log;
    std::vector<std::string> m_frames;
    std::vector<int> m_readLimits;
    std::vector<int> m_writeLimits;
    int m_readsEntered = 0;
    int m_waitingReads = 0;
    int m_openFailures = 0;
    int m_writeResult = 0;
    bool m_holdWrites = false;
    bool m_holdPauses = false;
    bool m_free = false;
    std::atomic<std::int64_t> m_clockUs{0};
};

using Outcome = CScriptedPort::Outcome;
using Log = std::vector<std::string>;

// --- the outgoing slot -------------------------------------------------------

struct SlotCase {
    int length;
    bool queued;
};

class OutgoingSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(OutgoingSlot, QueuesFramesThatFitAndDropsTheWaitingFrameOtherwise) {
    const SlotCase c = GetParam();
    CScriptedPort port;
    port.Write(std::string(10, 'W'));  // a frame already waiting

    const std::vector<std::uint8_t> frame(static_cast<size_t>(std::max(c.length, 0)) + 1, 'F');
    port.Write(frame.data(), c.length);

    EXPECT_EQ(port.WaitingFrame(), c.queued ? std::string(static_cast<size_t>(c.length), 'F') : std::string());
}

INSTANTIATE_TEST_SUITE_P(Lengths, OutgoingSlot,
                         ::testing::Values(SlotCase{1, true}, SlotCase{18, true}, SlotCase{255, true},
                                           SlotCase{256, true}, SlotCase{0, true}, SlotCase{257, false},
                                           SlotCase{1000, false}, SlotCase{-1, false}));

TEST(OutgoingSlotTest, NullBytesWithALengthDropTheFrame) {
    CScriptedPort port;
    port.Write("W");
    port.Write(nullptr, 5);
    EXPECT_EQ(port.WaitingFrame(), "");
}

TEST(OutgoingSlotTest, A257ByteFrameIsNeverSentAndTheWaitingFrameIsLost) {
    CByteRecorder sink;
    CScriptedPort port;
    port.Configure(&sink, 0, "");
    port.Write(std::string(256, 'A'));
    port.Write(std::string(257, 'B'));
    port.Start();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(2));
    EXPECT_EQ(port.Log(), (Log{"open", "read", "read"}));

    port.Write(std::string(256, 'C'));
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(3));
    EXPECT_EQ(port.Frames(), (Log{std::string(256, 'C')}));
}

// --- the reader loop -----------------------------------------------------------

class ReaderLoop : public ::testing::Test {
protected:
    void StartPort() {
        port.Configure(&sink, 3, "");
        ASSERT_TRUE(port.Start());
    }

    CByteRecorder sink;
    CScriptedPort port;
};

TEST_F(ReaderLoop, AFrameWaitingAtStartGoesOutInTheFirstPass) {
    port.Write("REQ\r\n");
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    EXPECT_EQ(port.Log(), (Log{"open", "write:REQ\r\n", "read"}));
    EXPECT_EQ(port.WriteLimits(), (std::vector<int>{kFrameWriteLimitMs}));
    EXPECT_EQ(port.ReadLimits(), (std::vector<int>{kReadPeriodMs}));
}

TEST_F(ReaderLoop, TwoWritesWhileBytesArriveSendOnlyTheSecondAfterASilentPeriod) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Byte, 'x');
    ASSERT_TRUE(port.WaitForRead(2));
    port.Write("FIRST");
    port.Feed(Outcome::Byte, 'y');
    ASSERT_TRUE(port.WaitForRead(3));
    port.Write("SECOND");
    port.Feed(Outcome::Byte, 'z');
    ASSERT_TRUE(port.WaitForRead(4));
    EXPECT_EQ(port.Frames(), Log{}) << "nothing goes out while bytes keep arriving";

    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(5));
    EXPECT_EQ(port.Log(), (Log{"open", "read", "read", "read", "read", "write:SECOND", "read"}));
    EXPECT_EQ(sink.Bytes(), "xyz");
}

TEST_F(ReaderLoop, AByteArrivingWhileAFrameWaitsDelaysItUntilAWholeSilentPeriod) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Byte, 'a');
    ASSERT_TRUE(port.WaitForRead(2));
    port.Write("F");
    for (int pass = 3; pass <= 6; ++pass) {
        port.Feed(Outcome::Byte, static_cast<std::uint8_t>('a' + pass));
        ASSERT_TRUE(port.WaitForRead(pass));
        EXPECT_EQ(port.WaitingFrame(), "F") << "pass " << pass;
    }
    port.Feed(Outcome::Byte, 'q');  // the last byte of a reply
    ASSERT_TRUE(port.WaitForRead(7));
    EXPECT_TRUE(port.Frames().empty());
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(8));
    EXPECT_EQ(port.Frames(), Log{"F"});
    EXPECT_EQ(port.Log().at(port.Log().size() - 2), "write:F");
}

// The silent period before a frame runs from the last byte received: a burst
// of n bytes ended (n - 1) byte times after its first byte, and no later than
// the gathering (60 ms on the scripted clock).
TEST_F(ReaderLoop, TheSilentPeriodRunsFromTheLastByteNotFromTheEndOfTheGathering) {
    struct Case {
        int bytes;
        int secondReadLimitMs;
    };
    // 100 - 60 + ceil((n - 1) * 1.0417 ms), at most 100.
    const Case cases[] = {{1, 40}, {2, 42}, {5, 45}, {40, 81}, {58, 100}, {100, 100}};
    for (const Case& c : cases) {
        CByteRecorder bytes;
        CScriptedPort line;
        line.Configure(&bytes, 3, "");
        ASSERT_TRUE(line.Start());
        ASSERT_TRUE(line.WaitForRead(1));
        line.FeedBytes(std::string(static_cast<size_t>(c.bytes), 'r'));
        ASSERT_TRUE(line.WaitForRead(2));
        EXPECT_EQ(line.ReadLimits(), (std::vector<int>{kReadPeriodMs, c.secondReadLimitMs})) << c.bytes << " bytes";
        // After silence, the next frame's reads wait a whole period again.
        line.Write("F");
        line.Feed(Outcome::Silence);
        ASSERT_TRUE(line.WaitForRead(3));
        EXPECT_EQ(line.ReadLimits().back(), kReadPeriodMs);
    }
}

TEST(RemainingSilence, NeverBelowOneMillisecondNorAboveAPeriod) {
    EXPECT_EQ(RemainingSilenceMs(0, 150'000, 1), 1) << "a reader that fell behind reads without waiting long";
    EXPECT_EQ(RemainingSilenceMs(0, 10'000, 500), kReadPeriodMs);
    EXPECT_EQ(RemainingSilenceMs(5'000, 15'000, 0), 90);
}

TEST_F(ReaderLoop, EveryByteIsPostedOnceInLineOrder) {
    StartPort();
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    port.FeedBytes(all);
    ASSERT_TRUE(sink.WaitForCount(256));
    EXPECT_EQ(sink.Bytes(), all);
}

TEST_F(ReaderLoop, AFrameWaitsWhileTheLineCannotBeOpenedAndGoesOutOnceItOpens) {
    port.FailOpenings(3);
    port.Write("F");
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    EXPECT_EQ(port.Log(), (Log{"open", "pause", "open", "pause", "open", "pause", "open", "write:F", "read"}));
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(ReaderLoop, AFailedWriteIsNotRetried) {
    port.SetWriteResult(ERROR_TIMEOUT);
    port.Write("F");
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(2));
    EXPECT_EQ(port.Log(), (Log{"open", "write:F", "read", "read"}));
    EXPECT_EQ(port.WaitingFrame(), "");
}

// The device has gone away: the line is closed and opened again after a
// pause, by the same reader, as often as it takes; the frame waiting meanwhile
// goes out once the line is back.
TEST_F(ReaderLoop, AReadErrorClosesTheLineWhichIsOpenedAgainAfterEachPause) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(2));
    port.Write("F");
    port.FailOpenings(2);
    port.Feed(Outcome::Error);
    ASSERT_TRUE(port.WaitForRead(3));
    EXPECT_EQ(port.Log(), (Log{"open", "read", "read", "close", "pause", "open", "pause", "open", "pause", "open",
                               "write:F", "read"}));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.IsReaderRunning());
}

// The frame written just before the device went away is written again once
// the line is back, unless a newer one waits by then.
TEST_F(ReaderLoop, TheLastFrameBeforeALossGoesOutAgainWhenTheLineIsBack) {
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "a newer frame waits" : "nothing newer");
        CByteRecorder recorder;
        CScriptedPort scripted;
        scripted.Configure(&recorder, 3, "");
        scripted.Write("F");
        ASSERT_TRUE(scripted.Start());
        ASSERT_TRUE(scripted.WaitForRead(1));
        scripted.HoldPauses(true);
        scripted.Feed(Outcome::Error);
        ASSERT_TRUE(scripted.WaitForLogSize(5));
        if (newer) scripted.Write("G");
        scripted.HoldPauses(false);
        ASSERT_TRUE(scripted.WaitForRead(2));
        EXPECT_EQ(scripted.Log(),
                  (Log{"open", "write:F", "read", "close", "pause", "open", newer ? "write:G" : "write:F", "read"}));
    }
}

TEST_F(ReaderLoop, ATimeOutIsSilenceAndNeitherClosesNorPauses) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(2));
    EXPECT_EQ(port.Log(), (Log{"open", "read", "read"}));
    EXPECT_TRUE(port.IsOpen());
}

// The bytes that wait behind the first one of a burst come with it, in one
// delivery; the engine's side still sees every byte in line order.
TEST_F(ReaderLoop, TheBytesWaitingBehindTheFirstComeInTheSameDelivery) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.FeedBytes("020A00:0C");
    ASSERT_TRUE(port.WaitForRead(2));
    port.FeedBytes("21\r\n");
    ASSERT_TRUE(port.WaitForRead(3));
    EXPECT_EQ(sink.Bytes(), "020A00:0C21\r\n");
    EXPECT_EQ(sink.Bursts(), (std::vector<std::size_t>{9, 4}));
    EXPECT_EQ(port.Log(), (Log{"open", "read", "read", "read"})) << "one read per burst";
    EXPECT_EQ(port.WaitingReads(), 2);
}

TEST_F(ReaderLoop, AFrameHandedOverDuringASendGoesOutAfterIt) {
    port.HoldWrites(true);
    port.Write("FIRST");
    StartPort();
    ASSERT_TRUE(port.WaitForLogSize(2));
    port.Write("SECOND");
    port.HoldWrites(false);
    ASSERT_TRUE(port.WaitForRead(1));
    port.Feed(Outcome::Silence);
    ASSERT_TRUE(port.WaitForRead(2));
    EXPECT_EQ(port.Frames(), (Log{"FIRST", "SECOND"}));
}

TEST_F(ReaderLoop, StartingAgainReplacesTheReaderAndKeepsTheLineOpen) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    ASSERT_TRUE(port.Start());
    ASSERT_TRUE(port.WaitForRead(2));
    EXPECT_EQ(port.Log(), (Log{"open", "read", "read"}));
}

TEST_F(ReaderLoop, ConfigureStopsTheReader) {
    StartPort();
    ASSERT_TRUE(port.WaitForRead(1));
    port.Configure(&sink, 3, "");
    EXPECT_FALSE(port.IsReaderRunning());
    EXPECT_FALSE(port.IsOpen());
}

// Frames written as fast as possible while the reader sends as fast as it
// can: every frame sent is one that was written, whole, none twice, in the
// order written; the last one written is sent after the writer stops.
std::string NumberedFrame(int i) {
    return std::to_string(i) + ":" + std::string(static_cast<size_t>(i % 200), static_cast<char>('a' + i % 26));
}

TEST_F(ReaderLoop, TheSlotHandOffNeverTearsRepeatsOrReordersAFrame) {
    port.RunFree();
    StartPort();
    constexpr int kWrites = 20000;
    for (int i = 0; i < kWrites; ++i) {
        port.Write(NumberedFrame(i));
    }
    const std::string last = NumberedFrame(kWrites - 1);
    ASSERT_TRUE(test::WaitUntil([&] { return !port.Frames().empty() && port.Frames().back() == last; }));

    int previous = -1;
    for (const std::string& frame : port.Frames()) {
        const int index = std::stoi(frame);
        ASSERT_EQ(frame, NumberedFrame(index)) << "a torn frame";
        ASSERT_GT(index, previous) << "a frame sent twice or out of order";
        previous = index;
    }
    EXPECT_TRUE(port.WaitingFrame().empty());
}

}  // namespace
}  // namespace koral
