/*
 * Builds panel reply lines with ReplyBody, Put and WithLrc and checks what the decoder stores from
 * them. ReplyBody gives a body with the right prefix and length, Put overwrites characters at
 * fixed positions, and WithLrc appends the check byte. Each test passes the line to DecodeReply
 * with the request it answers. It then reads the decoder's public members directly, expecting a
 * return of 1 for an accepted reply and 0 for a refused one. Every test builds its own
 * CKoralDecoder, so no state carries from one test to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ReplyLine.h"
#include "protocol/KoralDecoder.h"
#include "protocol/KoralRequest.h"

namespace koral {
namespace {

using test::IdentLine;
using test::Put;
using test::ReplyBody;
using test::WithLrc;

// Passes the string's bytes and size, narrowed to int, and returns DecodeReply's result unchanged.
int Decode(CKoralDecoder& d, const std::string& line, int request) {
    return d.DecodeReply(line.data(), static_cast<int>(line.size()), request);
}

TEST(DecoderIdentTest, StoresVersionSerialAndProbeSupport) {
    CKoralDecoder d;
    // The expectations below show how IdentLine's arguments map: firmware version, measurement
    // error, Aster support, Borea support.
    ASSERT_EQ(Decode(d, IdentLine(218, false, true, true), REQ_PANEL_IDENT), 1);
    EXPECT_EQ(d.m_firmwareVersion, 218);
    EXPECT_EQ(d.m_panelSerial, 0x1234);
    EXPECT_EQ(d.m_measureError, 0);
    EXPECT_EQ(d.m_asterSupported, 1);
    EXPECT_EQ(d.m_boreaSupported, 1);

    // A second identification on the same decoder overwrites every flag, and each probe it reports
    // as unsupported is also marked absent.
    ASSERT_EQ(Decode(d, IdentLine(105, true, false, false), REQ_PANEL_IDENT), 1);
    EXPECT_EQ(d.m_firmwareVersion, 105);
    EXPECT_EQ(d.m_measureError, 1);
    EXPECT_EQ(d.m_asterSupported, 0);
    EXPECT_EQ(d.m_asterAbsent, 1);
    EXPECT_EQ(d.m_boreaSupported, 0);
    EXPECT_EQ(d.m_boreaAbsent, 1);
}

TEST(DecoderIdentTest, WrongOrShortIdentificationSetsMeasureError) {
    CKoralDecoder d;
    // A reply with the right prefix but only 20 characters is too short to identify the panel, so
    // it is refused and the measurement error is raised.
    std::string shortBody = ReplyBody(REQ_PANEL_IDENT, 20);
    EXPECT_EQ(Decode(d, WithLrc(shortBody), REQ_PANEL_IDENT), 0);
    EXPECT_EQ(d.m_measureError, 1);

    d.m_measureError = 0;
    // A well-formed clock reply given as the answer to an identification request is treated the
    // same way as a short one.
    std::string foreign = ReplyBody(REQ_CLOCK_READ, 30);
    EXPECT_EQ(Decode(d, WithLrc(foreign), REQ_PANEL_IDENT), 0);
    EXPECT_EQ(d.m_measureError, 1);

    // A line with a bad check byte is refused before anything is looked at.
    d.m_measureError = 0;
    EXPECT_EQ(Decode(d, WithLrc(ReplyBody(REQ_PANEL_IDENT, 20), 1), REQ_PANEL_IDENT), 0);
    // Unlike the two refusals above, the error flag stays clear, so the check-byte test runs
    // before any identification-specific handling.
    EXPECT_EQ(d.m_measureError, 0);
}

TEST(DecoderCheckTest, BadCheckByteChangesNothing) {
    CKoralDecoder d;
    // A default-constructed decoder supplies the values that a refused line must leave in place.
    CKoralDecoder before;
    std::string body = ReplyBody(REQ_ASTER_MEASURE, 45);
    Put(body, 12, "00000899");
    const std::string line = WithLrc(body, 1);  // bytes sum to 1 mod 256
    // LineChecksumOk takes the length first and then the pointer, the reverse of DecodeReply's
    // order.
    EXPECT_FALSE(d.LineChecksumOk(static_cast<int>(line.size()), line.c_str()));
    EXPECT_EQ(Decode(d, line, REQ_ASTER_MEASURE), 0);
    EXPECT_EQ(d.m_temp1, before.m_temp1);
    EXPECT_EQ(d.m_tempHiRes, before.m_tempHiRes);
}

TEST(DecoderCheckTest, SeparatorsAreLeftOutOfTheSum) {
    CKoralDecoder d;
    std::string body = "030000:";
    body += "00:00:00:3C";  // 60 seconds, with separators between bytes
    const std::string line = WithLrc(body);
    // The line passes with its colons in place, so the checker accepts bytes split by ':'
    // separators.
    EXPECT_TRUE(d.LineChecksumOk(static_cast<int>(line.size()), line.c_str()));
}

TEST(DecoderCheckTest, WrongPrefixOrCodeIsRefused) {
    CKoralDecoder d;
    const std::string pressure = WithLrc(ReplyBody(REQ_PRESSURE, 20));
    EXPECT_EQ(Decode(d, pressure, REQ_CLOCK_READ), 0);
    // Codes outside the request set are refused just like a real code whose prefix doesn't match.
    for (int code : {0, 61, -3}) EXPECT_EQ(Decode(d, pressure, code), 0);
    EXPECT_EQ(Decode(d, pressure, REQ_PRESSURE), 1);
}

TEST(DecoderProbeInfoTest, AbsenceAndExclusion) {
    CKoralDecoder d;
    std::string absent = ReplyBody(REQ_ASTER_INFO, 30);
    Put(absent, 8, "1");
    // Clearing Borea's absence first shows that the absent path leaves the other probe alone,
    // unlike the present path checked below.
    d.m_boreaAbsent = 0;
    d.m_asterVersion = 7;
    EXPECT_EQ(Decode(d, WithLrc(absent), REQ_ASTER_INFO), 1);
    EXPECT_EQ(d.m_asterAbsent, 1);
    EXPECT_EQ(d.m_boreaAbsent, 0);
    EXPECT_EQ(d.m_asterVersion, 7);  // nothing else changes

    // (A reply shorter than 8 characters cannot carry a valid check byte
    // after the fixed prefix, so the length test after the absence flags
    // is never reached with a good line.)
}

TEST(DecoderProbeInfoTest, AsterFieldsAndCalendarBase) {
    struct Case {
        const char* version;
        int expectedYear;
    };
    // The same year digit 7 gives 2000 for version 04 and 2011 for version 05, so the calendar
    // base depends on the probe version.
    for (const Case& c : {Case{"04", 1993 + 7}, Case{"05", 2004 + 7}}) {
        CKoralDecoder d;
        std::string body = ReplyBody(REQ_ASTER_INFO, 28);
        Put(body, 10, "3");  // no RH, no temperature 1
        Put(body, 13, "1");  // calibration error
        Put(body, 15, c.version);
        Put(body, 18, "BEEF");
        Put(body, 26, "72");  // year digit 7, month digit 2 -> March
        ASSERT_EQ(Decode(d, WithLrc(body), REQ_ASTER_INFO), 1);
        EXPECT_EQ(d.m_asterAbsent, 0);
        // A present Aster marks Borea absent: the two probes are stored as mutually exclusive.
        EXPECT_EQ(d.m_boreaAbsent, 1);
        EXPECT_EQ(d.m_asterNoRh, 1);
        EXPECT_EQ(d.m_asterNoTemp1, 1);
        EXPECT_EQ(d.m_asterCalError, 1);
        // The four hex digits at position 18 become the serial number as one 16-bit value.
        EXPECT_EQ(d.m_asterSerial, 0xBEEF);
        EXPECT_EQ(d.m_asterCalMonth, 3);
        EXPECT_EQ(d.m_asterCalYear, c.expectedYear);
    }
}

TEST(DecoderProbeInfoTest, BoreaChannels) {
    CKoralDecoder d;
    std::string body = ReplyBody(REQ_BOREA_INFO, 28);
    // B is binary 1011, so three capability bits are set at once.
    Put(body, 10, "B");  // temperature 1, temperature 2, fine resolution
    Put(body, 13, "4");  // humidity
    Put(body, 15, "03");
    Put(body, 18, "0102");
    Put(body, 26, "5B");  // year digit 5, month digit B -> December
    // Clearing Aster's absence first shows that a present Borea marks the other probe absent,
    // mirroring the Aster case.
    d.m_asterAbsent = 0;
    ASSERT_EQ(Decode(d, WithLrc(body), REQ_BOREA_INFO), 1);
    EXPECT_EQ(d.m_boreaAbsent, 0);
    EXPECT_EQ(d.m_asterAbsent, 1);
    EXPECT_EQ(d.m_boreaHasTemp1, 1);
    EXPECT_EQ(d.m_boreaHasTemp2, 1);
    EXPECT_EQ(d.m_boreaFineRes, 1);
    EXPECT_EQ(d.m_boreaHasHumidity, 1);
    EXPECT_EQ(d.m_boreaCalError, 0);
    EXPECT_EQ(d.m_boreaVersion, 3);
    EXPECT_EQ(d.m_boreaSerial, 0x0102);
    EXPECT_EQ(d.m_boreaCalMonth, 12);
    // The year digit 5 gives 2006 here, with version 03.
    EXPECT_EQ(d.m_boreaCalYear, 2006);
}

// Temperature resolution and rounding, from the panel's worked examples.
TEST(DecoderMeasureTest, BoreaTemperatureResolution) {
    struct Case {
        char status;      // digit 7
        int fineCapable;  // Borea capability bit
        double expected;
        int hiRes;
    };
    const Case cases[] = {
        {'0', 0, -20.17, 0},  // -2007 rounded by the carry rule
        {'2', 0, -20.07, 1}, {'4', 1, -20.07, 1}, {'4', 0, -20.17, 0}, {'6', 0, -20.17, 0},
    };
    for (const Case& c : cases) {
        CKoralDecoder d;
        // These capability fields, which a Borea info reply fills in, are set by hand so the case
        // depends only on the measurement line.
        d.m_boreaHasTemp1 = 1;
        d.m_boreaFineRes = c.fineCapable;
        std::string body = ReplyBody(REQ_BOREA_MEASURE, 47);
        body[7] = c.status;
        // FFFFF829 is -2007 as a signed 32-bit value. In fine resolution it becomes -20.07;
        // otherwise it becomes -20.17.
        Put(body, 12, "FFFFF829");
        // Status '2' selects fine resolution on its own. Status '4' does so only when the probe
        // reports fine capability, and '0' and '6' never do.
        ASSERT_EQ(Decode(d, WithLrc(body), REQ_BOREA_MEASURE), 1) << c.status;
        EXPECT_DOUBLE_EQ(d.m_temp1, c.expected) << c.status;
        EXPECT_EQ(d.m_tempHiRes, c.hiRes) << c.status;
    }
}

TEST(DecoderMeasureTest, BoreaHumidityChannels) {
    CKoralDecoder d;
    d.m_boreaHasTemp1 = 1;
    d.m_boreaHasTemp2 = 1;
    d.m_boreaHasHumidity = 1;
    d.m_temp2 = 99;
    std::string body = ReplyBody(REQ_BOREA_MEASURE, 48);
    Put(body, 9, "2F");         // temperature 2 error; all four error bits
    Put(body, 12, "000007CF");  // 1999 -> 20.09 after the carry
    // With humidity present, this field is skipped, as the unchanged temperature 2 of 99 shows
    // below.
    Put(body, 21, "00000001");
    Put(body, 30, "1234");      // 46.60
    Put(body, 35, "04D3");      // 1235 -> 12.45
    // The vapour value is stored as a plain count, with no scaling by 100.
    Put(body, 40, "000001F4");  // 500 ppm
    ASSERT_EQ(Decode(d, WithLrc(body), REQ_BOREA_MEASURE), 1);
    EXPECT_DOUBLE_EQ(d.m_temp1, 20.09);
    EXPECT_DOUBLE_EQ(d.m_temp2, 99);  // with humidity, temperature 2 is not read
    EXPECT_DOUBLE_EQ(d.m_rh, 46.60);
    EXPECT_DOUBLE_EQ(d.m_dp, 12.45);
    EXPECT_DOUBLE_EQ(d.m_wb, 500);
    // Each error flag is 0 or 1, so a sum of 4 means all four are set.
    EXPECT_EQ(d.m_temp1Error + d.m_rhError + d.m_dpError + d.m_wbError, 4);
    EXPECT_EQ(d.m_temp2Error, 1);
}

TEST(DecoderMeasureTest, BoreaTwoTemperatures) {
    CKoralDecoder d;
    d.m_boreaHasTemp1 = 1;
    d.m_boreaHasTemp2 = 1;
    std::string body = ReplyBody(REQ_BOREA_MEASURE, 47);
    body[7] = '2';
    // 0x898 is 2200, and FFFFFF9C is -100 as a signed 32-bit value; both are divided by 100.
    Put(body, 12, "00000898");  // 22.00
    Put(body, 21, "FFFFFF9C");  // -1.00
    ASSERT_EQ(Decode(d, WithLrc(body), REQ_BOREA_MEASURE), 1);
    EXPECT_DOUBLE_EQ(d.m_temp1, 22.00);
    EXPECT_DOUBLE_EQ(d.m_temp2, -1.00);
    EXPECT_EQ(d.m_temp2Error, 0);
}

TEST(DecoderMeasureTest, AsterMeasurement) {
    CKoralDecoder d;
    // Temperature 2 is preset so the test can show an Aster measurement never writes it.
    d.m_temp2 = 5;
    std::string body = ReplyBody(REQ_ASTER_MEASURE, 42);
    Put(body, 10, "2");         // humidity error
    Put(body, 12, "0000091A");  // 2330 -> 23.30
    Put(body, 21, "11D7");      // 4567 -> 45.67: humidity is rounded once, when shown
    Put(body, 26, "FF38");      // -200 -> -2.00
    Put(body, 31, "FFFFFFFF");  // vapour as signed 32-bit: -1
    ASSERT_EQ(Decode(d, WithLrc(body), REQ_ASTER_MEASURE), 1);
    EXPECT_DOUBLE_EQ(d.m_temp1, 23.30);
    EXPECT_DOUBLE_EQ(d.m_rh, 45.67);
    EXPECT_DOUBLE_EQ(d.m_dp, -2.00);
    EXPECT_DOUBLE_EQ(d.m_wb, -1);
    EXPECT_EQ(d.m_rhError, 1);
    EXPECT_EQ(d.m_temp1Error, 0);
    EXPECT_DOUBLE_EQ(d.m_temp2, 5);  // untouched

    // A 36-character Aster measurement is refused, while 42 characters are enough.
    EXPECT_EQ(Decode(d, WithLrc(ReplyBody(REQ_ASTER_MEASURE, 36)), REQ_ASTER_MEASURE), 0);
}

TEST(DecoderPressureTest, PressureAndExtendedPressure) {
    CKoralDecoder d;
    std::string body = ReplyBody(REQ_PRESSURE, 18);
    // 5 is binary 0101, which raises both the pressure error and the no-barometer flag.
    Put(body, 9, "5");
    Put(body, 12, "2790");  // 10128 -> 1012.8
    ASSERT_EQ(Decode(d, WithLrc(body), REQ_PRESSURE), 1);
    EXPECT_DOUBLE_EQ(d.m_pressure, 1012.8);
    EXPECT_EQ(d.m_pressureError, 1);
    EXPECT_EQ(d.m_noBarometer, 1);

    struct Case {
        const char* exponent;
        double expected;
    };
    // The exponent is a signed byte, and the pressure is 0x278D (10125) times ten to the power of
    // the exponent minus 2. For example, 01 gives 10125 × 0.1 = 1012.5, and FF (-1) gives 10125 ×
    // 0.001 = 10.125.
    for (const Case& c : {Case{"01", 1012.5}, Case{"FF", 10.125}, Case{"00", 101.25}}) {
        std::string ext = ReplyBody(REQ_PRESSURE_EXT, 25);
        Put(ext, 7, "03");
        Put(ext, 10, c.exponent);
        // Digit 4 here leaves the error clear but keeps the no-barometer flag set.
        Put(ext, 18, "4");
        Put(ext, 21, "278D");
        ASSERT_EQ(Decode(d, WithLrc(ext), REQ_PRESSURE_EXT), 1);
        EXPECT_DOUBLE_EQ(d.m_pressure, c.expected) << c.exponent;
        EXPECT_EQ(d.m_baroSensorType, 3);
        EXPECT_EQ(d.m_noBarometer, 1);
        EXPECT_EQ(d.m_pressureError, 0);
    }
}

TEST(DecoderPanelTest, OptionsBarometerAndMemory) {
    CKoralDecoder d;
    std::string options = ReplyBody(REQ_PANEL_OPTIONS, 12);
    // 3 sets two bits, one for printer support and one for modem support.
    Put(options, 11, "3");
    ASSERT_EQ(Decode(d, WithLrc(options), REQ_PANEL_OPTIONS), 1);
    EXPECT_EQ(d.m_printerSupport, 1);
    EXPECT_EQ(d.m_modemSupport, 1);
    // A nonzero status digit at position 8 makes the decoder refuse the reply.
    Put(options, 8, "1");  // declined
    EXPECT_EQ(Decode(d, WithLrc(options), REQ_PANEL_OPTIONS), 0);

    std::string baro = ReplyBody(REQ_BARO_INFO, 20);
    Put(baro, 10, "1");
    Put(baro, 15, "07");
    // In this reply the month digit comes first and is stored plus one, so 4 gives May.
    Put(baro, 18, "45");  // month digit first here: May 2006
    ASSERT_EQ(Decode(d, WithLrc(baro), REQ_BARO_INFO), 1);
    EXPECT_EQ(d.m_baroPresent, 1);
    EXPECT_EQ(d.m_baroFlag, 1);
    EXPECT_EQ(d.m_baroVersion, 7);
    EXPECT_EQ(d.m_baroCalMonth, 5);
    EXPECT_EQ(d.m_baroCalYear, 2006);
    Put(baro, 8, "1");
    // An absent barometer still counts as a valid answer: the reply returns 1 and clears the
    // present flag.
    EXPECT_EQ(Decode(d, WithLrc(baro), REQ_BARO_INFO), 1);  // absent module is still an answer
    EXPECT_EQ(d.m_baroPresent, 0);

    std::string info = ReplyBody(REQ_MEMORY_INFO, 27);
    // 0x0101 is 257 pages.
    Put(info, 10, "0101");
    Put(info, 18, "0A0B");
    Put(info, 23, "0C0D");
    ASSERT_EQ(Decode(d, WithLrc(info), REQ_MEMORY_INFO), 1);
    EXPECT_EQ(d.m_memoryPages, 257);
    EXPECT_EQ(d.m_memorySetting1, 0x0A0B);
    EXPECT_EQ(d.m_memorySetting2, 0x0C0D);
}

TEST(DecoderMemoryTest, PageSelectAndRead) {
    CKoralDecoder d;
    std::string select = ReplyBody(REQ_MEMORY_PAGE_SELECT, 17);
    // FF in the page-select reply means an empty page, and FE means the page holds data.
    Put(select, 15, "FF");
    ASSERT_EQ(Decode(d, WithLrc(select), REQ_MEMORY_PAGE_SELECT), 1);
    EXPECT_EQ(d.m_pageEmpty, 1);
    Put(select, 15, "FE");
    ASSERT_EQ(Decode(d, WithLrc(select), REQ_MEMORY_PAGE_SELECT), 1);
    EXPECT_EQ(d.m_pageEmpty, 0);

    std::string page = ReplyBody(REQ_MEMORY_PAGE_READ, 13);
    for (int i = 0; i < 256; ++i) {
        AppendHexByte(page, static_cast<std::uint8_t>(255 - i));
        page += ':';
    }
    // 13 prefix characters plus 256 entries of "XX:" make 781 characters.
    ASSERT_GE(page.size(), 781u);
    ASSERT_EQ(Decode(d, WithLrc(page), REQ_MEMORY_PAGE_READ), 1);
    // Byte i of the page is 255 - i, so the ends read 255 and 0.
    EXPECT_EQ(d.m_page[0], 255);
    EXPECT_EQ(d.m_page[255], 0);

    // A short page keeps the previous one.
    std::string shortPage = page.substr(0, 770);
    // A 770-character page is refused before any byte is copied, so the earlier page data stays.
    EXPECT_EQ(Decode(d, WithLrc(shortPage), REQ_MEMORY_PAGE_READ), 0);
    EXPECT_EQ(d.m_page[0], 255);
}

TEST(DecoderClockTest, PanelCalendar) {
    struct Case {
        std::uint32_t seconds;
        int year, month, day, hour, minute, second;
    };
    // The counter counts seconds from the start of 2000. For example, 31622400 is 366 days, the
    // leap year 2000. 4 × 1461 days reach the start of 2016, and another 365 days land on 31
    // December because 2016 is a leap year.
    const Case cases[] = {
        {0, 2000, 1, 1, 0, 0, 0},
        {31622400, 2001, 1, 1, 0, 0, 0},
        {59 * 86400, 2000, 2, 29, 0, 0, 0},
        {60 * 86400 + 3723, 2000, 3, 1, 1, 2, 3},
        {4 * (366 + 3 * 365) * 86400u + 365 * 86400u, 2016, 12, 31, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CKoralDecoder d;
        std::string body = ReplyBody(REQ_CLOCK_READ, 10);
        AppendHex(body, c.seconds, 8);
        ASSERT_EQ(Decode(d, WithLrc(body), REQ_CLOCK_READ), 1);
        // The raw counter is kept alongside the broken-down time.
        EXPECT_EQ(d.m_panelSeconds, static_cast<std::int64_t>(c.seconds));
        EXPECT_EQ(d.m_panelTime.wYear, c.year) << c.seconds;
        EXPECT_EQ(d.m_panelTime.wMonth, c.month) << c.seconds;
        EXPECT_EQ(d.m_panelTime.wDay, c.day) << c.seconds;
        EXPECT_EQ(d.m_panelTime.wHour, c.hour);
        EXPECT_EQ(d.m_panelTime.wMinute, c.minute);
        EXPECT_EQ(d.m_panelTime.wSecond, c.second);
        EXPECT_EQ(d.m_panelTime.wMilliseconds, 0);
    }
}

TEST(DecoderCalDateTest, ExtendedCalibrationDates) {
    struct Case {
        int request;
        int probeVersion;
        const char* a;
        const char* b;
        int month, year;
    };
    const Case cases[] = {
        {REQ_ASTER_CALDATE, 5, "00", "3A", 11, 2007},
        {REQ_ASTER_CALDATE, 5, "02", "1C", 9, 2021},
        {REQ_ASTER_CALDATE, 4, "02", "1C", 9, 2010},
        {REQ_ASTER_CALDATE, 4, "00", "3A", 11, 1996},
        {REQ_BOREA_CALDATE, 1, "00", "3A", 11, 2004},
        // v = ((0x4D >> 2) & 0x3C) | ((0x04 & 0x3C) << 4) | (0x4D & 3) = 0x10 | 0x40 | 1 = 81
        {REQ_BOREA_CALDATE, 1, "04", "4D", 81 % 12 + 1, 2017 + 81 / 12},
    };
    for (const Case& c : cases) {
        CKoralDecoder d;
        // Only the Aster version is set, even for the Borea cases.
        d.m_asterVersion = c.probeVersion;
        std::string body = ReplyBody(c.request, 24);
        Put(body, 18, c.a);
        Put(body, 21, c.b);
        ASSERT_EQ(Decode(d, WithLrc(body), c.request), 1);
        const bool borea = c.request == REQ_BOREA_CALDATE;
        EXPECT_EQ(borea ? d.m_boreaCalMonth : d.m_asterCalMonth, c.month) << c.b;
        EXPECT_EQ(borea ? d.m_boreaCalYear : d.m_asterCalYear, c.year) << c.b;
    }
}

TEST(DecoderCalDateTest, StatusBitAndAbsentProbe) {
    CKoralDecoder d;
    d.m_asterCalYear = 2001;
    std::string body = ReplyBody(REQ_ASTER_CALDATE, 24);
    // A set status bit in the calibration-date reply is handled differently for each probe. For
    // Aster the reply is accepted but nothing is stored; for Borea it is refused.
    Put(body, 15, "02");
    Put(body, 21, "3A");
    EXPECT_EQ(Decode(d, WithLrc(body), REQ_ASTER_CALDATE), 1);  // accepted, no change
    EXPECT_EQ(d.m_asterCalYear, 2001);
    std::string borea = ReplyBody(REQ_BOREA_CALDATE, 24);
    Put(borea, 15, "02");
    EXPECT_EQ(Decode(d, WithLrc(borea), REQ_BOREA_CALDATE), 0);

    // With Borea marked absent, a good calibration-date reply is accepted but stores nothing.
    d.m_boreaAbsent = 1;
    d.m_boreaCalYear = 2003;
    Put(borea, 15, "00");
    Put(borea, 21, "3A");
    EXPECT_EQ(Decode(d, WithLrc(borea), REQ_BOREA_CALDATE), 1);
    EXPECT_EQ(d.m_boreaCalYear, 2003);
    // An 18-character reply is refused even when the probe is absent.
    EXPECT_EQ(Decode(d, WithLrc(ReplyBody(REQ_BOREA_CALDATE, 18)), REQ_BOREA_CALDATE), 0);
}

// Positions past the end read as digit 0 and nothing reads outside the copy,
// whatever the length, the bytes or the request.
TEST(DecoderRobustnessTest, AnyLineIsSafe) {
    CKoralDecoder d;
    std::string noise;
    // The noise covers every byte value, including a NUL at position 5, and is checked only for
    // not reading out of bounds.
    for (int i = 0; i < 1000; ++i) noise.push_back(static_cast<char>((i * 37) & 0xFF));
    noise[5] = '\0';
    for (int request = -1; request <= 62; ++request) {
        // 780 and 781 straddle the length of a full memory page.
        for (int length : {0, 1, 7, 12, 25, 780, 781, 999, 1000}) {
            d.DecodeReply(noise.data(), length, request);
        }
    }
    // A length of 1001 is refused outright, as is a null buffer.
    EXPECT_EQ(d.DecodeReply(noise.data(), 1001, REQ_PANEL_IDENT), 0);
    EXPECT_EQ(d.DecodeReply(nullptr, 10, REQ_PANEL_IDENT), 0);
}

}  // namespace
}  // namespace koral
