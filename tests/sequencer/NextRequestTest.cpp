// The next-request tables and the table of settings exchanges, on their own.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/KoralRequest.h"
#include "sequencer/NextRequest.h"
#include "sequencer/SequencerIds.h"
#include "sequencer/SettingsExchange.h"

namespace koral {
namespace {

// Follows a looping settings step from `request` until it moves on;
// returns the counter values it went through and the request it ended on.
struct Walk {
    std::vector<int> indices;
    int next;
};

Walk WalkModemAlarms(int request, int startIndex) {
    CKoralDecoder panel;
    CSequenceCounters c;
    c.m_modemAlarmIndex = startIndex;
    Walk walk{{c.m_modemAlarmIndex}, 0};
    for (int guard = 0; guard < 100; ++guard) {
        const int next = NextSettingsRequest(request, c, panel);
        if (next != request) {
            walk.next = next;
            return walk;
        }
        walk.indices.push_back(c.m_modemAlarmIndex);
    }
    walk.next = -1;  // never moved on
    return walk;
}

TEST(NextRequestTest, ModemAlarmIndexRunsZeroToSevenThenSixtyFourToSixtySeven) {
    const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 64, 65, 66, 67};
    Walk read = WalkModemAlarms(REQ_MODEM_ALARM_READ, 0);
    EXPECT_EQ(read.indices, expected);
    EXPECT_EQ(read.next, REQ_MODEM_ALARM_FLAGS_READ);
    Walk write = WalkModemAlarms(REQ_MODEM_ALARM_WRITE, 0);
    EXPECT_EQ(write.indices, expected);
    EXPECT_EQ(write.next, REQ_MODEM_ALARM_FLAGS_WRITE);
}

TEST(NextRequestTest, ModemAlarmIndexOutsideTheTableEndsTheSequence) {
    for (int index : {-1, 8, 40, 63, 68, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(WalkModemAlarms(REQ_MODEM_ALARM_READ, index).next, REQ_MODEM_ALARM_FLAGS_READ);
    }
}

TEST(NextRequestTest, TextWriteEndsAfterTextOneForModemOptionsAndAfterTextTwoForPap) {
    CKoralDecoder panel;
    CSequenceCounters c;
    c.m_textIndex = 1;
    c.m_textChunk = 10;
    c.m_stationChunk = 3;
    EXPECT_EQ(NextSettingsRequest(REQ_MODEM_TEXT_WRITE, c, panel), REQ_MODEM_STATION_WRITE);
    EXPECT_EQ(c.m_stationChunk, 0);
    c.m_textIndex = 2;
    c.m_textChunk = 10;
    EXPECT_EQ(NextSettingsRequest(REQ_MODEM_TEXT_WRITE, c, panel), REQ_PANEL_IDENT);
}

TEST(NextRequestTest, PollingAndSettingsTablesDoNotOverlap) {
    CKoralDecoder panel;
    for (int request = kFirstRequest; request <= kLastRequest; ++request) {
        CSequenceCounters c;
        const bool polling = NextPollingRequest(request, panel) != 0;
        const bool settings = NextSettingsRequest(request, c, panel) != 0;
        EXPECT_FALSE(polling && settings) << request;
    }
}

// Each acknowledged write stops its own confirmation timer.
TEST(ExchangeTableTest, AcknowledgingRepliesMapToTheirConfirmationTimers) {
    const struct {
        int request;
        int timerId;
    } cases[] = {{9, 1031},  {13, 1047}, {30, 1068}, {31, 1035}, {34, 1048}, {36, 1055}, {38, 1059},
                 {40, 1061}, {42, 1062}, {44, 1064}, {47, 1066}, {49, 1071}, {53, 1072}};
    int mapped = 0;
    for (int request = 0; request <= 64; ++request) {
        const ExchangeRow* row = RowByAckRequest(request);
        if (row == nullptr) continue;
        ++mapped;
        bool listed = false;
        for (const auto& c : cases) {
            if (c.request == request) {
                listed = true;
                EXPECT_EQ(row->timerId, c.timerId) << request;
            }
        }
        EXPECT_TRUE(listed) << request;
    }
    EXPECT_EQ(mapped, 13);
}

TEST(ExchangeTableTest, TimerIdsAreDistinctAndNotTheEnginesOwn) {
    std::vector<int> ids;
    for (const ExchangeRow& row : ExchangeTable()) {
        if (row.timerId == 0) continue;
        EXPECT_NE(row.timerId, kResponseTimerId);
        EXPECT_NE(row.timerId, kRefusalPauseTimerId);
        for (int id : ids) EXPECT_NE(id, row.timerId);
        ids.push_back(row.timerId);
        EXPECT_EQ(RowByTimer(row.timerId), &row);
    }
    EXPECT_EQ(ids.size(), 14u);
}

TEST(ExchangeTableTest, FirmwareGatesChooseTheFirstRequests) {
    const ExchangeRow& print = RowOf(SettingsExchange::PrintOptions);
    EXPECT_EQ(FirstWrite(print, 205), REQ_PRINT_WRITE);
    EXPECT_EQ(FirstWrite(print, 206), REQ_PRINT_HEADER_WRITE);
    EXPECT_EQ(LoadOn(print, 205), REQ_PRINT_READ);
    EXPECT_EQ(LoadOn(print, 206), REQ_PRINT_HEADER_READ);
    const ExchangeRow& info = RowOf(SettingsExchange::PanelInfo);
    EXPECT_EQ(FirstRead(info, 123), REQ_BARO_INFO);
    EXPECT_EQ(FirstRead(info, 124), REQ_PANEL_OPTIONS);
}

}  // namespace
}  // namespace koral
