// Settings exchanges on the request engine with a scripted panel: read and
// write sequences, load hooks, confirmations and their failure messages, and
// the memory download.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineFixture.h"
#include "common/RequestLists.h"
#include "common/ScriptedPanel.h"
#include "protocol/KoralRequest.h"
#include "resources/StringTable.h"
#include "sequencer/SequencerIds.h"

namespace koral {
namespace {

using test::Concat;
using test::Params;
using test::ScriptedPanel;
using test::Times;
using E = SettingsExchange;

// A panel being polled; exchanges are started from there.
using ExchangeTest = test::EngineFixture<ScriptedPanel>;

// ------------------------------------------------------------ reads

struct ReadCase {
    // Used as the test-name suffix by the instantiation's name lambda, so it may hold only
    // letters, digits and underscores.
    const char* name;
    E exchange;
    int firmware;
    // The exact request codes of the exchange, in order, compared with what Read returns; its
    // length also locates the frame that follows the last read.
    std::vector<int> reads;
};

// Mixing the fixture with the parameter interface gives each TEST_P both the scripted panel and
// simulation and the case from GetParam().
class ReadSequenceTest : public ExchangeTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSequenceTest, SendsTheSequenceAndLoadsTheDialogAfterItsLastReply) {
    const ReadCase& c = GetParam();
    // Set before polling starts so the panel's first identification reply already reports it;
    // PrintOptions and PanelInfo differ only by firmware yet expect different sequences.
    panel.firmware = c.firmware;
    StartPolling();
    // Frames counted before the exchange, so frames[mark + k] is its k-th frame; for History,
    // reads {48} makes frames[mark + 1] the request that follows 48.
    const std::size_t mark = sim.host.frames.size();
    EXPECT_EQ(Read(c.exchange), c.reads);

    // Exactly one load per read, even when the sequence has many replies.
    ASSERT_EQ(sim.host.loads.size(), 1u);
    EXPECT_EQ(sim.host.loads[0].dialog, c.exchange);
    // Loaded on the reply to the last read, at the moment request 1 goes out.
    EXPECT_EQ(sim.host.loads[0].timeMs, sim.host.frames[mark + c.reads.size()].timeMs);
    // A read that completes shows no message.
    EXPECT_TRUE(sim.host.messages.empty());
}

// Times(n, k) gives k copies of n, so ModemOptions expects 17, four 19s, 20, 21, two 22s and 23:
// ten reads, matching the six indices checked in IndexedReadsCarryTheirIndices.
INSTANTIATE_TEST_SUITE_P(
    AllReads, ReadSequenceTest,
    testing::Values(ReadCase{"MemorySettings", E::MemorySettings, 218, {10}},
                    ReadCase{"ModemOptions", E::ModemOptions, 218,
                             Concat({{17}, Times(19, 4), {20, 21}, Times(22, 2), {23}})},
                    ReadCase{"ModemAlarms", E::ModemAlarms, 218, Concat({Times(29, 12), {32, 18}})},
                    ReadCase{"AutoOff", E::AutoOff, 218, {35}}, ReadCase{"DisplayFlags", E::DisplayFlags, 218, {37}},
                    ReadCase{"DefaultPressure", E::DefaultPressure, 218, {39}},
                    ReadCase{"PrintOptions_v205", E::PrintOptions, 205, {41}},
                    ReadCase{"PrintOptions_v206", E::PrintOptions, 206, {41, 56}},
                    ReadCase{"ExternalDevices", E::ExternalDevices, 218, {45}},
                    ReadCase{"History", E::History, 218, {48}},
                    ReadCase{"AlarmSignalling", E::AlarmSignalling, 218, Concat({Times(50, 8), {52, 54}})},
                    ReadCase{"PanelInfo_v124", E::PanelInfo, 124, {7, 26, 10}},
                    ReadCase{"PanelInfo_v123", E::PanelInfo, 123, {26, 10}}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

// ParamsSince keeps only frames of the listed codes sent since the mark, so each list holds the
// index parameters in sending order.
TEST_F(ExchangeTest, IndexedReadsCarryTheirIndices) {
    StartPolling();
    // Four number indices then two text indices, matching Times(19, 4) and Times(22, 2) in the
    // read table.
    const std::vector<std::string> modemOptions{"00", "01", "02", "03", "00", "01"};  // four numbers, two texts
    const std::vector<std::string> modemAlarms{"00", "01", "02", "03", "04", "05", "06", "07", "40", "41", "42", "43"};
    const std::vector<std::string> alarmLevels{"00", "01", "02", "03", "04", "05", "06", "07"};

    // Taken again before each read so each comparison sees only that exchange's frames.
    std::size_t mark = sim.host.frames.size();
    Read(E::ModemOptions);
    EXPECT_EQ(ParamsSince(mark, {REQ_MODEM_NUMBER_READ, REQ_MODEM_TEXT_READ}), modemOptions);
    mark = sim.host.frames.size();
    Read(E::ModemAlarms);
    EXPECT_EQ(ParamsSince(mark, {REQ_MODEM_ALARM_READ}), modemAlarms);
    mark = sim.host.frames.size();
    Read(E::AlarmSignalling);
    EXPECT_EQ(ParamsSince(mark, {REQ_ALARM_LEVEL_READ}), alarmLevels);
}

// A dialog gets a load only while its read is waiting; the memory download sends 39 as well, and
// that reply must not reload the dialog.
TEST_F(ExchangeTest, WaitingDialogIsLoadedOnlyWhileItWaits) {
    StartPolling();
    Read(E::DefaultPressure);
    ASSERT_EQ(sim.host.loads.size(), 1u);
    // Ends the dialog's wait, so a later reply to the same request finds no waiting dialog.
    sim.engine.EndRead(E::DefaultPressure);

    // The same reply again (a memory download reads it too): nobody waits now.
    ASSERT_TRUE(sim.engine.StartMemoryDownload(sim.sink));
    // Fails if the download is still active after 60 s of simulated time.
    ASSERT_TRUE(sim.RunUntil([&] { return !sim.engine.MemDownloadActive(); }, 60000));
    EXPECT_EQ(sim.host.loads.size(), 1u);
}

TEST_F(ExchangeTest, RefusedReadLeavesTheDialogUnloadedAndPollingGoesOn) {
    StartPolling();
    // Counts start at 0 per request, so count 3 refuses the fourth alarm-level read; the sequence
    // stops there, which is why only four 50s are expected.
    panel.refuse = [](int request, int count) { return request == REQ_ALARM_LEVEL_READ && count == 3; };
    const std::size_t mark = sim.host.frames.size();
    EXPECT_EQ(Read(E::AlarmSignalling), Times(50, 4));
    EXPECT_TRUE(sim.host.loads.empty());
    ASSERT_TRUE(sim.RunFrames(6));
    // After the refusal the cycle restarts at request 1 and runs a whole firmware-218 cycle, as in
    // the polling tests.
    EXPECT_EQ(sim.host.RequestsFrom(mark + 4), (std::vector<int>{1, 5, 8, 4, 59, 58, 1}));
}

TEST_F(ExchangeTest, ExchangesWithoutAReadOrWriteRefuseToStart) {
    StartPolling();
    // These exchanges have no read sequence, and the next two have no write sequence; refusing to
    // start leaves no pending request behind.
    for (E exchange : {E::Clock, E::MemoryClear, E::Pin, E::Pap}) EXPECT_FALSE(sim.engine.StartRead(exchange));
    for (E exchange : {E::PanelInfo, E::MemoryDownload}) EXPECT_FALSE(sim.engine.StartWrite(exchange));
    EXPECT_EQ(sim.engine.PendingRequest(), 0);
}

// ------------------------------------------------------------ writes

struct WriteCase {
    const char* name;
    E exchange;
    int firmware;
    std::vector<int> writes;
    // Worked for ModemOptions: 1 + 20 + 2 + 22 + 5 = 50 writes, so the last one sits at index 49.
    std::size_t ackIndex;  // position of the write whose reply confirms it
};

class WriteSequenceTest : public ExchangeTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteSequenceTest, SendsTheSequenceAndClosesTheWaitWindowOnTheAcknowledgement) {
    const WriteCase& c = GetParam();
    panel.firmware = c.firmware;
    StartPolling();
    // The row supplies the confirmation timer id, its period and the acknowledgement flag checked
    // below.
    const ExchangeRow& row = RowOf(c.exchange);
    EXPECT_EQ(Write(c.exchange), c.writes);

    // Closed when the confirming reply was handled, i.e. when the frame after
    // the confirmed one went out; the confirmation timer stopped then.
    ASSERT_EQ(sim.host.waitClosedAtMs.size(), 1u);
    // For MemorySettings, writes {11, 12, 13} with ackIndex 2 make this WriteFrame(3), the request
    // sent after 13.
    EXPECT_EQ(sim.host.waitClosedAtMs[0], WriteFrame(c.ackIndex + 1).timeMs);
    EXPECT_FALSE(sim.host.TimerRunning(row.timerId));
    EXPECT_FALSE(sim.engine.ConfirmationRunning(c.exchange));
    // ackFlag is a pointer to a panelState member, read through .*; the confirmed write leaves it
    // at 1.
    EXPECT_EQ(sim.panelState.*RowOf(c.exchange).ackFlag, 1);

    // Running a second past the period shows the stopped timer never reports a failure.
    sim.RunUntil(m_writeStartMs + row.periodMs + 1000);
    EXPECT_TRUE(sim.host.messages.empty());
}

const std::vector<int> kModemOptionsWrite = Concat({{24}, Times(25, 20), {27, 28}, Times(30, 22), Times(31, 5)});

// ackIndex points at the last write in each multi-write case: 42 after sixteen 57s, 34 after 43
// and twelve 33s, 53 after 55 and eight 51s.
INSTANTIATE_TEST_SUITE_P(
    AllWrites, WriteSequenceTest,
    testing::Values(WriteCase{"Clock", E::Clock, 218, {9}, 0},
                    WriteCase{"MemorySettings", E::MemorySettings, 218, {11, 12, 13}, 2},
                    WriteCase{"ModemOptions", E::ModemOptions, 218, kModemOptionsWrite, 49},  // last station chunk
                    WriteCase{"ModemAlarms", E::ModemAlarms, 218, Concat({{43}, Times(33, 12), {34}}), 13},
                    WriteCase{"Pin", E::Pin, 218, {44}, 0}, WriteCase{"Pap", E::Pap, 218, Times(30, 11), 10},
                    WriteCase{"AutoOff", E::AutoOff, 218, {36}, 0},
                    WriteCase{"DisplayFlags", E::DisplayFlags, 218, {38}, 0},
                    WriteCase{"DefaultPressure", E::DefaultPressure, 218, {40}, 0},
                    WriteCase{"PrintOptions_v205", E::PrintOptions, 205, {42}, 0},
                    WriteCase{"PrintOptions_v206", E::PrintOptions, 206, Concat({Times(57, 16), {42}}), 16},
                    WriteCase{"ExternalDevices", E::ExternalDevices, 218, {46, 46, 47}, 2},
                    WriteCase{"History", E::History, 218, {49}, 0},
                    WriteCase{"AlarmSignalling", E::AlarmSignalling, 218, Concat({{55}, Times(51, 8), {53}}), 9}),
    [](const testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

TEST_F(ExchangeTest, WriteCountersStartAfreshEvenAfterAnAbandonedSequence) {
    StartPolling();
    // Count 4 ignores the fifth alarm-level write, so the panel never answers it and the sequence
    // is abandoned partway.
    panel.ignore = [](int request, int count) { return request == REQ_ALARM_LEVEL_WRITE && count == 4; };
    Write(E::AlarmSignalling);  // stops at index 4, then the cycle goes on
    // Thirty seconds outlasts the AlarmSignalling confirmation period of 15000 ms, so the
    // abandoned write has fully ended before the second one.
    sim.RunFor(30000);
    panel.ignore = nullptr;
    ASSERT_EQ(Write(E::AlarmSignalling), Concat({{55}, Times(51, 8), {53}}));
    // Index 0 is 55, so WriteFrame(1) is the first 51; an index of "00" shows the counter did not
    // resume at 4.
    EXPECT_EQ(Params(WriteFrame(1).frame).substr(0, 2), "00");
}

// ------------------------------------------------------------ failures

struct FailureCase {
    const char* name;
    E exchange;
    // Confirmation timer started with the write; its expiry without an acknowledgement produces
    // the message.
    int timerId;
    int periodMs;
    int messageId;
    MessageIcon icon;
};

class WriteFailureTest : public ExchangeTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailureTest, UnansweredWriteShowsItsMessageWhenItsPeriodEnds) {
    const FailureCase& c = GetParam();
    StartPolling();
    sim.panelState.m_modemEnabled = 1;  // as a modem reply reported it
    // Depends on the firmware as well as the row; ignoring this one request means no write in the
    // sequence is ever answered.
    const int first = FirstWrite(RowOf(c.exchange), panel.firmware);
    panel.ignore = [first](int request, int) { return request == first; };
    StartWrite(c.exchange);
    EXPECT_TRUE(sim.host.TimerRunning(c.timerId));

    // One millisecond before the period ends: no message yet and the wait window still shown.
    sim.RunUntil(m_writeStartMs + c.periodMs - 1);
    EXPECT_TRUE(sim.host.messages.empty());
    EXPECT_TRUE(sim.host.waitWindowShown);

    // At exactly the period the single message appears, and the wait window closes in the same
    // millisecond.
    sim.RunUntil(m_writeStartMs + c.periodMs);
    ASSERT_EQ(sim.host.messages.size(), 1u);
    EXPECT_EQ(sim.host.messages[0].stringId, c.messageId);
    EXPECT_EQ(sim.host.messages[0].icon, c.icon);
    EXPECT_EQ(sim.host.messages[0].timeMs, m_writeStartMs + c.periodMs);
    EXPECT_EQ(sim.host.waitClosedAtMs, std::vector<std::int64_t>{m_writeStartMs + c.periodMs});
    EXPECT_FALSE(sim.host.TimerRunning(c.timerId));

    // The timer fires once; another minute brings no second message.
    sim.RunFor(60000);  // one-shot: never again
    EXPECT_EQ(sim.host.messages.size(), 1u);
}

constexpr MessageIcon kWarn = MessageIcon::Warning;

// Periods range from 6000 ms to 15000 ms and every case uses the warning icon.
INSTANTIATE_TEST_SUITE_P(AllWrites, WriteFailureTest,
                         testing::Values(FailureCase{"Clock", E::Clock, 1031, 6000, 119, kWarn},
                                         FailureCase{"MemorySettings", E::MemorySettings, 1047, 15000, 120, kWarn},
                                         FailureCase{"MemoryClear", E::MemoryClear, 1033, 15000, 116, kWarn},
                                         FailureCase{"ModemOptions", E::ModemOptions, 1035, 15000, 117, kWarn},
                                         FailureCase{"ModemAlarms", E::ModemAlarms, 1048, 9000, 118, kWarn},
                                         FailureCase{"Pin", E::Pin, 1064, 6000, 111, kWarn},
                                         FailureCase{"Pap", E::Pap, 1068, 9000, 112, kWarn},
                                         FailureCase{"AutoOff", E::AutoOff, 1055, 6000, 113, kWarn},
                                         FailureCase{"DisplayFlags", E::DisplayFlags, 1059, 6000, 115, kWarn},
                                         FailureCase{"DefaultPressure", E::DefaultPressure, 1061, 6000, 144, kWarn},
                                         FailureCase{"PrintOptions", E::PrintOptions, 1062, 10000, 114, kWarn},
                                         FailureCase{"ExternalDevices", E::ExternalDevices, 1066, 6000, 108, kWarn},
                                         FailureCase{"History", E::History, 1071, 6000, 109, kWarn},
                                         FailureCase{"AlarmSignalling", E::AlarmSignalling, 1072, 15000, 213, kWarn}),
                         [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST_F(ExchangeTest, RefusedReplyEndsTheWriteEarlyAndTheTimerReportsIt) {
    StartPolling();
    // Count 2 refuses the third modem-number write, so the sequence ends after 24 and three 25s,
    // without an acknowledgement.
    panel.refuse = [](int request, int count) { return request == REQ_MODEM_NUMBER_WRITE && count == 2; };
    EXPECT_EQ(Write(E::ModemOptions), (std::vector<int>{24, 25, 25, 25}));
    ASSERT_TRUE(sim.RunFrames(6));  // polling goes on
    EXPECT_EQ(sim.panelState.m_ackModemOptions, 0);
    // 15000 ms is the ModemOptions confirmation period, so the failure appears only when its timer
    // runs out.
    sim.RunUntil(m_writeStartMs + 15000);
    ASSERT_EQ(sim.host.messages.size(), 1u);
    EXPECT_EQ(sim.host.messages[0].stringId, IDS_WRITE_MODEM_OPTIONS_FAILED);
}

TEST_F(ExchangeTest, LateExpiryOfAStoppedConfirmationTimerDoesNothing) {
    StartPolling();
    Write(E::Clock);
    ASSERT_EQ(sim.host.closeCalls.size(), 1u);
    // Returns true because the id belongs to the engine, but the stopped timer neither closes
    // anything nor shows a message.
    EXPECT_TRUE(sim.engine.OnTimer(kClockConfirmTimerId));  // was already queued when stopped
    EXPECT_EQ(sim.host.closeCalls.size(), 1u);
    EXPECT_TRUE(sim.host.messages.empty());
}

TEST_F(ExchangeTest, AcknowledgementOfAnotherCodeOnlyClosesTheWaitWindow) {
    StartPolling();
    ASSERT_TRUE(sim.engine.StartWrite(E::AutoOff));
    // Set by hand so the close caused by the acknowledgement can be observed.
    sim.host.waitWindowShown = true;
    // The code belongs to another exchange: only the wait window closes, while the AutoOff timer
    // and its confirmation keep running.
    sim.engine.OnWriteAcknowledged(REQ_MEMORY_SET_1);
    EXPECT_FALSE(sim.host.waitWindowShown);
    EXPECT_TRUE(sim.host.TimerRunning(kAutoOffConfirmTimerId));
    EXPECT_TRUE(sim.engine.ConfirmationRunning(E::AutoOff));
}

// ------------------------------------------------------------ memory download

class MemoryDownloadTest : public ExchangeTest {
protected:
    // A download is driven through the same Read helper as any other exchange.
    std::vector<int> Download() { return Read(E::MemoryDownload); }
};

TEST_F(MemoryDownloadTest, FourPagesWithPageTwoEmpty) {
    panel.memoryPages = 4;
    panel.emptyPages = {2};
    StartPolling();
    sim.panelState.m_baroSensorType = 5;
    // After 39 and 10, each page gets a select (14) and a read (15); empty page 2 gets only its
    // select, and a final 14 selects the page after the last.
    EXPECT_EQ(Download(), (std::vector<int>{39, 10, 14, 15, 14, 15, 14, 14, 15, 14}));
    // finish 5 matches the m_baroSensorType set above; the tests that leave it unset see finish 0.
    EXPECT_EQ(sim.sink.calls, (std::vector<std::string>{"fallback 10132", "begin 4", "page 0:0", "page 1:1", "empty 2",
                                                        "page 3:3", "finish 5"}));
    EXPECT_FALSE(sim.engine.MemDownloadActive());
    EXPECT_TRUE(sim.host.loads.empty());  // no dialog waited for 39 or 10

    EXPECT_EQ(ParamsSince(0, {REQ_MEMORY_PAGE_SELECT, REQ_MEMORY_PAGE_READ}),
              (std::vector<std::string>{"0000", "00", "0100", "01", "0200", "0300", "03", "0400"}));
}

TEST_F(MemoryDownloadTest, MemoryDumpOptionReadsEmptyPagesToo) {
    panel.memoryPages = 4;
    panel.emptyPages = {2};
    StartPolling();
    sim.engine.SetMemoryDumpOption(true);
    // With the dump option every page, the empty one included, gets a select and a read.
    EXPECT_EQ(Download(), (std::vector<int>{39, 10, 14, 15, 14, 15, 14, 15, 14, 15, 14}));
    EXPECT_EQ(sim.sink.calls, (std::vector<std::string>{"fallback 10132", "begin 4", "page 0:0", "page 1:1", "page 2:2",
                                                        "page 3:3", "finish 0"}));
}

TEST_F(MemoryDownloadTest, EmptyMemoryFinishesAtTheFirstPageSelection) {
    panel.memoryPages = 0;
    StartPolling();
    // With zero pages the first selection's reply ends the download, so no 15 is sent.
    EXPECT_EQ(Download(), (std::vector<int>{39, 10, 14}));
    EXPECT_EQ(sim.sink.calls, (std::vector<std::string>{"fallback 10132", "begin 0", "finish 0"}));
}

TEST_F(MemoryDownloadTest, CancelStopsAtTheNextReply) {
    panel.memoryPages = 6;
    StartPolling();
    const std::size_t mark = panel.RequestLog().size();
    ASSERT_TRUE(sim.engine.StartMemoryDownload(sim.sink));
    // Three sink calls means fallback, begin and page 0 have arrived.
    ASSERT_TRUE(sim.RunUntil([&] { return sim.sink.calls.size() == 3; }, 10000));  // page 0 stored
    sim.sink.stopRequested = true;                                                 // "Zamknij" during the transfer
    // The select for page 1 still goes out; its reply ends the transfer and the sink is told it
    // stopped.
    EXPECT_EQ(RequestsUntilIdent(mark), (std::vector<int>{39, 10, 14, 15, 14}));
    EXPECT_EQ(sim.sink.calls.back(), "stopped");
    EXPECT_FALSE(sim.engine.MemDownloadActive());
}

TEST_F(MemoryDownloadTest, WindowGoneEndsTheTransferAtTheNextReply) {
    panel.memoryPages = 6;
    StartPolling();
    const std::size_t mark = panel.RequestLog().size();
    ASSERT_TRUE(sim.engine.StartMemoryDownload(sim.sink));
    ASSERT_TRUE(sim.RunUntil([&] { return sim.sink.calls.size() == 4; }, 10000));  // page 1 stored
    sim.sink.receiving = false;                                                    // the watchdog closed it
    const std::size_t callsBefore = sim.sink.calls.size();
    // The transfer runs to the select of page 2, then ends without any further call to the gone
    // sink.
    EXPECT_EQ(RequestsUntilIdent(mark), (std::vector<int>{39, 10, 14, 15, 14, 15, 14}));
    EXPECT_EQ(sim.sink.calls.size(), callsBefore);
    EXPECT_FALSE(sim.engine.MemDownloadActive());
}

TEST_F(MemoryDownloadTest, RefusedPageEndsTheSequenceAndALaterMemoryReadDoesNotResumeIt) {
    panel.memoryPages = 6;
    StartPolling();
    // Count 1 refuses the second page read, ending the sequence right after it.
    panel.refuse = [](int request, int count) { return request == REQ_MEMORY_PAGE_READ && count == 1; };
    const std::size_t mark = panel.RequestLog().size();
    ASSERT_TRUE(sim.engine.StartMemoryDownload(sim.sink));
    EXPECT_EQ(RequestsUntilIdent(mark), (std::vector<int>{39, 10, 14, 15, 14, 15}));
    sim.sink.receiving = false;  // its watchdog reports the failure and closes it

    // The default-pressure dialog reads 39 later: no download starts from it.
    const std::size_t callsBefore = sim.sink.calls.size();
    // A plain read of 39 sends just that request and neither restarts the download nor reaches the
    // sink.
    EXPECT_EQ(Read(E::DefaultPressure), std::vector<int>{39});
    EXPECT_EQ(sim.sink.calls.size(), callsBefore);
    EXPECT_FALSE(sim.engine.MemDownloadActive());
}

}  // namespace
}  // namespace koral
