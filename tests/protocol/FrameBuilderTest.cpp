/*
 * Checks the request frames that BuildRequestFrame produces for the panel. Each frame is
 * upper-case hex of its request bytes, then one check byte that makes all bytes sum to zero modulo
 * 256, then CR LF. Fixed frames are compared whole with literal strings. Parameterised writes are
 * compared on their leading bytes only, leaving the check byte to the sum check. Two inputs supply
 * a write's content: COutgoingValues holds the values to send, and CSequenceCounters picks the
 * index, chunk or step of a multi-frame write. The last test builds every request code from
 * default inputs and again from extreme ones.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"

namespace koral {
namespace {

// Both value structs default to empty, so a fixed request can be built from its code alone.
std::string Frame(int request, const COutgoingValues& out = {}, const CSequenceCounters& counters = {}) {
    return BuildRequestFrame(request, out, counters);
}

// Only '0'-'9' and upper-case 'A'-'F' count as hex digits. Lower case, other letters, punctuation,
// NUL and bytes outside ASCII all give 0 rather than an error.
TEST(HexValueTest, DigitsAndEverythingElse) {
    EXPECT_EQ(HexValue('0'), 0);
    EXPECT_EQ(HexValue('9'), 9);
    EXPECT_EQ(HexValue('A'), 10);
    EXPECT_EQ(HexValue('F'), 15);
    for (char c : {'a', 'f', 'G', ':', ' ', '\0', '\xFF'}) EXPECT_EQ(HexValue(c), 0) << int(c);
}

// LrcOf returns the byte that brings the hex bytes' sum to zero. "030000" sums to 0x03, so it
// gives 0x100 - 0x03 = 0xFD. "FF01" sums to 0x100, whose low byte is already 0, so it gives 0.
// SumHexBytes adds 02 + 01 + 00 + 10 = 0x13, passing over the colons.
TEST(LrcTest, WorkedExampleAndZeroSum) {
    EXPECT_EQ(LrcOf("030000"), 0xFD);
    EXPECT_EQ(LrcOf("000000"), 0x00);
    EXPECT_EQ(LrcOf("FF01"), 0x00);
    EXPECT_EQ(SumHexBytes("0201:00:10"), 0x13);  // ':' at a byte start is skipped
}

// The fixed frames exactly as the panel's catalogue lists them.
TEST(FrameBuilderTest, FixedFramesMatchCatalogue) {
    struct Case {
        int request;
        const char* frame;
    };
    const Case cases[] = {
        {REQ_PANEL_IDENT, "020A00F4"},         {REQ_BOREA_INFO, "050100FA"},
        {REQ_BOREA_MEASURE, "020200FC"},       {REQ_ASTER_MEASURE, "020000FE"},
        {REQ_ASTER_INFO, "010100FE"},          {REQ_PRESSURE, "020100FD"},
        {REQ_PANEL_OPTIONS, "020B00F3"},       {REQ_CLOCK_READ, "030000FD"},
        {REQ_MEMORY_INFO, "040000FC"},         {REQ_MEMORY_APPLY, "040300F9"},
        {REQ_MEMORY_CLEAR, "041500E7"},        {REQ_MODEM_OPTIONS_READ, "025000AE"},
        {REQ_MODEM_REPEAT_READ, "025200AC"},   {REQ_MODEM_NUMBER_READ, "02540000AA"},
        {REQ_MODEM_IP_READ, "025900A5"},       {REQ_MODEM_PORT_READ, "025B00A3"},
        {REQ_MODEM_TEXT_READ, "026200009C"},   {REQ_MODEM_STATION_READ, "026400009A"},
        {REQ_BARO_INFO, "060100F9"},           {REQ_MODEM_ALARM_FLAGS_READ, "0260009E"},
        {REQ_AUTOOFF_READ, "023400CA"},        {REQ_DISPLAY_READ, "023800C6"},
        {REQ_DEFPRESSURE_READ, "024000BE"},    {REQ_PRINT_READ, "024400BA"},
        {REQ_OUTPUTS_READ, "021100000010DD"},  {REQ_OUTPUTS_APPLY, "020800F6"},
        {REQ_HISTORY_READ, "024800B6"},        {REQ_ALARM_FLAGS_READ, "026A0094"},
        {REQ_ALARM_DELAY_READ, "026C0092"},    {REQ_PRINT_HEADER_READ, "02460000B8"},
        {REQ_PRESSURE_EXT, "020300FB"},        {REQ_ASTER_CALDATE, "0111000B0002E1"},
        {REQ_BOREA_CALDATE, "0511000D0002DB"},
    };
    // Each expected frame is the hex string plus CR LF. For "020A00F4", 02 + 0A + 00 = 0x0C and
    // 0x100 - 0x0C = 0xF4.
    for (const Case& c : cases) {
        EXPECT_EQ(Frame(c.request), std::string(c.frame) + "\r\n") << "request " << c.request;
    }
}

// An indexed read carries its counter in the last data byte, so the check byte drops by one per
// step: index 0 gives AA and index 3 gives A7.
TEST(FrameBuilderTest, IndexedFixedFrames) {
    const char* numberFrames[] = {"02540000AA", "02540001A9", "02540002A8", "02540003A7"};
    for (int i = 0; i < 4; ++i) {
        CSequenceCounters c;
        c.m_numberIndex = i;
        EXPECT_EQ(Frame(REQ_MODEM_NUMBER_READ, {}, c), std::string(numberFrames[i]) + "\r\n");
    }
    CSequenceCounters c;
    c.m_textReadIndex = 1;
    EXPECT_EQ(Frame(REQ_MODEM_TEXT_READ, {}, c), "026200019B\r\n");
}

// Each write places its value right after the three-byte request head. Only that part is compared,
// leaving the check byte to the well-formed test below.
TEST(FrameBuilderTest, FormattedParameters) {
    COutgoingValues out;
    CSequenceCounters counters;
    out.m_outDisplayFlags = 255;
    EXPECT_EQ(Frame(REQ_DISPLAY_WRITE, out).substr(0, 10), "02390000FF");  // a word is always 4 digits

    // A 32-bit clock value goes out as eight hex digits, most significant byte first.
    out.m_outClockSeconds = 0x12345678;
    EXPECT_EQ(Frame(REQ_CLOCK_WRITE, out).substr(0, 14), "03100012345678");

    // The page number comes from the counters, not from the outgoing values. The select frame adds
    // a 00 byte after the page that the read frame does not carry.
    counters.m_memPage = 0x2A;
    EXPECT_EQ(Frame(REQ_MEMORY_PAGE_SELECT, out, counters).substr(0, 10), "0410002A00");
    EXPECT_EQ(Frame(REQ_MEMORY_PAGE_READ, out, counters).substr(0, 8), "0411002A");

    // Each address octet is one byte: 192, 168, 1 and 10 become C0 A8 01 0A.
    out.m_outModemIp = {192, 168, 1, 10};
    EXPECT_EQ(Frame(REQ_MODEM_IP_WRITE, out).substr(0, 14), "025A00C0A8010A");

    out.m_outAutoOff = 0x1E;
    EXPECT_EQ(Frame(REQ_AUTOOFF_WRITE, out).substr(0, 8), "0235001E");

    // The outputs write takes two frames chosen by m_outputsStep. Step 0 sends the byte 0D
    // followed by m_outOutputsD, and step 1 sends 0F followed by m_outOutputsF.
    out.m_outOutputsD = 0x11;
    out.m_outOutputsF = 0x22;
    counters.m_outputsStep = 0;
    EXPECT_EQ(Frame(REQ_OUTPUTS_WRITE, out, counters).substr(0, 10), "0212000D11");
    counters.m_outputsStep = 1;
    EXPECT_EQ(Frame(REQ_OUTPUTS_WRITE, out, counters).substr(0, 10), "0212000F22");
}

// Table writes send an index byte, then the value as three bytes of two's complement, so -5
// becomes FFFFFB and -100 becomes FFFF9C. Seven bytes make 14 hex digits; the check byte and CR LF
// bring the frame to 18 characters.
TEST(FrameBuilderTest, TableValuesAs24Bit) {
    struct Case {
        int request;
        int index;
        std::int32_t value;
        const char* start;
    };
    const Case cases[] = {
        {REQ_MODEM_ALARM_WRITE, 1, -5, "025E0001FFFFFB"},     {REQ_MODEM_ALARM_WRITE, 4, 5, "025E0004000005"},
        {REQ_MODEM_ALARM_WRITE, 65, 0x123, "025E0041000123"}, {REQ_ALARM_LEVEL_WRITE, 2, -100, "02690002FFFF9C"},
        {REQ_ALARM_LEVEL_WRITE, 7, 2500, "026900070009C4"},
    };
    for (const Case& c : cases) {
        COutgoingValues out;
        CSequenceCounters counters;
        // Modem alarm indices 0-7 map to array entries 0-7, and 64-67 map to entries 8-11, so
        // index 65 is stored in entry 9.
        if (c.request == REQ_MODEM_ALARM_WRITE) {
            counters.m_modemAlarmIndex = c.index;
            out.m_outModemAlarm[static_cast<size_t>(c.index < 8 ? c.index : c.index - 64 + 8)] = c.value;
        } else {
            counters.m_alarmLevelIndex = c.index;
            out.m_outAlarmLevel[static_cast<size_t>(c.index)] = c.value;
        }
        const std::string frame = Frame(c.request, out, counters);
        EXPECT_EQ(frame.substr(0, 14), c.start);
        EXPECT_EQ(frame.size(), 18u);
    }
}

// The PIN goes out as four ASCII digits, zero-padded on the left. For example, 42 becomes "0042",
// which is bytes 30 30 34 32.
TEST(FrameBuilderTest, PinDigitsAlwaysFour) {
    struct Case {
        int pin;
        const char* start;
    };
    const Case cases[] = {{1234, "02560031323334"}, {42, "02560030303432"}, {0, "02560030303030"}};
    for (const Case& c : cases) {
        COutgoingValues out;
        out.m_outPin = c.pin;
        EXPECT_EQ(Frame(REQ_PIN_WRITE, out).substr(0, 14), c.start) << c.pin;
    }
}

// A text write sends three characters per frame after a byte of index * 16 + chunk. Text 2, chunk
// 10 gives 2A and takes characters 30-32, "PAP" = 50 41 50. Number 3, chunk 1 gives 31 and takes
// characters 3-5, "123" = 31 32 33.
TEST(FrameBuilderTest, TextChunks) {
    COutgoingValues out;
    CSequenceCounters counters;
    out.m_outModemText[2] = std::string(30, 'x') + "PAP";
    counters.m_textIndex = 2;
    counters.m_textChunk = 10;
    EXPECT_EQ(Frame(REQ_MODEM_TEXT_WRITE, out, counters).substr(0, 14), "0263002A504150");

    out.m_outModemNumber[3] = "+48123456789   ";
    counters.m_numberIndex = 3;
    counters.m_numberChunk = 1;
    EXPECT_EQ(Frame(REQ_MODEM_NUMBER_WRITE, out, counters).substr(0, 14), "02550031313233");

    // The station has a single text, so its byte is the chunk number alone.
    out.m_outModemStation = "ST1";
    counters.m_stationChunk = 0;
    EXPECT_EQ(Frame(REQ_MODEM_STATION_WRITE, out, counters).substr(0, 14), "02650000535431");
    // Beyond the end of a text a chunk carries spaces, never bytes past the buffer.
    counters.m_stationChunk = 4;
    EXPECT_EQ(Frame(REQ_MODEM_STATION_WRITE, out, counters).substr(0, 14), "02650004202020");
}

// The print header fills missing characters with 00 instead of spaces. "AB" gives 41 42 00 in
// chunk 0, and every later chunk up to 15 carries three zero bytes.
TEST(FrameBuilderTest, PrintHeaderChunksZeroFilled) {
    COutgoingValues out;
    CSequenceCounters counters;
    out.m_outPrintHeader = "AB";
    counters.m_headerChunk = 0;
    EXPECT_EQ(Frame(REQ_PRINT_HEADER_WRITE, out, counters).substr(0, 14), "02470000414200");
    for (int chunk = 1; chunk <= 15; ++chunk) {
        counters.m_headerChunk = chunk;
        std::string expected = "024700";
        // AppendHexByte writes the chunk as two upper-case digits, the same form as the frame's
        // own chunk byte.
        AppendHexByte(expected, static_cast<std::uint8_t>(chunk));
        expected += "000000";
        EXPECT_EQ(Frame(REQ_PRINT_HEADER_WRITE, out, counters).substr(0, 14), expected);
    }
}

// Codes outside the request range, whether below, just above or far above it, give an empty string
// instead of a frame.
TEST(FrameBuilderTest, InvalidCodesGiveNoFrame) {
    for (int code : {-1, 0, 61, 1000}) EXPECT_TRUE(Frame(code).empty()) << code;
}

// Every frame of every request, over a spread of outgoing values: sums to 0,
// has one of the five lengths, is upper-case hex and ends in CR LF.
TEST(FrameBuilderTest, EveryFrameIsWellFormed) {
    // Each field gets its largest or oddest value: all-ones words, number bytes outside ASCII, a
    // 40-character station, a 400-character header and 32-bit table values that must fit in 24
    // bits. The counters sit at their highest index, chunk or step.
    COutgoingValues extremes;
    extremes.m_outClockSeconds = 0xFFFFFFFF;
    extremes.m_outMemoryInterval = extremes.m_outMemoryFlags = 0xFFFF;
    extremes.m_outModemOptions = extremes.m_outModemPort = extremes.m_outDisplayFlags = 0xFFFF;
    extremes.m_outModemNumber.fill("\xFF\xFE\x01");
    extremes.m_outModemText.fill("");
    extremes.m_outModemStation = std::string(40, 'z');
    extremes.m_outModemIp = {255, 255, 255, 255};
    extremes.m_outModemAlarm.fill(-0x7FFFFFFF);
    extremes.m_outAlarmLevel.fill(0x7FFFFFFF);
    extremes.m_outPin = 99999;
    extremes.m_outAutoOff = 255;
    extremes.m_outPrintHeader = std::string(400, '\x7F');
    CSequenceCounters high;
    high.m_numberIndex = 3;
    high.m_numberChunk = 4;
    high.m_textIndex = 2;
    high.m_textChunk = 10;
    high.m_stationChunk = 4;
    high.m_modemAlarmIndex = 67;
    high.m_alarmLevelIndex = 7;
    high.m_headerChunk = 15;
    high.m_outputsStep = 1;
    high.m_memPage = 255;

    // The first pair uses all defaults and the second the extremes, so every request is built both
    // ways.
    const std::pair<COutgoingValues, CSequenceCounters> spreads[] = {{{}, {}}, {extremes, high}};
    for (const auto& [out, counters] : spreads) {
        for (int code = kFirstRequest; code <= kLastRequest; ++code) {
            const std::string frame = Frame(code, out, counters);
            SCOPED_TRACE("request " + std::to_string(code) + ": " + frame);
            // Four to eight bytes give 8 to 16 hex digits, plus CR LF.
            ASSERT_GE(frame.size(), 10u);
            EXPECT_TRUE(frame.size() == 10 || frame.size() == 12 || frame.size() == 14 || frame.size() == 16 ||
                        frame.size() == 18);
            EXPECT_EQ(frame.substr(frame.size() - 2), "\r\n");
            const std::string hex = frame.substr(0, frame.size() - 2);
            for (char ch : hex) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch)) || (ch >= 'A' && ch <= 'F'));
            // The check byte makes the bytes sum to 0 modulo 256 whatever the content, so this
            // must hold for the extremes too.
            EXPECT_EQ(SumHexBytes(hex), 0);
            // A frame starts with the same three bytes as the reply prefix its request expects.
            EXPECT_EQ(frame.substr(0, 6), std::string(ReplyPrefixOf(code).substr(0, 6)));
        }
    }
}

}  // namespace
}  // namespace koral
