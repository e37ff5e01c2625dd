// Each fault of the virtual panel and the pacing of its replies, on a
// virtual clock.
#include <gtest/gtest.h>

#include "PanelHarness.h"
#include "protocol/KoralRequest.h"

namespace koral::sim::test {
namespace {

const std::string kClockFrame = "030000FD\r\n";
const std::string kIdentFrame = "020A00F4\r\n";

int Decode(const std::string& line, int request) {
    CKoralDecoder decoder;
    return decoder.DecodeReply(line.data(), static_cast<int>(line.size()), request);
}

TEST(Faults, SilentForTheNextRequestsThenAnswering) {
    CVirtualPanel panel;
    panel.Faults().silentRequests = 2;
    panel.Receive(kClockFrame + kClockFrame);
    EXPECT_EQ(panel.TakeOutput(), "");
    panel.Receive(kClockFrame);
    EXPECT_EQ(Decode(panel.TakeOutput(), REQ_CLOCK_READ), 1);
    EXPECT_EQ(panel.RequestLog().size(), 3u) << "silence is no deafness: the frames were heard";
}

TEST(Faults, UnpluggedHearsAndSaysNothing) {
    CVirtualPanel panel;
    panel.Faults().unplugged = true;
    panel.Receive(kClockFrame);
    EXPECT_EQ(panel.TakeOutput(), "");
    EXPECT_EQ(panel.NextOutputDueMs(), -1);
    EXPECT_TRUE(panel.RequestLog().empty());
    panel.Faults().unplugged = false;
    panel.Receive(kClockFrame);
    EXPECT_EQ(Decode(panel.TakeOutput(), REQ_CLOCK_READ), 1);
}

TEST(Faults, IgnoredRequestsNeverGetAnAnswer) {
    CVirtualPanel panel;
    panel.Faults().ignoredRequests = {REQ_CLOCK_READ};
    panel.Receive(kClockFrame + kIdentFrame + kClockFrame);
    const std::string out = panel.TakeOutput();
    EXPECT_EQ(out.substr(0, 12), "020A00:0C21:");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(Faults, CorruptCheckByteIsRefusedByTheProgram) {
    CVirtualPanel panel;
    panel.Faults().corruptLrc = 1;
    panel.Receive(kClockFrame);
    const std::string bad = panel.TakeOutput();
    EXPECT_EQ(Decode(bad, REQ_CLOCK_READ), 0) << bad;
    panel.Receive(kClockFrame);
    const std::string good = panel.TakeOutput();
    EXPECT_EQ(Decode(good, REQ_CLOCK_READ), 1) << "the count ran out";
    EXPECT_EQ(bad.substr(0, bad.size() - 4), good.substr(0, good.size() - 4)) << "only the check byte differs";
}

TEST(Faults, StatusBitDeclinesUntilSwitchedOff) {
    PanelHarness h;
    h.panel.Faults().statusBitSet = kAlways;
    for (int request : {REQ_DISPLAY_READ, REQ_MEMORY_INFO, REQ_PANEL_OPTIONS, REQ_ALARM_LEVEL_READ}) {
        EXPECT_EQ(h.Ask(request), 0) << request;
    }
    h.out.m_outDisplayFlags = 0x1234;
    EXPECT_EQ(h.Ask(REQ_DISPLAY_WRITE), 0);
    EXPECT_NE(h.panel.State().settings.displayFlags, 0x1234) << "a declined write stores nothing";
    EXPECT_EQ(h.Ask(REQ_CLOCK_READ), 1) << "replies without a status bit are unchanged";
    h.panel.Faults().statusBitSet = 0;
    EXPECT_EQ(h.Ask(REQ_DISPLAY_WRITE), 1);
    EXPECT_EQ(h.panel.State().settings.displayFlags, 0x1234);
}

TEST(Faults, NoiseComesBeforeEveryReply) {
    CVirtualPanel panel;
    const std::string noise = "\x7F?junk";
    panel.Faults().noiseBetweenReplies = noise;
    panel.Receive(kClockFrame + kClockFrame);
    const std::string out = panel.TakeOutput();
    ASSERT_EQ(out.rfind(noise + "030000:", 0), 0u) << out;
    const size_t second = out.find("\r\n") + 2;
    EXPECT_EQ(out.compare(second, noise.size() + 7, noise + "030000:"), 0) << out;
}

TEST(Faults, LineWithoutCrLf) {
    CVirtualPanel panel;
    panel.Faults().omitCrLf = 1;
    panel.Receive(kClockFrame + kClockFrame);
    const std::string out = panel.TakeOutput();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_EQ(out.find("\r\n"), out.size() - 2);
    EXPECT_EQ(out.find("030000:", 1), out.size() - 22) << "the first reply is unterminated";
}

TEST(Faults, SplitRepliesComeInPiecesOverTime) {
    CVirtualPanel panel;
    panel.Faults().splitReplies = 4;
    panel.Faults().splitGapMs = 3;
    panel.Receive(kClockFrame, 100);
    std::string collected;
    std::vector<size_t> pieces;
    for (std::int64_t t = 100; panel.NextOutputDueMs() >= 0; t = panel.NextOutputDueMs()) {
        const std::string piece = panel.TakeOutput(t);
        pieces.push_back(piece.size());
        collected += piece;
    }
    EXPECT_EQ(Decode(collected, REQ_CLOCK_READ), 1);
    ASSERT_GE(pieces.size(), 5u);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], 4u);
}

TEST(Pacing, AnswerDelayPostponesTheWholeReply) {
    CVirtualPanel panel;
    panel.Faults().answerDelayMs = 500;
    panel.Receive(kClockFrame, 1000);
    EXPECT_EQ(panel.NextOutputDueMs(), 1500);
    EXPECT_EQ(panel.TakeOutput(1499), "");
    EXPECT_EQ(Decode(panel.TakeOutput(1500), REQ_CLOCK_READ), 1);
}

TEST(Pacing, Baud9600SendsAByteEvery10Over9600Seconds) {
    CVirtualPanel panel;
    panel.SetPacing(Pacing::Baud9600);
    panel.Receive(kClockFrame, 0);
    // Byte i is due at i x 1.0417 ms: by 10 ms bytes 0..9 are due.
    EXPECT_EQ(panel.TakeOutput(0).size(), 1u);
    EXPECT_EQ(panel.TakeOutput(10).size(), 9u);
    std::string rest = panel.TakeOutput(22);  // the clock reply is 22 bytes: the last due at 21.9 ms
    EXPECT_EQ(rest.size(), 12u);
    EXPECT_EQ(panel.NextOutputDueMs(), -1);

    // A second request while the first reply is still going out waits for the line.
    panel.Receive(kClockFrame + kClockFrame, 100);
    EXPECT_EQ(panel.TakeOutput(122).size(), 22u);
    EXPECT_EQ(panel.NextOutputDueMs(), 123);  // 100 + 22 x 1.0417 = 122.9
    EXPECT_EQ(panel.TakeOutput(145).size(), 22u);
}

TEST(Pacing, InstantRepliesAreDueAtOnce) {
    CVirtualPanel panel;
    panel.Receive(kClockFrame, 42);
    EXPECT_EQ(panel.NextOutputDueMs(), 42);
    EXPECT_EQ(panel.TakeOutput(41), "");
    EXPECT_EQ(panel.TakeOutput(42).size(), 22u);
}

TEST(Faults, CountsRunDownAndAlwaysStaysOn) {
    CVirtualPanel panel;
    panel.Faults().corruptLrc = kAlways;
    for (int i = 0; i < 5; ++i) {
        panel.Receive(kClockFrame);
        EXPECT_EQ(Decode(panel.TakeOutput(), REQ_CLOCK_READ), 0);
    }
    EXPECT_EQ(panel.Faults().corruptLrc, kAlways);
}

}  // namespace
}  // namespace koral::sim::test
