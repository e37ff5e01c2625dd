// What goes in and out on the wire: every request gets a reply with a valid
// check byte that the program accepts; anything that is not a valid request
// frame gets nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PanelHarness.h"
#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"

namespace koral::sim::test {
namespace {

TEST(EveryReply, HasValidCheckByteCrLfPrefixAndIsAccepted) {
    for (int request = kFirstRequest; request <= kLastRequest; ++request) {
        PanelHarness h;
        const int accepted = h.Ask(request);
        const std::string& line = h.lastReply;
        ASSERT_FALSE(line.empty()) << "request " << request << " got no reply";
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << request;
        EXPECT_EQ(line.find('\r'), line.size() - 2) << request;
        EXPECT_EQ(line.compare(0, ReplyPrefixOf(request).size(), ReplyPrefixOf(request)), 0) << line;
        EXPECT_TRUE(h.decoder.LineChecksumOk(static_cast<int>(line.size()), line.data())) << line;
        // The same sum, counted independently: hex pairs, ':' skipped.
        EXPECT_EQ(SumHexBytes(line.substr(0, line.size() - 2)), 0) << line;
        EXPECT_EQ(accepted, 1) << "request " << request << ": " << line;
        EXPECT_EQ(h.panel.RequestLog(), std::vector<int>{request});
    }
}

TEST(EveryReply, SeparatorsStandWhereAByteStarts) {
    for (int request = kFirstRequest; request <= kLastRequest; ++request) {
        PanelHarness h;
        const std::string line = h.Exchange(request);
        size_t digits = 0;
        for (size_t i = 0; i + 2 < line.size(); ++i) {
            if (line[i] == ':') {
                EXPECT_EQ(digits % 2, 0u) << "request " << request << " position " << i << ": " << line;
            } else {
                ++digits;
            }
        }
    }
}

TEST(RequestFrames, OnlyValidFramesAreAnswered) {
    const std::string good = "030000FD\r\n";
    const struct {
        const char* why;
        std::string bytes;
    } bad[] = {
        {"bad check byte", "030000FE\r\n"},
        {"lower-case hex", "020a00f4\r\n"},
        {"fixed byte not 00", "03000100FC\r\n"},
        {"unknown unit", "070000F9\r\n"},
        {"unknown register", "02FF00FF\r\n"},
        {"parameters missing", "031000ED\r\n"},
        {"parameter of a request that has none", "0300000FEE\r\n"},
        {"odd length", "030000FD0\r\n"},
        {"LF without CR", "030000FD\n"},
        {"CR without LF", "030000FD\r"},
        {"noise before the frame", "X030000FD\r\n"},
        {"overlong line", std::string(100, '0') + "\r\n"},
        {"empty line", "\r\n"},
    };
    for (const auto& b : bad) {
        CVirtualPanel panel;
        panel.Receive(b.bytes);
        EXPECT_EQ(panel.TakeOutput(), "") << b.why;
        EXPECT_TRUE(panel.RequestLog().empty()) << b.why;
        // The panel is not thrown off: a line without its end spoils the
        // frame that completes it, the one after that is answered.
        panel.Receive(good + good);
        EXPECT_EQ(panel.TakeOutput().substr(0, 7), "030000:") << b.why;
        const bool lineLeftOpen = b.bytes.back() != '\n';
        EXPECT_EQ(panel.RequestLog().size(), lineLeftOpen ? 1u : 2u) << b.why;
    }
}

TEST(RequestFrames, BytesMayArriveOneByOneOrSeveralFramesAtOnce) {
    CVirtualPanel panel;
    const std::string frames = "020A00F4\r\n010100FE\r\n030000FD\r\n";
    for (char c : frames) panel.Receive(std::string_view(&c, 1));
    EXPECT_EQ(panel.RequestLog(), (std::vector<int>{REQ_PANEL_IDENT, REQ_ASTER_INFO, REQ_CLOCK_READ}));
    const std::string out = panel.TakeOutput();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
    EXPECT_EQ(panel.FrameLog(), (std::vector<std::string>{"020A00F4", "010100FE", "030000FD"}));
    panel.ClearLogs();
    EXPECT_TRUE(panel.RequestLog().empty());
    EXPECT_TRUE(panel.FrameLog().empty());
}

TEST(RequestFrames, ArbitraryBytesNeverCrashOrAnswer) {
    CVirtualPanel panel;
    std::uint32_t seed = 12345;
    std::string noise;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Mostly hex digits and line ends, so near-frames occur often.
        const char alphabet[] = "0123456789ABCDEF\r\n:a";
        noise.push_back(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
    }
    panel.Receive(noise);
    // Whatever was accepted was a valid frame and got exactly one line.
    const std::string out = panel.TakeOutput();
    EXPECT_EQ(static_cast<size_t>(std::count(out.begin(), out.end(), '\n')), panel.RequestLog().size());
}

}  // namespace
}  // namespace koral::sim::test

namespace koral::sim::test {
namespace {

// The reply fuzzer's seeds come from panelsim-reply-seeds: each is a request
// code byte and a reply line the decoder accepts (declined ones are named so).
// What fuzzing campaigns found is kept apart in found/ and may be anything.
TEST(ReplyFuzzSeeds, AreRepliesTheDecoderAccepts) {
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KORAL_REPLY_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 3u) << entry.path();
        CKoralDecoder decoder;
        const int request = static_cast<unsigned char>(bytes[0]);
        const int expected = entry.path().filename().string().find("declined") == std::string::npos ? 1 : 0;
        EXPECT_EQ(decoder.DecodeReply(bytes.data() + 1, static_cast<int>(bytes.size() - 1), request), expected)
            << entry.path();
        ++seen;
    }
    EXPECT_GE(seen, 60u);
}

}  // namespace
}  // namespace koral::sim::test
