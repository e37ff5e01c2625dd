/*
 * Tests how the decoder handles settings replies. These include word-sized reads, texts and
 * tables, write replies that set acknowledgement flags and notify a listener, and a check that
 * refused lines change no state. The fixture registers an AckRecorder through SetAckListener in
 * its constructor, so each notification during a test is recorded in order. Decode builds the line
 * with WithLrc and can spoil the check byte on request. Snapshot prints nearly every public field,
 * so two decoder states can be compared as strings.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/ReplyLine.h"
#include "protocol/KoralDecoder.h"
#include "protocol/KoralRequest.h"

namespace koral {
namespace {

using test::Put;
using test::ReplyBody;
using test::WithLrc;

// Records each request passed to OnWriteAcknowledged in call order, so tests can compare the exact
// list of notifications.
class AckRecorder : public IWriteAckListener {
public:
    void OnWriteAcknowledged(int request) override { calls.push_back(request); }
    std::vector<int> calls;
};

class DecoderSettingsTest : public ::testing::Test {
protected:
    DecoderSettingsTest() { d.SetAckListener(&acks); }

    // A nonzero lrcDelta produces a line whose check byte doesn't match, which the decoder must
    // refuse.
    int Decode(const std::string& body, int request, int lrcDelta = 0) {
        const std::string line = WithLrc(body, lrcDelta);
        return d.DecodeReply(line.data(), static_cast<int>(line.size()), request);
    }
    // Characters as the panel sends them: two hex digits each, no separator.
    static std::string HexText(const std::string& text) {
        std::string hex;
        for (unsigned char c : text) AppendHexByte(hex, c);
        return hex;
    }

    CKoralDecoder d;
    AckRecorder acks;
};

TEST_F(DecoderSettingsTest, WordReadsStoreWordTen) {
    struct Case {
        int request;
        // A pointer to member lets one loop check ten different fields with the same steps.
        int CKoralDecoder::*member;
    };
    const Case cases[] = {
        {REQ_MODEM_OPTIONS_READ, &CKoralDecoder::m_modemOptions},
        {REQ_MODEM_REPEAT_READ, &CKoralDecoder::m_modemRepeat},
        {REQ_MODEM_PORT_READ, &CKoralDecoder::m_modemPort},
        {REQ_MODEM_ALARM_FLAGS_READ, &CKoralDecoder::m_modemAlarmFlags},
        {REQ_DISPLAY_READ, &CKoralDecoder::m_displayFlags},
        {REQ_DEFPRESSURE_READ, &CKoralDecoder::m_defPressure},
        {REQ_PRINT_READ, &CKoralDecoder::m_printOptions},
        {REQ_HISTORY_READ, &CKoralDecoder::m_historyFlags},
        {REQ_ALARM_FLAGS_READ, &CKoralDecoder::m_alarmFlags},
        {REQ_ALARM_DELAY_READ, &CKoralDecoder::m_alarmDelay},
    };
    for (const Case& c : cases) {
        std::string body = ReplyBody(c.request, 14);
        Put(body, 10, "ABCD");
        ASSERT_EQ(Decode(body, c.request), 1) << c.request;
        // The four hex digits at position 10 are stored as one 16-bit word.
        EXPECT_EQ(d.*(c.member), 0xABCD) << c.request;
        Put(body, 8, "1");  // the panel declines
        Put(body, 10, "1111");
        // A declined reply returns 0 and keeps the earlier value, even though its word field has
        // changed.
        EXPECT_EQ(Decode(body, c.request), 0) << c.request;
        EXPECT_EQ(d.*(c.member), 0xABCD) << c.request;
    }
}

TEST_F(DecoderSettingsTest, SupportFlagsAreStoredBeforeTheStatusTest) {
    std::string modem = ReplyBody(REQ_MODEM_OPTIONS_READ, 14);
    d.m_modemEnabled = 1;
    // Digit 4 at position 7 switches modem support off. It is applied even though the reply is
    // declined, which is what the test name means by stored before the status test.
    Put(modem, 7, "4");  // support switched off
    Put(modem, 8, "1");  // and declined
    EXPECT_EQ(Decode(modem, REQ_MODEM_OPTIONS_READ), 0);
    EXPECT_EQ(d.m_modemEnabled, 0);

    std::string print = ReplyBody(REQ_PRINT_READ, 14);
    Put(print, 8, "1");
    EXPECT_EQ(Decode(print, REQ_PRINT_READ), 0);
    // The printer flag ends as 1 after a declined print read.
    EXPECT_EQ(d.m_printerEnabled, 1);

    std::string alarm = ReplyBody(REQ_MODEM_ALARM_READ, 20);
    // The alarm and PIN replies carry the same support digit and status digit, just at later
    // positions.
    Put(alarm, 10, "4");
    Put(alarm, 11, "1");
    d.m_modemEnabled = 1;
    EXPECT_EQ(Decode(alarm, REQ_MODEM_ALARM_READ), 0);
    EXPECT_EQ(d.m_modemEnabled, 0);

    std::string pin = ReplyBody(REQ_PIN_WRITE, 18);
    Put(pin, 16, "4");
    Put(pin, 17, "1");
    d.m_modemEnabled = 1;
    EXPECT_EQ(Decode(pin, REQ_PIN_WRITE), 0);
    EXPECT_EQ(d.m_modemEnabled, 0);
    // Even though the modem flag is cleared, the declined PIN write sets no acknowledgement and
    // notifies no one.
    EXPECT_EQ(d.m_ackPin, 0);
    EXPECT_TRUE(acks.calls.empty());
}

TEST_F(DecoderSettingsTest, ModemTexts) {
    std::string number = ReplyBody(REQ_MODEM_NUMBER_READ, 13);
    // Digit 8 selects the number slot, and slot 2 is accepted.
    Put(number, 8, "2");
    number += HexText("+4812345678") + "FFFFFF";
    ASSERT_EQ(Decode(number, REQ_MODEM_NUMBER_READ), 1);
    EXPECT_EQ(d.m_modemNumber[2], "+4812345678   ");  // FF, unprogrammed, is a space

    // Slot 4 is refused.
    Put(number, 8, "4");
    EXPECT_EQ(Decode(number, REQ_MODEM_NUMBER_READ), 0);

    std::string text = ReplyBody(REQ_MODEM_TEXT_READ, 13);
    Put(text, 8, "1");
    // A modem text is 32 characters long, and slot 1 is accepted while slot 2 is refused.
    text += HexText(std::string(31, 'a') + "z");
    ASSERT_EQ(Decode(text, REQ_MODEM_TEXT_READ), 1);
    EXPECT_EQ(d.m_modemText[1], std::string(31, 'a') + "z");
    Put(text, 8, "2");
    EXPECT_EQ(Decode(text, REQ_MODEM_TEXT_READ), 0);

    std::string station = ReplyBody(REQ_MODEM_STATION_READ, 13) + HexText("STACJA-01     ");
    ASSERT_EQ(Decode(station, REQ_MODEM_STATION_READ), 1);
    EXPECT_EQ(d.m_modemStation, "STACJA-01     ");

    std::string ip = ReplyBody(REQ_MODEM_IP_READ, 18);
    Put(ip, 10, "C0A8010A");
    ASSERT_EQ(Decode(ip, REQ_MODEM_IP_READ), 1);
    // The eight hex digits become four bytes, most significant first: C0 A8 01 0A give
    // 192.168.1.10.
    EXPECT_EQ(d.m_modemIp, (std::array<std::uint8_t, 4>{192, 168, 1, 10}));
}

TEST_F(DecoderSettingsTest, ModemAlarmTable) {
    struct Case {
        const char* index;
        const char* digits;
        size_t entry;
        std::int32_t expected;
    };
    // Some entries are unsigned and others signed. For signed ones the last five digits are read
    // and 2^20 is subtracted when their top bit is set: for example, FFFFB is 1048571, minus
    // 1048576 gives -5, while 00123 stays 291.
    const Case cases[] = {
        {"05", "800000", 5, 8388608},   // unsigned
        {"01", "800000", 1, -1048576},  // the last five digits minus 2^20
        {"00", "FFFFFB", 0, -5},       {"03", "000123", 3, 0x123}, {"41", "00ABCD", 9, 0xABCD},
    };
    for (const Case& c : cases) {
        std::string body = ReplyBody(REQ_MODEM_ALARM_READ, 20);
        Put(body, 7, c.index);
        Put(body, 13, c.digits);
        ASSERT_EQ(Decode(body, REQ_MODEM_ALARM_READ), 1);
        EXPECT_EQ(d.m_modemAlarm[c.entry], c.expected) << c.index << " " << c.digits;
    }
    // The whole table is copied, so the unknown-index case can show that no entry changed.
    const auto before = d.m_modemAlarm;
    std::string unknown = ReplyBody(REQ_MODEM_ALARM_READ, 20);
    Put(unknown, 7, "20");
    Put(unknown, 13, "123456");
    // An unknown index is still accepted, but nothing is stored.
    EXPECT_EQ(Decode(unknown, REQ_MODEM_ALARM_READ), 1);
    EXPECT_EQ(d.m_modemAlarm, before);
}

TEST_F(DecoderSettingsTest, AlarmLevels) {
    struct Case {
        const char* index;
        const char* digits;
        std::int32_t expected;
    };
    for (const Case& c : {Case{"02", "FFFFFF9C", -100}, Case{"06", "00001388", 5000}, Case{"00", "000009C4", 2500}}) {
        std::string body = ReplyBody(REQ_ALARM_LEVEL_READ, 22);
        Put(body, 7, c.index);
        Put(body, 13, c.digits);
        ASSERT_EQ(Decode(body, REQ_ALARM_LEVEL_READ), 1);
        // The index's second hex digit selects the entry, and the eight digits are read as a
        // signed 32-bit value.
        EXPECT_EQ(d.m_alarmLevel[static_cast<size_t>(HexValue(c.index[1]))], c.expected);
    }
}

TEST_F(DecoderSettingsTest, AutoOffOutputsAndPrintHeader) {
    std::string autoOff = ReplyBody(REQ_AUTOOFF_READ, 12);
    // 0x3C is 60.
    Put(autoOff, 10, "3C");
    ASSERT_EQ(Decode(autoOff, REQ_AUTOOFF_READ), 1);
    EXPECT_EQ(d.m_autoOff, 60);

    // The 16-byte block: data byte at address a stands at 18 + 3a.
    std::string outputs = ReplyBody(REQ_OUTPUTS_READ, 18);
    for (int a = 0; a < 16; ++a) {
        AppendHexByte(outputs, static_cast<std::uint8_t>(0xA0 + a));
        outputs += ':';
    }
    ASSERT_EQ(Decode(outputs, REQ_OUTPUTS_READ), 1);
    // The entries stored are the bytes at addresses 0xD and 0xF of the block.
    EXPECT_EQ(d.m_outputsD, 0xAD);
    EXPECT_EQ(d.m_outputsF, 0xAF);

    // The header text ends at the first 00 byte, so the junk after it is ignored.
    std::string header = ReplyBody(REQ_PRINT_HEADER_READ, 13) + HexText("Lab 3") + "00" + HexText("junk");
    // The body is padded to 113 characters, the length used for a header reply here.
    header.resize(113, '0');
    ASSERT_EQ(Decode(header, REQ_PRINT_HEADER_READ), 1);
    EXPECT_EQ(d.m_printHeader, "Lab 3");

    std::string empty = ReplyBody(REQ_PRINT_HEADER_READ, 113);
    // An all-zero body gives an empty header and is still accepted.
    ASSERT_EQ(Decode(empty, REQ_PRINT_HEADER_READ), 1);
    EXPECT_EQ(d.m_printHeader, "");
}

// Every write reply: the flag it sets and whether the main window is told.
TEST_F(DecoderSettingsTest, WriteAcknowledgements) {
    struct Case {
        int request;
        int CKoralDecoder::*flag;
        bool notifies;
        int length;
        int status;
    };
    // Each case gives the body length and the position of the status digit. Only the header write
    // has its status before the end (18 of 20). Memory clear sets its flag without notifying, and
    // the last five requests set no flag at all.
    const Case cases[] = {
        {REQ_CLOCK_WRITE, &CKoralDecoder::m_ackClock, true, 17, 17},
        {REQ_MEMORY_APPLY, &CKoralDecoder::m_ackMemorySettings, true, 8, 8},
        {REQ_MEMORY_CLEAR, &CKoralDecoder::m_ackMemoryClear, false, 8, 8},
        {REQ_MODEM_ALARM_FLAGS_WRITE, &CKoralDecoder::m_ackModemAlarms, true, 13, 13},
        {REQ_AUTOOFF_WRITE, &CKoralDecoder::m_ackAutoOff, true, 11, 11},
        {REQ_DISPLAY_WRITE, &CKoralDecoder::m_ackDisplay, true, 13, 13},
        {REQ_DEFPRESSURE_WRITE, &CKoralDecoder::m_ackDefPressure, true, 13, 13},
        {REQ_PRINT_WRITE, &CKoralDecoder::m_ackPrint, true, 13, 13},
        {REQ_PIN_WRITE, &CKoralDecoder::m_ackPin, true, 17, 17},
        {REQ_HISTORY_WRITE, &CKoralDecoder::m_ackHistory, true, 13, 13},
        {REQ_ALARM_FLAGS_WRITE, &CKoralDecoder::m_ackAlarms, true, 13, 13},
        {REQ_MEMORY_SET_1, nullptr, false, 13, 13},
        {REQ_MODEM_NUMBER_WRITE, nullptr, false, 18, 18},
        {REQ_MODEM_ALARM_WRITE, nullptr, false, 18, 18},
        {REQ_OUTPUTS_WRITE, nullptr, false, 14, 14},
        {REQ_PRINT_HEADER_WRITE, nullptr, false, 20, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("request " + std::to_string(c.request));
        acks.calls.clear();
        std::string body = ReplyBody(c.request, static_cast<size_t>(c.length));
        Put(body, static_cast<size_t>(c.status), "1");
        EXPECT_EQ(Decode(body, c.request), 0);  // declined
        if (c.flag) {
            // Each flag appears once in the table, so checking it after the declined reply shows
            // the refusal set nothing.
            EXPECT_EQ(d.*(c.flag), 0);
        }
        EXPECT_TRUE(acks.calls.empty());

        Put(body, static_cast<size_t>(c.status), "0");
        EXPECT_EQ(Decode(body, c.request), 1);
        if (c.flag) {
            EXPECT_EQ(d.*(c.flag), 1);
        }
        EXPECT_EQ(acks.calls, c.notifies ? std::vector<int>{c.request} : std::vector<int>{});
    }
}

TEST_F(DecoderSettingsTest, PapFlagOnlyOnTheLastChunkOfTextTwo) {
    struct Case {
        const char* indexAndChunk;
        int ack;
    };
    for (const Case& c : {Case{"2A", 1}, Case{"29", 0}, Case{"1A", 0}}) {
        d.m_ackPap = 0;
        acks.calls.clear();
        std::string body = ReplyBody(REQ_MODEM_TEXT_WRITE, 18);
        // The first digit is the text index and the second the chunk. Only text 2, chunk A raises
        // the flag and notifies; chunk 9 or text 1 do not.
        Put(body, 7, c.indexAndChunk);
        EXPECT_EQ(Decode(body, REQ_MODEM_TEXT_WRITE), 1);
        EXPECT_EQ(d.m_ackPap, c.ack) << c.indexAndChunk;
        EXPECT_EQ(acks.calls.size(), static_cast<size_t>(c.ack));
        // The modem flag ends as 1 after each text write reply.
        EXPECT_EQ(d.m_modemEnabled, 1);
    }
}

// The station name goes out in five chunks; only the reply to the last one
// confirms the modem options, so nothing cuts the name short.
TEST_F(DecoderSettingsTest, ModemOptionsFlagOnlyOnTheLastStationChunk) {
    struct Case {
        const char* indexAndChunk;
        const char* status;
        int ack;
    };
    for (const Case& c : {Case{"04", "0", 1}, Case{"00", "0", 0}, Case{"03", "0", 0}, Case{"04", "1", 0}}) {
        d.m_ackModemOptions = 0;
        acks.calls.clear();
        std::string body = ReplyBody(REQ_MODEM_STATION_WRITE, 18);
        Put(body, 7, c.indexAndChunk);
        // The status digit sits right after the 18-character body.
        Put(body, 18, c.status);
        // A declined last chunk returns 0, neither setting the flag nor notifying.
        EXPECT_EQ(Decode(body, REQ_MODEM_STATION_WRITE), c.status[0] == '0' ? 1 : 0) << c.indexAndChunk;
        EXPECT_EQ(d.m_ackModemOptions, c.ack) << c.indexAndChunk;
        EXPECT_EQ(acks.calls, c.ack ? std::vector<int>{REQ_MODEM_STATION_WRITE} : std::vector<int>{});
    }
}

TEST_F(DecoderSettingsTest, OutputsApplyHasNoStatusBit) {
    // The reply is just the prefix plus a digit, and even a set low bit is accepted.
    const std::string body = std::string(ReplyPrefixOf(REQ_OUTPUTS_APPLY)) + "1";  // a set bit 0 declines nothing
    EXPECT_EQ(Decode(body, REQ_OUTPUTS_APPLY), 1);
    EXPECT_EQ(d.m_ackOutputs, 1);
    EXPECT_EQ(acks.calls, std::vector<int>{REQ_OUTPUTS_APPLY});
}

// Everything a decoder holds, as text, to compare whole states.
std::string Snapshot(const CKoralDecoder& x) {
    std::ostringstream s;
    // Arrays are sampled at their ends rather than printed in full, and '|' separates groups of
    // fields.
    s << x.m_temp1 << x.m_temp2 << x.m_rh << x.m_dp << x.m_wb << x.m_pressure << '|' << x.m_temp1Error << x.m_temp2Error
      << x.m_rhError << x.m_dpError << x.m_wbError << x.m_pressureError << x.m_tempHiRes << x.m_noBarometer
      << x.m_measureError << '|' << x.m_firmwareVersion << ',' << x.m_panelSerial << x.m_asterSupported
      << x.m_boreaSupported << x.m_printerSupport << x.m_modemSupport << x.m_baroSensorType << '|' << x.m_asterAbsent
      << x.m_asterNoTemp1 << x.m_asterNoRh << x.m_asterCalError << x.m_asterVersion << x.m_asterSerial
      << x.m_asterCalMonth << x.m_asterCalYear << x.m_boreaAbsent << x.m_boreaHasTemp1 << x.m_boreaHasTemp2
      << x.m_boreaHasHumidity << x.m_boreaFineRes << x.m_boreaCalError << x.m_boreaVersion << x.m_boreaSerial
      << x.m_boreaCalMonth << x.m_boreaCalYear << '|' << x.m_baroPresent << x.m_baroFlag << x.m_baroVersion
      << x.m_baroCalMonth << x.m_baroCalYear << '|' << x.m_panelSeconds << x.m_panelTime.wYear << x.m_panelTime.wMonth
      << x.m_panelTime.wDay << x.m_panelTime.wHour << '|' << x.m_memoryPages << x.m_memorySetting1 << x.m_memorySetting2
      << x.m_pageEmpty << int(x.m_page[0]) << int(x.m_page[255]) << '|' << x.m_modemOptions << x.m_modemRepeat
      << x.m_modemNumber[0] << x.m_modemNumber[3] << int(x.m_modemIp[0]) << x.m_modemPort << x.m_modemText[0]
      << x.m_modemText[1] << x.m_modemStation << x.m_modemAlarm[0] << x.m_modemAlarm[11] << x.m_modemAlarmFlags
      << x.m_autoOff << x.m_displayFlags << x.m_defPressure << x.m_printOptions << x.m_outputsD << x.m_outputsF
      << x.m_historyFlags << x.m_alarmLevel[0] << x.m_alarmLevel[7] << x.m_alarmFlags << x.m_alarmDelay
      << x.m_printHeader << '|' << x.m_modemEnabled << x.m_printerEnabled << '|' << x.m_ackClock
      << x.m_ackMemorySettings << x.m_ackMemoryClear << x.m_ackPap << x.m_ackModemOptions << x.m_ackModemAlarms
      << x.m_ackAutoOff << x.m_ackDisplay << x.m_ackDefPressure << x.m_ackPrint << x.m_ackPin << x.m_ackOutputs
      << x.m_ackHistory << x.m_ackAlarms;
    return s.str();
}

// A reply of the right kind but with a bad check byte, or one for another
// request, leaves the whole state as it was.
TEST_F(DecoderSettingsTest, RefusedLinesChangeNothing) {
    // Every request code is tried with a 120-character body whose tail is hex noise, so it is long
    // enough for any reply.
    for (int request = kFirstRequest; request <= kLastRequest; ++request) {
        SCOPED_TRACE("request " + std::to_string(request));
        std::string body = ReplyBody(request, 120);
        for (size_t i = 13; i < body.size(); ++i) body[i] = "0123456789ABCDEF"[(i * 7) % 16];
        const std::string before = Snapshot(d);
        EXPECT_EQ(Decode(body, request, 1), 0);
        EXPECT_EQ(Snapshot(d), before);
        // The other request is chosen so it never equals the one tried.
        const int other = request == REQ_CLOCK_READ ? REQ_PRESSURE : REQ_CLOCK_READ;
        // Identification is skipped because a refused identification raises the measurement error,
        // which would change the snapshot.
        if (request != REQ_PANEL_IDENT && other != REQ_PANEL_IDENT) {
            EXPECT_EQ(Decode(body, other), 0);
            EXPECT_EQ(Snapshot(d), before);
        }
    }
    // No refused line, in any request, notifies the listener.
    EXPECT_TRUE(acks.calls.empty());
}

}  // namespace
}  // namespace koral
