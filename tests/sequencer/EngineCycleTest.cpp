// The request engine on its own: polling cycle, line assembly, time-outs,
// the pause after a refused reply, and bytes that arrive while a reply is
// still being handled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RequestLists.h"
#include "common/ScriptedPanel.h"
#include "common/Simulation.h"
#include "protocol/KoralRequest.h"
#include "resources/StringTable.h"
#include "sequencer/SequencerIds.h"

namespace koral {
namespace {

using test::IdentLine;
using test::Repeat;
using test::ScriptedPanel;
using test::Simulation;
using test::WithLrc;

using Sim = Simulation<ScriptedPanel>;

// ------------------------------------------------------------ polling cycle

struct CycleCase {
    const char* name;
    int firmware;
    bool aster;
    bool borea;
    std::vector<int> cycle;
};

class PollingCycleTest : public testing::TestWithParam<CycleCase> {};

TEST_P(PollingCycleTest, FollowsFirmwareAndProbeConfiguration) {
    const CycleCase& c = GetParam();
    ScriptedPanel panel;
    panel.firmware = c.firmware;
    panel.aster = c.aster;
    panel.borea = c.borea;
    Sim sim(&panel);
    sim.Start();
    ASSERT_TRUE(sim.RunFrames(c.cycle.size() * 3));  // Start() sent the first
    std::vector<int> expected = Repeat(c.cycle, 3);
    expected.push_back(REQ_PANEL_IDENT);
    EXPECT_EQ(sim.host.Requests(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ByPanel, PollingCycleTest,
    testing::Values(CycleCase{"v218_BoreaOnly", 218, false, true, {1, 8, 2, 3, 60, 58}},
                    CycleCase{"v105_NoFlags_FullCycle", 105, false, false, {1, 5, 8, 4, 2, 3, 6}},
                    CycleCase{"v105_AsterFlag_FullCycleWithCalibration", 105, true, false, {1, 5, 8, 4, 2, 3, 59, 6}},
                    CycleCase{"v130_AsterOnly", 130, true, false, {1, 5, 8, 4, 59, 6}},
                    CycleCase{"v218_AsterOnly", 218, true, false, {1, 5, 8, 4, 59, 58}},
                    CycleCase{"v218_BothProbes", 218, true, true, {1, 5, 8, 4, 2, 3, 59, 58}},
                    CycleCase{"v200_NoProbe", 200, false, false, {1, 8, 6}}),
    [](const testing::TestParamInfo<CycleCase>& p) { return std::string(p.param.name); });

TEST(PollingDisplayTest, EachReturnToIdentificationUpdatesTheDisplayOnce) {
    for (const bool measureError : {false, true}) {
        SCOPED_TRACE(measureError);
        ScriptedPanel panel;
        panel.measureError = measureError;
        Sim sim(&panel);
        sim.Start();
        ASSERT_TRUE(sim.RunFrames(6 * 3 - 1));  // 1, 5, 8, 4, 59, 58 three times

        // Start-up says "not valid"; then one update per return to request 1,
        // at the moment that request goes out, valid unless the panel
        // reported a measurement error.
        const auto& updates = sim.host.displayUpdates;
        ASSERT_EQ(updates.size(), 3u);
        EXPECT_FALSE(updates[0].dataValid);
        std::vector<std::int64_t> identTimes;
        for (const auto& f : sim.host.frames) {
            if (f.request == REQ_PANEL_IDENT) identTimes.push_back(f.timeMs);
        }
        ASSERT_EQ(identTimes.size(), 3u);
        for (std::size_t i = 1; i < updates.size(); ++i) {
            EXPECT_EQ(updates[i].dataValid, !measureError);
            EXPECT_EQ(updates[i].timeMs, identTimes[i]);
        }
    }
}

TEST(PollingStartTest, StartsWithThePendingRequestWhenOneIsSet) {
    ScriptedPanel panel;
    Sim sim(&panel);
    ASSERT_TRUE(sim.engine.StartRead(SettingsExchange::AutoOff));
    sim.Start();
    EXPECT_EQ(sim.host.Requests(), std::vector<int>{REQ_AUTOOFF_READ});
    EXPECT_EQ(sim.engine.PendingRequest(), 0);
    ASSERT_TRUE(sim.RunFrames(1));
    EXPECT_EQ(sim.host.Requests().back(), REQ_PANEL_IDENT);
}

TEST(PollingPortTest, WithoutAPortNothingIsWrittenButTheTimerRuns) {
    Sim sim(nullptr);
    sim.host.portExists = false;
    sim.Start();
    EXPECT_TRUE(sim.host.frames.empty());
    EXPECT_TRUE(sim.host.TimerRunning(kResponseTimerId));
    sim.RunUntil(24000);
    EXPECT_TRUE(sim.host.frames.empty());
    ASSERT_EQ(sim.host.displayUpdates.size(), 2u);  // start-up, then the lost link at 24 s
    EXPECT_EQ(sim.host.displayUpdates[1].timeMs, 24000);
}

// ------------------------------------------------------------ line assembly

// An engine whose identification request is outstanding; the test types the replies.
struct TypedReplies : testing::Test {
    TypedReplies() { sim.Start(); }
    Sim sim{nullptr};
};

TEST_F(TypedReplies, LineSplitOverManyBytesIsDecodedOnceWhenLfFollowsCr) {
    const std::string line = IdentLine(218, false, true, false);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        sim.Feed(line.substr(i, 1));
        ASSERT_EQ(sim.host.frames.size(), 1u) << "after byte " << i;
    }
    sim.Feed(line.substr(line.size() - 1));
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{REQ_PANEL_IDENT, REQ_ASTER_INFO}));
    EXPECT_EQ(sim.engine.RxLength(), 0);
}

TEST_F(TypedReplies, LoneLfDoesNotEndALine) {
    std::string line = IdentLine(218, false, true, false);
    line.resize(line.size() - 2);  // without CR LF
    sim.Feed(line + "\n");
    EXPECT_EQ(sim.host.frames.size(), 1u);
    EXPECT_EQ(sim.engine.RxLength(), static_cast<int>(line.size()) + 1);
    sim.Feed("\r");
    EXPECT_EQ(sim.host.frames.size(), 1u);
    sim.Feed("\n");  // now CR LF: the line ends here
    EXPECT_EQ(sim.engine.RxLength(), 0);
}

TEST_F(TypedReplies, ThousandthByteWithoutLineEndStartsAfresh) {
    sim.Feed(std::string(999, 'x'));
    EXPECT_EQ(sim.engine.RxLength(), 999);
    sim.Feed("x");
    EXPECT_EQ(sim.engine.RxLength(), 0);
    EXPECT_EQ(sim.host.frames.size(), 1u);
    EXPECT_FALSE(sim.engine.RefusalPauseRunning());

    // The next bytes start a new line, which is decoded normally.
    sim.Feed(IdentLine(218, false, true, false));
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{REQ_PANEL_IDENT, REQ_ASTER_INFO}));
}

TEST_F(TypedReplies, LongestLineIs999BytesWithItsLineEnd) {
    // A valid identification padded to `bodyLength`, plus 2 LRC digits and CR LF.
    auto longIdent = [](std::size_t bodyLength) {
        std::string body(ReplyPrefixOf(REQ_PANEL_IDENT));
        test::Put(body, 34, "08");
        body.resize(bodyLength, '0');
        if (bodyLength % 2 != 0) body[36] = ':';  // keeps the digits in whole bytes, so nothing is padded
        return WithLrc(body);
    };
    const std::string fits = longIdent(995);
    ASSERT_EQ(fits.size(), 999u);
    sim.Feed(fits);
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{REQ_PANEL_IDENT, REQ_ASTER_INFO}));

    const std::string tooLong = longIdent(996);  // its LF is the 1000th byte
    sim.Feed(tooLong);
    EXPECT_EQ(sim.host.frames.size(), 2u);
    EXPECT_EQ(sim.engine.RxLength(), 0);
    EXPECT_FALSE(sim.engine.RefusalPauseRunning());
}

TEST_F(TypedReplies, StaleReplyAfterAResendRestartsTheCycle) {
    sim.Feed(IdentLine(218, false, true, false));  // 5 goes out
    sim.RunUntil(6000);                            // no answer: 5 again
    ASSERT_EQ(sim.host.Requests(), (std::vector<int>{1, 5, 5}));
    EXPECT_EQ(sim.engine.NoAnswerCount(), 1);

    // The identification reply turns up late: it fails the prefix test of 5.
    sim.Feed(IdentLine(218, false, true, false));
    EXPECT_TRUE(sim.engine.RefusalPauseRunning());
    EXPECT_EQ(sim.host.frames.size(), 3u);  // nothing before the pause is over
    sim.RunFor(kRefusalPauseMs);
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{1, 5, 5, 1}));
    EXPECT_EQ(sim.host.frames.back().timeMs, 6000 + kRefusalPauseMs);
    EXPECT_EQ(sim.host.displayUpdates.back().timeMs, 6000 + kRefusalPauseMs);
    EXPECT_EQ(sim.engine.NoAnswerCount(), 1);  // a refused line is no answer
}

// ------------------------------------------------------------ no answer

TEST(NoAnswerTest, FourSilentPeriodsDeclareTheLinkLostOnceAndRestartAtOne) {
    Sim sim(nullptr);
    sim.Start();
    sim.Feed(IdentLine(218, false, false, false));  // 8 goes out
    ASSERT_EQ(sim.host.Requests().back(), REQ_CLOCK_READ);
    const std::size_t updatesBefore = sim.host.displayUpdates.size();

    sim.RunUntil(23999);
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{1, 8, 8, 8, 8}));
    EXPECT_EQ(sim.host.displayUpdates.size(), updatesBefore);
    EXPECT_EQ(sim.engine.NoAnswerCount(), 3);

    sim.RunUntil(24000);
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{1, 8, 8, 8, 8, 1}));
    ASSERT_EQ(sim.host.displayUpdates.size(), updatesBefore + 1);
    EXPECT_FALSE(sim.host.displayUpdates.back().dataValid);
    EXPECT_EQ(sim.host.displayUpdates.back().timeMs, 24000);
    EXPECT_EQ(sim.engine.NoAnswerCount(), 0);

    // Still silent: the next lost-link update comes 24 s later, not before.
    sim.RunUntil(47999);
    EXPECT_EQ(sim.host.displayUpdates.size(), updatesBefore + 1);
    sim.RunUntil(48000);
    EXPECT_EQ(sim.host.displayUpdates.size(), updatesBefore + 2);
}

TEST(NoAnswerTest, LostLinkStartsThePendingRequestAndClearsIt) {
    Sim sim(nullptr);
    sim.Start();
    sim.RunUntil(19000);
    ASSERT_TRUE(sim.engine.StartRead(SettingsExchange::DisplayFlags));
    sim.RunUntil(24000);
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{1, 1, 1, 1, REQ_DISPLAY_READ}));
    EXPECT_EQ(sim.engine.PendingRequest(), 0);
    EXPECT_EQ(sim.host.displayUpdates.back().timeMs, 24000);
}

TEST(NoAnswerTest, AnAcceptedReplyResetsTheCount) {
    ScriptedPanel panel;
    panel.ignore = [](int request, int count) { return request == REQ_CLOCK_READ && count < 3; };
    Sim sim(&panel);
    sim.Start();
    ASSERT_TRUE(sim.RunUntil([&] { return sim.engine.Request() == REQ_ASTER_MEASURE; }, 30000));
    EXPECT_EQ(sim.engine.NoAnswerCount(), 0);
    EXPECT_EQ(sim.host.displayUpdates.size(), 1u);  // three silent periods are not a lost link
}

TEST(RefusedReplyTest, RestartsAtThePendingRequestAndClearsIt) {
    Sim sim(nullptr);
    sim.Start();
    ASSERT_TRUE(sim.engine.StartRead(SettingsExchange::History));
    sim.Feed(WithLrc("020A00:0C21:00", 1));  // spoiled check byte
    sim.RunFor(kRefusalPauseMs);
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{REQ_PANEL_IDENT, REQ_HISTORY_READ}));
    EXPECT_EQ(sim.engine.PendingRequest(), 0);
    EXPECT_EQ(sim.host.displayUpdates.size(), 1u);  // not a return to request 1
}

// ------------------------------------------------------------ the pause

TEST_F(TypedReplies, BytesDuringThePauseAreHandledAfterTheNextRequestGoesOut) {
    sim.Feed(WithLrc("020A00:0C21:00", 1));
    ASSERT_TRUE(sim.engine.RefusalPauseRunning());
    sim.RunFor(10);
    sim.Feed(IdentLine(218, false, true, false));  // comes during the pause
    EXPECT_EQ(sim.host.frames.size(), 1u);
    EXPECT_GT(sim.engine.HeldBytes(), 0u);

    sim.RunFor(kRefusalPauseMs - 10);
    // Request 1 is sent first; then the held line is decoded as its reply.
    EXPECT_EQ(sim.host.Requests(), (std::vector<int>{REQ_PANEL_IDENT, REQ_PANEL_IDENT, REQ_ASTER_INFO}));
    EXPECT_EQ(sim.engine.HeldBytes(), 0u);
}

TEST_F(TypedReplies, OtherTimersRunDuringThePause) {
    ASSERT_TRUE(sim.engine.StartWrite(SettingsExchange::Clock));
    sim.RunUntil(6000 - 20);
    sim.Feed(WithLrc("020A00:0C21:00", 1));  // refused at 5980 ms: pause until 6030 ms
    sim.RunUntil(6010);
    ASSERT_TRUE(sim.engine.RefusalPauseRunning());
    ASSERT_EQ(sim.host.messages.size(), 1u);  // the clock confirmation fired in the pause
    EXPECT_EQ(sim.host.messages[0].timeMs, 6000);
    EXPECT_EQ(sim.host.messages[0].stringId, IDS_WRITE_CLOCK_FAILED);
}

TEST_F(TypedReplies, ResponseTimeoutDuringThePauseIsLeftToThePausedSend) {
    sim.Feed(WithLrc("020A00:0C21:00", 1));
    ASSERT_TRUE(sim.engine.RefusalPauseRunning());
    EXPECT_TRUE(sim.engine.OnTimer(kResponseTimerId));
    EXPECT_EQ(sim.host.frames.size(), 1u);
    EXPECT_EQ(sim.engine.NoAnswerCount(), 0);
    sim.RunFor(kRefusalPauseMs);
    EXPECT_EQ(sim.host.frames.size(), 2u);
}

TEST_F(TypedReplies, LateExpiryOfTheFinishedPauseDoesNothing) {
    sim.Feed(WithLrc("020A00:0C21:00", 1));
    sim.RunFor(kRefusalPauseMs);
    ASSERT_EQ(sim.host.frames.size(), 2u);
    EXPECT_TRUE(sim.engine.OnTimer(kRefusalPauseTimerId));
    EXPECT_EQ(sim.host.frames.size(), 2u);
}

TEST_F(TypedReplies, UnknownTimerIsNotTheEngines) {
    EXPECT_FALSE(sim.engine.OnTimer(1067));
    EXPECT_FALSE(sim.engine.OnTimer(0));
}

// ------------------------------------------------------------ modal loops inside host calls

// A display update that runs a modal loop in which the identification reply
// arrives: the reply must be taken as the answer to the request that is
// about to go out, and never produce a second outstanding request.
TEST(ReentryTest, ReplyArrivingInsideTheDisplayUpdateIsHandledAfterTheSend) {
    ScriptedPanel panel;
    Sim sim(&panel);
    sim.Start();
    ASSERT_TRUE(sim.RunFrames(5));  // 1, 5, 8, 4, 59, 58
    bool injected = false;
    sim.host.onUpdateDisplay = [&](bool) {
        if (injected) return;
        injected = true;
        sim.Feed(IdentLine(218, false, true, false));
        sim.engine.OnTimer(kResponseTimerId);  // and the response timer fires, too
    };
    sim.Feed(panel.TakeOutput(test::kNever));  // the reply to 58: back to 1
    ASSERT_TRUE(injected);
    const std::vector<int> tail = sim.host.RequestsFrom(6);
    EXPECT_EQ(tail, (std::vector<int>{REQ_PANEL_IDENT, REQ_ASTER_INFO}));
    EXPECT_EQ(sim.engine.NoAnswerCount(), 0);
}

TEST(ReentryTest, ResponseTimeoutInsideFinishDownloadDoesNotResendThePageRequest) {
    ScriptedPanel panel;
    panel.memoryPages = 1;
    Sim sim(&panel);
    sim.Start();
    ASSERT_TRUE(sim.engine.StartMemoryDownload(sim.sink));
    sim.sink.onFinish = [&] { sim.engine.OnTimer(kResponseTimerId); };
    ASSERT_TRUE(sim.RunUntil([&] { return !sim.engine.MemDownloadActive(); }, 10000));
    const std::vector<int> all = sim.host.Requests();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(std::vector<int>(all.end() - 6, all.end()),
              (std::vector<int>{REQ_DEFPRESSURE_READ, REQ_MEMORY_INFO, REQ_MEMORY_PAGE_SELECT, REQ_MEMORY_PAGE_READ,
                                REQ_MEMORY_PAGE_SELECT, REQ_PANEL_IDENT}));
}

}  // namespace
}  // namespace koral
