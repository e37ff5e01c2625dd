// The wire trace: the line of every event, the masking of secrets, nothing
// written while it is off, and what the request engine traces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/RecordingHost.h"
#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "sequencer/RequestEngine.h"
#include "sequencer/SequencerIds.h"
#include "trace/WireTrace.h"

namespace koral {
namespace {

// 08:36:16.235 on the first day of the epoch, in UTC.
constexpr std::int64_t kStampMs = ((8 * 60 + 36) * 60 + 16) * 1000LL + 235;

class UtcZone : public testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone != nullptr) m_savedZone = zone;
        m_hadZone = zone != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        if (m_hadZone) {
            ::setenv("TZ", m_savedZone.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string m_savedZone;
    bool m_hadZone = false;
};

// A trace collecting its lines at a fixed time, put in force for the test.
class TraceCapture {
public:
    TraceCapture() : m_trace([this](std::string_view line) { lines.emplace_back(line); }, [] { return kStampMs; }) {
        m_previous = SetActiveTrace(&m_trace);
    }
    ~TraceCapture() { SetActiveTrace(m_previous); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines;

private:
    CWireTrace m_trace;
    CWireTrace* m_previous = nullptr;
};

using WireTraceLine = UtcZone;

TEST_F(WireTraceLine, EveryEventHasItsLineWithAMillisecondStamp) {
    struct Case {
        TraceEvent event;
        const char* detail;
        const char* line;
    };
    const Case cases[] = {
        {TraceEvent::PortOpened, "COM3", "08:36:16.235 port opened: COM3"},
        {TraceEvent::PortClosed, "USB FT123", "08:36:16.235 port closed: USB FT123"},
        {TraceEvent::PortFailed, "COM3 open: No such file or directory (2)",
         "08:36:16.235 port failed: COM3 open: No such file or directory (2)"},
        {TraceEvent::FrameSent, "request 1: 020A00F4<CR><LF>", "08:36:16.235 frame sent: request 1: 020A00F4<CR><LF>"},
        {TraceEvent::FrameWritten, "COM3 10 bytes", "08:36:16.235 frame written: COM3 10 bytes"},
        {TraceEvent::LineReceived, "030000:00:32B266FFB4<CR><LF>",
         "08:36:16.235 line received: 030000:00:32B266FFB4<CR><LF>"},
        {TraceEvent::LineAccepted, "request 8", "08:36:16.235 line accepted: request 8"},
        {TraceEvent::LineRefused, "request 1: check byte", "08:36:16.235 line refused: request 1: check byte"},
        {TraceEvent::ResponseTimeout, "request 1, silent period 2",
         "08:36:16.235 response time-out: request 1, silent period 2"},
        {TraceEvent::LinkLost, "", "08:36:16.235 link lost"},
        {TraceEvent::RefusalPause, "50 ms, then request 1", "08:36:16.235 refusal pause: 50 ms, then request 1"},
        {TraceEvent::TimerStarted, "1030, 6000 ms", "08:36:16.235 timer started: 1030, 6000 ms"},
        {TraceEvent::TimerStopped, "1080", "08:36:16.235 timer stopped: 1080"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CWireTrace::FormatLine(kStampMs, c.event, c.detail), c.line);
    }
    EXPECT_EQ(CWireTrace::FormatLine(kStampMs + 1000 - 235 + 7, TraceEvent::LinkLost, ""), "08:36:17.007 link lost");
}

TEST(WireTraceText, BytesOutsidePrintableAsciiAreShownByName) {
    EXPECT_EQ(PrintableBytes("020A00F4\r\n"), "020A00F4<CR><LF>");
    EXPECT_EQ(PrintableBytes(std::string("A\0B\x1b\x7f\xff", 6)), "A<00>B<1B><7F><FF>");
    EXPECT_EQ(PrintableBytes(""), "");
}

TEST(WireTraceText, MaskingKeepsTheAddressTheLengthAndTheLineEnd) {
    EXPECT_EQ(MaskedBytes("2C0000123456AB\r\n", 6), "2C0000********\r\n");
    EXPECT_EQ(MaskedBytes("2C0000:1234AB", 7), "2C0000:******");
    EXPECT_EQ(MaskedBytes("2C00", 6), "2C00") << "shorter than the kept part";
    EXPECT_EQ(MaskedBytes("\r\n", 6), "\r\n");
}

TEST(WireTraceSwitch, NothingIsWrittenWhileNoTraceIsInForce) {
    int written = 0;
    CWireTrace trace([&written](std::string_view) { ++written; });
    ASSERT_FALSE(TraceOn());
    Trace(TraceEvent::LinkLost, "x");
    EXPECT_EQ(written, 0);

    CWireTrace* previous = SetActiveTrace(&trace);
    EXPECT_TRUE(TraceOn());
    Trace(TraceEvent::LinkLost, "x");
    EXPECT_EQ(written, 1);

    SetActiveTrace(previous);
    EXPECT_FALSE(TraceOn());
    Trace(TraceEvent::LinkLost, "x");
    EXPECT_EQ(written, 1);
}

// ---- what the request engine traces ----

class EngineTrace : public UtcZone {
protected:
    void Feed(std::string_view bytes) {
        for (const char c : bytes) engine.OnByte(static_cast<std::uint8_t>(c));
    }
    // The lines from `from` on, without their stamps.
    std::vector<std::string> Events(std::size_t from = 0) const {
        std::vector<std::string> events;
        for (std::size_t i = from; i < capture.lines.size(); ++i) events.push_back(capture.lines[i].substr(13));
        return events;
    }

    TraceCapture capture;
    CKoralDecoder panel;
    test::RecordingHost host;
    CRequestEngine engine{panel, host};
};

TEST_F(EngineTrace, RequestsRepliesAndTheirFateAreTraced) {
    engine.Start();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"timer started: 1030, 6000 ms", "frame sent: request 1: 020A00F4<CR><LF>"}));

    // A line whose check byte is wrong, then a sound frame of another request.
    const std::size_t mark = capture.lines.size();
    Feed("020A00:0C21:0102FF\r\n");
    engine.OnTimer(kRefusalPauseTimerId);
    const std::string foreign = BuildRequestFrame(REQ_CLOCK_READ, {}, {});
    Feed(foreign);
    EXPECT_EQ(Events(mark), (std::vector<std::string>{
                                "line received: 020A00:0C21:0102FF<CR><LF>",
                                "line refused: request 1: check byte",
                                "refusal pause: 50 ms, then request 1",
                                "timer started: 1080, 50 ms",
                                "timer stopped: 1080",
                                "timer started: 1030, 6000 ms",
                                "frame sent: request 1: 020A00F4<CR><LF>",
                                "line received: " + PrintableBytes(foreign),
                                "line refused: request 1: prefix",
                                "refusal pause: 50 ms, then request 1",
                                "timer started: 1080, 50 ms",
                            }));
}

TEST_F(EngineTrace, SilenceIsTracedUntilTheLinkIsLost) {
    host.portExists = false;
    engine.Start();
    const std::size_t mark = capture.lines.size();
    for (int i = 0; i < kLinkLostAfterExpiries; ++i) engine.OnTimer(kResponseTimerId);
    const std::vector<std::string> events = Events(mark);
    std::vector<std::string> wanted;
    for (int i = 1; i <= kLinkLostAfterExpiries; ++i) {
        wanted.push_back("response time-out: request 1, silent period " + std::to_string(i));
        if (i == kLinkLostAfterExpiries) wanted.push_back("link lost: 4 silent periods in a row");
        wanted.push_back("timer started: 1030, 6000 ms");
        wanted.push_back("frame sent: request 1: no port");
    }
    EXPECT_EQ(events, wanted);
}

// The PIN and the PAP password leave the program in frames the trace shows
// only as their address and length.
TEST_F(EngineTrace, PinAndPapFramesAreMasked) {
    panel.m_firmwareVersion = 218;
    engine.Start();
    struct Case {
        SettingsExchange exchange;
        int request;
    };
    engine.Outgoing().m_outPin = 4711;
    engine.Outgoing().m_outModemText[2] = "TopSecret";
    for (const Case& c :
         {Case{SettingsExchange::Pin, REQ_PIN_WRITE}, Case{SettingsExchange::Pap, REQ_MODEM_TEXT_WRITE}}) {
        ASSERT_TRUE(engine.StartWrite(c.exchange));
        const std::size_t mark = capture.lines.size();
        Feed("garbage\r\n");  // refused: the pending write goes out after the pause
        engine.OnTimer(kRefusalPauseTimerId);
        ASSERT_EQ(engine.Request(), c.request);
        const std::string frame = host.frames.back().frame;
        const std::string masked = frame.substr(0, 6) + std::string(frame.size() - 8, '*') + "<CR><LF>";
        const std::vector<std::string> events = Events(mark);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "frame sent: request " + std::to_string(c.request) + ": " + masked);

        // The panel's answer to it is masked the same way.
        const std::size_t answered = capture.lines.size();
        Feed(frame.substr(0, 6) + ":0011223344\r\n");
        ASSERT_GT(capture.lines.size(), answered);
        EXPECT_EQ(Events(answered).front(), "line received: " + frame.substr(0, 6) + ":**********<CR><LF>");
        engine.OnTimer(kRefusalPauseTimerId);
    }
}

TEST_F(EngineTrace, NothingIsTracedWhileTheTraceIsOff) {
    SetActiveTrace(nullptr);
    engine.Start();
    Feed("020A00:0C21:0102FF\r\n");
    engine.OnTimer(kRefusalPauseTimerId);
    engine.OnTimer(kResponseTimerId);
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_FALSE(host.frames.empty()) << "the engine worked all the same";
}

}  // namespace
}  // namespace koral
