// Translation between LineSettings and terminal attributes: what a device's
// settings read as, which ones are refused, and what opening writes.
#include <gtest/gtest.h>

#include <cstring>

#include "link/LinkErrors.h"
#include "link/TermiosSettings.h"

namespace koral {
namespace {

termios RawAttributes(tcflag_t cflagBits, speed_t speed = B9600) {
    termios attributes{};
    cfmakeraw(&attributes);
    attributes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    attributes.c_cflag |= cflagBits;
    cfsetispeed(&attributes, speed);
    cfsetospeed(&attributes, speed);
    return attributes;
}

constexpr ModemLines kNoModemLines{};
constexpr ModemLines kBothRaised{true, true, true};

struct ReadCase {
    const char* name;
    tcflag_t cflag;
    ModemLines lines;
    int error;
    LineSettings expected;
};

class ReadingSettings : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingSettings, MapsTheDeviceAttributes) {
    const ReadCase& c = GetParam();
    LineSettings settings{1, 1, 1, 1, 1};
    const LineSettings before = settings;
    EXPECT_EQ(LineSettingsFromTermios(RawAttributes(c.cflag), c.lines, settings), c.error);
    EXPECT_EQ(settings, c.error == 0 ? c.expected : before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingSettings,
    ::testing::Values(
        ReadCase{"Panel", CS8, kNoModemLines, 0, {9600, 3, 0, 0, 1}},
        ReadCase{"FiveBits", CS5, kBothRaised, 0, {9600, 0, 0, 0, 1}},
        ReadCase{"SixBits", CS6, kBothRaised, 0, {9600, 1, 0, 0, 1}},
        ReadCase{"SevenBitsEven", CS7 | PARENB, kBothRaised, 0, {9600, 2, 1, 0, 1}},
        ReadCase{"Odd", CS8 | PARENB | PARODD, kBothRaised, 0, {9600, 3, 2, 0, 1}},
        ReadCase{"TwoStopBits", CS8 | CSTOPB, kBothRaised, 0, {9600, 3, 0, 1, 1}},
        ReadCase{"OneAndAHalfStopBits", CS5 | CSTOPB, kBothRaised, ERROR_INVALID_PARAMETER, {}},
        ReadCase{"Mark", CS8 | PARENB | CMSPAR | PARODD, kBothRaised, ERROR_INVALID_PARAMETER, {}},
        ReadCase{"Space", CS8 | PARENB | CMSPAR, kBothRaised, ERROR_INVALID_PARAMETER, {}},
        // What a pseudo-terminal set to mark parity keeps.
        ReadCase{"MarkWithoutParityBit", CS8 | CMSPAR | PARODD, kNoModemLines, ERROR_INVALID_PARAMETER, {}},
        ReadCase{"DtrOnlyIsLeftAsFound", CS8, ModemLines{true, true, false}, 0, {9600, 3, 0, 0, 0}},
        ReadCase{"RtsOnlyIsLeftAsFound", CS8, ModemLines{true, false, true}, 0, {9600, 3, 0, 0, 0}},
        ReadCase{"Handshake", CS8 | CRTSCTS, ModemLines{true, true, false}, 0, {9600, 3, 0, 0, 2}},
        ReadCase{"HandshakeWithoutDtr", CS8 | CRTSCTS, ModemLines{true, false, true}, 0, {9600, 3, 0, 0, 0}},
        ReadCase{"HandshakeWithoutModemLines", CS8 | CRTSCTS, kNoModemLines, 0, {9600, 3, 0, 0, 2}}),
    [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

TEST(ReadingSettingsTest, BaudRatesMapBothWays) {
    for (const int rate : {50, 300, 1200, 9600, 19200, 57600, 115200, 921600, 4000000}) {
        LineSettings settings;
        ASSERT_EQ(LineSettingsFromTermios(RawAttributes(CS8, SpeedFromBaudRate(rate)), kNoModemLines, settings), 0);
        EXPECT_EQ(settings.baudRate, rate);
    }
    EXPECT_EQ(SpeedFromBaudRate(12345), B0);
    EXPECT_EQ(BaudRateFromSpeed(B0), 0);
}

struct RefusedCase {
    const char* name;
    LineSettings settings;
};

class RefusedSettings : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSettings, AreRejectedWith87AndLeaveTheAttributesAlone) {
    termios attributes = RawAttributes(CS7 | PARENB);
    const termios before = attributes;
    EXPECT_EQ(ApplyLineSettings(GetParam().settings, attributes), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(std::memcmp(&attributes, &before, sizeof attributes), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSettings,
    ::testing::Values(RefusedCase{"DataBits4", {9600, 4, 0, 0, 1}},
                      RefusedCase{"DataBitsNegative", {9600, -1, 0, 0, 1}}, RefusedCase{"Parity3", {9600, 3, 3, 0, 1}},
                      RefusedCase{"StopBits2", {9600, 3, 0, 2, 1}}, RefusedCase{"FlowControl3", {9600, 3, 0, 0, 3}},
                      RefusedCase{"BaudZero", {0, 3, 0, 0, 1}}, RefusedCase{"BaudWithoutSpeed", {12345, 3, 0, 0, 1}},
                      RefusedCase{"FiveBitsTwoStop", {9600, 0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST(WritingSettingsTest, EverySettingReadsBackAsWritten) {
    for (int dataBits = 0; dataBits <= 3; ++dataBits) {
        for (int parity = 0; parity <= 2; ++parity) {
            for (int stopBits = 0; stopBits <= 1; ++stopBits) {
                for (int flow = 1; flow <= 2; ++flow) {
                    if (dataBits == 0 && stopBits == 1) {
                        continue;
                    }
                    const LineSettings written{19200, dataBits, parity, stopBits, flow};
                    termios attributes = RawAttributes(CS8 | CMSPAR);
                    ASSERT_EQ(ApplyLineSettings(written, attributes), 0);
                    LineSettings read;
                    ASSERT_EQ(LineSettingsFromTermios(attributes, kBothRaised, read), 0);
                    EXPECT_EQ(read, written) << dataBits << parity << stopBits << flow;
                }
            }
        }
    }
}

TEST(WritingSettingsTest, FlowControlZeroLeavesTheHandshakeAsFound) {
    for (const tcflag_t found : {tcflag_t{0}, tcflag_t{CRTSCTS}}) {
        termios attributes = RawAttributes(CS8 | found);
        ASSERT_EQ(ApplyLineSettings({9600, 3, 0, 0, 0}, attributes), 0);
        EXPECT_EQ(attributes.c_cflag & CRTSCTS, found);
    }
}

TEST(WritingSettingsTest, TheLineBecomesBinary) {
    termios attributes{};
    attributes.c_iflag = ICRNL | IXON | IXOFF | ISTRIP | INLCR | IGNCR | BRKINT | PARMRK | INPCK;
    attributes.c_oflag = OPOST | ONLCR;
    attributes.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    attributes.c_cflag = CS7 | PARENB | HUPCL;
    attributes.c_cc[VMIN] = 4;
    attributes.c_cc[VTIME] = 5;
    ASSERT_EQ(ApplyLineSettings(kPanelLineSettings, attributes), 0);

    EXPECT_EQ(attributes.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP | INLCR | IGNCR | BRKINT | PARMRK | INPCK), 0u);
    EXPECT_EQ(attributes.c_oflag & OPOST, 0u);
    EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(attributes.c_cflag & (CSIZE | PARENB | CREAD | CLOCAL), CS8 | CREAD | CLOCAL);
    EXPECT_EQ(attributes.c_cc[VMIN], 1);
    EXPECT_EQ(attributes.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetospeed(&attributes), B9600);
    EXPECT_EQ(cfgetispeed(&attributes), B9600);
}

}  // namespace
}  // namespace koral
