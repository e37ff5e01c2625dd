// The request catalogue against the protocol's own literals: the fixed frames
// as the panel's documentation prints them, and the reply prefix, minimum
// length, status digit and acknowledgement of every request from its reply
// tables. Nothing here is built by the code under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ReplyLine.h"
#include "protocol/KoralDecoder.h"
#include "protocol/KoralFrameBuilder.h"
#include "protocol/OutgoingValues.h"
#include "protocol/RequestCatalogue.h"

namespace koral {
namespace {

// One row per frame, so an indexed read appears once per index; REQ_MODEM_NUMBER_READ has four
// rows.
struct FixedFrame {
    int request;
    int index;  // the counter an indexed read carries
    const char* frame;
};

// Every request whose frame the catalogue gives in full, check byte included.
const std::vector<FixedFrame> kFixedFrames = {
    {REQ_PANEL_IDENT, 0, "020A00F4"},         {REQ_BOREA_INFO, 0, "050100FA"},
    {REQ_BOREA_MEASURE, 0, "020200FC"},       {REQ_ASTER_MEASURE, 0, "020000FE"},
    {REQ_ASTER_INFO, 0, "010100FE"},          {REQ_PRESSURE, 0, "020100FD"},
    {REQ_PANEL_OPTIONS, 0, "020B00F3"},       {REQ_CLOCK_READ, 0, "030000FD"},
    {REQ_MEMORY_INFO, 0, "040000FC"},         {REQ_MEMORY_APPLY, 0, "040300F9"},
    {REQ_MEMORY_CLEAR, 0, "041500E7"},        {REQ_MODEM_OPTIONS_READ, 0, "025000AE"},
    {REQ_MODEM_REPEAT_READ, 0, "025200AC"},   {REQ_MODEM_NUMBER_READ, 0, "02540000AA"},
    {REQ_MODEM_NUMBER_READ, 1, "02540001A9"}, {REQ_MODEM_NUMBER_READ, 2, "02540002A8"},
    {REQ_MODEM_NUMBER_READ, 3, "02540003A7"}, {REQ_MODEM_IP_READ, 0, "025900A5"},
    {REQ_MODEM_PORT_READ, 0, "025B00A3"},     {REQ_MODEM_TEXT_READ, 0, "026200009C"},
    {REQ_MODEM_TEXT_READ, 1, "026200019B"},   {REQ_MODEM_STATION_READ, 0, "026400009A"},
    {REQ_BARO_INFO, 0, "060100F9"},           {REQ_MODEM_ALARM_FLAGS_READ, 0, "0260009E"},
    {REQ_AUTOOFF_READ, 0, "023400CA"},        {REQ_DISPLAY_READ, 0, "023800C6"},
    {REQ_DEFPRESSURE_READ, 0, "024000BE"},    {REQ_PRINT_READ, 0, "024400BA"},
    {REQ_OUTPUTS_READ, 0, "021100000010DD"},  {REQ_OUTPUTS_APPLY, 0, "020800F6"},
    {REQ_HISTORY_READ, 0, "024800B6"},        {REQ_ALARM_FLAGS_READ, 0, "026A0094"},
    {REQ_ALARM_DELAY_READ, 0, "026C0092"},    {REQ_PRINT_HEADER_READ, 0, "02460000B8"},
    {REQ_PRESSURE_EXT, 0, "020300FB"},        {REQ_ASTER_CALDATE, 0, "0111000B0002E1"},
    {REQ_BOREA_CALDATE, 0, "0511000D0002DB"},
};

// The row's index goes into both read counters. Each indexed read then finds it whichever counter
// it uses.
TEST(RequestCatalogue, EveryFixedFrameIsTheDocumentedOne) {
    for (const FixedFrame& f : kFixedFrames) {
        CSequenceCounters counters;
        counters.m_numberIndex = f.index;
        counters.m_textReadIndex = f.index;
        EXPECT_EQ(BuildRequestFrame(f.request, {}, counters), std::string(f.frame) + "\r\n") << "request " << f.request;
    }
}

// Holds the reply rule expected for each request: the prefix a reply must start with, its minimum
// length in characters, its status digit, the acknowledgement member and the notify flag.
struct ReplyRule {
    int request;
    const char* prefix;
    int minLength;    // 0: the reply's decoder tests its own length
    int statusDigit;  // -1: none
    // This points to an int member of CKoralDecoder and is compared with the descriptor's own
    // pointer. It is nullptr for requests with no acknowledgement.
    int CKoralDecoder::*ackFlag;
    bool notifies;
};

using D = CKoralDecoder;

// The reply tables, one row per request.
const std::vector<ReplyRule> kReplyRules = {
    {REQ_PANEL_IDENT, "020A00:0C21:", 25, -1, nullptr, false},
    {REQ_BOREA_INFO, "050100:", 8, -1, nullptr, false},
    {REQ_BOREA_MEASURE, "020200:", 47, -1, nullptr, false},
    {REQ_ASTER_MEASURE, "020000:", 42, -1, nullptr, false},
    {REQ_ASTER_INFO, "010100:", 8, -1, nullptr, false},
    {REQ_PRESSURE, "020100:", 18, -1, nullptr, false},
    {REQ_PANEL_OPTIONS, "020B00:", 8, 8, nullptr, false},
    {REQ_CLOCK_READ, "030000:", 10, -1, nullptr, false},
    {REQ_CLOCK_WRITE, "031000:", 17, 17, &D::m_ackClock, true},
    {REQ_MEMORY_INFO, "040000:", 26, 8, nullptr, false},
    {REQ_MEMORY_SET_1, "040100:", 13, 13, nullptr, false},
    {REQ_MEMORY_SET_2, "040200:", 13, 13, nullptr, false},
    {REQ_MEMORY_APPLY, "040300:", 8, 8, &D::m_ackMemorySettings, true},
    {REQ_MEMORY_PAGE_SELECT, "041000:", 16, 13, nullptr, false},
    {REQ_MEMORY_PAGE_READ, "041100:", 781, 12, nullptr, false},
    {REQ_MEMORY_CLEAR, "041500:", 8, 8, &D::m_ackMemoryClear, false},
    {REQ_MODEM_OPTIONS_READ, "025000:", 8, 8, nullptr, false},
    {REQ_MODEM_REPEAT_READ, "025200:", 8, 8, nullptr, false},
    {REQ_MODEM_NUMBER_READ, "025400:", 11, 11, nullptr, false},
    {REQ_MODEM_IP_READ, "025900:", 8, 8, nullptr, false},
    {REQ_MODEM_PORT_READ, "025B00:", 8, 8, nullptr, false},
    {REQ_MODEM_TEXT_READ, "026200:", 11, 11, nullptr, false},
    {REQ_MODEM_STATION_READ, "026400:", 11, 11, nullptr, false},
    {REQ_MODEM_OPTIONS_WRITE, "025100:", 13, 13, nullptr, false},
    {REQ_MODEM_NUMBER_WRITE, "025500:", 18, 18, nullptr, false},
    {REQ_BARO_INFO, "060100:", 8, -1, nullptr, false},
    {REQ_MODEM_IP_WRITE, "025A00:", 17, 17, nullptr, false},
    {REQ_MODEM_PORT_WRITE, "025C00:", 13, 13, nullptr, false},
    {REQ_MODEM_ALARM_READ, "025D00:", 11, 11, nullptr, false},
    {REQ_MODEM_TEXT_WRITE, "026300:", 18, 18, &D::m_ackPap, true},
    {REQ_MODEM_STATION_WRITE, "026500:", 18, 18, &D::m_ackModemOptions, true},
    {REQ_MODEM_ALARM_FLAGS_READ, "026000:", 8, 8, nullptr, false},
    {REQ_MODEM_ALARM_WRITE, "025E00:", 18, 18, nullptr, false},
    {REQ_MODEM_ALARM_FLAGS_WRITE, "026100:", 13, 13, &D::m_ackModemAlarms, true},
    {REQ_AUTOOFF_READ, "023400:", 11, 8, nullptr, false},
    {REQ_AUTOOFF_WRITE, "023500:", 11, 11, &D::m_ackAutoOff, true},
    {REQ_DISPLAY_READ, "023800:", 13, 8, nullptr, false},
    {REQ_DISPLAY_WRITE, "023900:", 13, 13, &D::m_ackDisplay, true},
    {REQ_DEFPRESSURE_READ, "024000:", 13, 8, nullptr, false},
    {REQ_DEFPRESSURE_WRITE, "024100:", 13, 13, &D::m_ackDefPressure, true},
    {REQ_PRINT_READ, "024400:", 13, 8, nullptr, false},
    {REQ_PRINT_WRITE, "024500:", 13, 13, &D::m_ackPrint, true},
    {REQ_MODEM_REPEAT_WRITE, "025300:", 13, 13, nullptr, false},
    {REQ_PIN_WRITE, "025600:", 17, 17, &D::m_ackPin, true},
    {REQ_OUTPUTS_READ, "021100:", 16, 16, nullptr, false},
    {REQ_OUTPUTS_WRITE, "021200:", 14, 14, nullptr, false},
    {REQ_OUTPUTS_APPLY, "020800:", 6, -1, &D::m_ackOutputs, true},
    {REQ_HISTORY_READ, "024800:", 13, 8, nullptr, false},
    {REQ_HISTORY_WRITE, "024900:", 13, 13, &D::m_ackHistory, true},
    {REQ_ALARM_LEVEL_READ, "026800:", 11, 11, nullptr, false},
    {REQ_ALARM_LEVEL_WRITE, "026900:", 18, 18, nullptr, false},
    {REQ_ALARM_FLAGS_READ, "026A00:", 8, 8, nullptr, false},
    {REQ_ALARM_FLAGS_WRITE, "026B00:", 13, 13, &D::m_ackAlarms, true},
    {REQ_ALARM_DELAY_READ, "026C00:", 8, 8, nullptr, false},
    {REQ_ALARM_DELAY_WRITE, "026D00:", 13, 13, nullptr, false},
    {REQ_PRINT_HEADER_READ, "024600:", 113, 11, nullptr, false},
    {REQ_PRINT_HEADER_WRITE, "024700:", 20, 18, nullptr, false},
    {REQ_PRESSURE_EXT, "020300:", 24, -1, nullptr, false},
    {REQ_ASTER_CALDATE, "011100:", 0, -1, nullptr, false},
    {REQ_BOREA_CALDATE, "051100:", 0, -1, nullptr, false},
};

// The count of sixty rows fails first if a row is missing or added. After that, each descriptor
// field is compared on its own, so a failure names both the field and the request.
TEST(RequestCatalogue, EveryRequestHasItsDocumentedReplyRule) {
    ASSERT_EQ(kReplyRules.size(), 60u);
    for (const ReplyRule& rule : kReplyRules) {
        const RequestDescriptor& d = DescriptorOf(rule.request);
        EXPECT_EQ(d.code, rule.request);
        EXPECT_EQ(d.replyPrefix, rule.prefix) << "request " << rule.request;
        EXPECT_EQ(d.minReplyLength, rule.minLength) << "request " << rule.request;
        EXPECT_EQ(d.statusDigit, rule.statusDigit) << "request " << rule.request;
        EXPECT_EQ(d.ackFlag, rule.ackFlag) << "request " << rule.request;
        EXPECT_EQ(d.notifies, rule.notifies) << "request " << rule.request;
    }
    // Codes outside the table give an empty descriptor: code 0 has no reply prefix and code 61 has
    // unit 0.
    EXPECT_EQ(DescriptorOf(0).replyPrefix, "");
    EXPECT_EQ(DescriptorOf(61).unit, 0);
}

// A reply one character short of its minimum is refused, at the minimum it
// is taken (the lines carry nothing but zeros after the prefix, so no
// status bit is set).
TEST(RequestCatalogue, TheMinimumLengthDecidesBetweenRefusedAndAccepted) {
    // For each rule, a reply line is the prefix padded with '0' characters, followed by the check
    // byte and CR LF. It is fed to the decoder at the minimum length and again two characters
    // below it. REQ_OUTPUTS_APPLY, with a minimum of 6, is skipped because 6 - 2 < 7 + 4.
    for (const ReplyRule& rule : kReplyRules) {
        // Only where a shorter line still holds the prefix, its check byte and CR LF.
        if (rule.minLength - 2 < static_cast<int>(std::string(rule.prefix).size()) + 4) continue;
        // The line's length counts its check byte and CR LF.
        const auto line = [&](int length) {
            std::string body = rule.prefix;
            // The padding digits are all '0', so every status digit after the prefix reads as
            // zero.
            body.resize(static_cast<std::size_t>(length - 4), '0');
            return test::WithLrc(body);
        };
        // For REQ_CLOCK_WRITE, with a minimum of 17, the body is "031000:" plus six zeros (13
        // characters), the accepted line is 17 and the refused line is 15. Each line gets a fresh
        // decoder, so state left by one decode cannot sway the other.
        CKoralDecoder atMinimum;
        const std::string accepted = line(rule.minLength);
        if (static_cast<int>(accepted.size()) != rule.minLength) continue;  // the check byte needs a whole byte
        // DecodeReply returns 1 when it takes the line and 0 when it refuses it.
        EXPECT_EQ(atMinimum.DecodeReply(accepted.data(), rule.minLength, rule.request), 1)
            << "request " << rule.request << ": " << accepted;
        CKoralDecoder shortOne;
        // Two characters under the minimum is one hex byte less.
        const std::string refused = line(rule.minLength - 2);
        EXPECT_EQ(shortOne.DecodeReply(refused.data(), static_cast<int>(refused.size()), rule.request), 0)
            << "request " << rule.request << ": " << refused;
    }
}

// StepModemAlarmIndex moves the index on in place and returns false after the last entry. Starting
// from 0, it runs 0-7, jumps to 64 and stops after 67, twelve indices in all.
TEST(RequestCatalogue, TheModemAlarmTableRunsFromZeroToSevenThenSixtyFourToSixtySeven) {
    std::vector<int> indices{0};
    for (int index = 0; StepModemAlarmIndex(index);) indices.push_back(index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 64, 65, 66, 67}));
    // Converting an entry to its index and back returns the same entry for every table entry.
    for (int entry = 0; entry < kModemAlarmCount; ++entry) {
        EXPECT_EQ(ModemAlarmEntryOfIndex(ModemAlarmIndexOfEntry(entry)), entry);
    }
    // Indices in the gap between 7 and 64, or outside the table, map to -1.
    for (int index : {-1, 8, 63, 68, 255}) EXPECT_EQ(ModemAlarmEntryOfIndex(index), -1) << index;
    // 12 is not a table index, so stepping from it must return false on the first call instead of
    // counting on.
    int spoiled = 12;
    EXPECT_FALSE(StepModemAlarmIndex(spoiled)) << "a spoiled counter cannot loop for ever";
}

}  // namespace
}  // namespace koral
