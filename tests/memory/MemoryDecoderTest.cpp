// The memory decoder against the virtual panel's encoder (every format,
// wrap-around, repeated and new headers, a leap day, empty and invalid pages,
// a full memory), and hand-built images for what the encoder never writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ExpectedMemory.h"
#include "memory/MemoryDecoder.h"

namespace koral {
namespace {

using sim::LoggerChannels;
using sim::LoggerSample;
using test::CExpectedMemory;

constexpr std::uint32_t kMar2024 = 763821296;  // 2024-03-15 12:34:56

// Samples that move through the whole range of every field, errors included.
LoggerSample SampleAt(int i) {
    LoggerSample s;
    s.temp1 = {-45.0 + (i * 7.31) - 100.0 * (i / 20), i % 17 == 3};
    s.temp2 = {80.0 - i * 3.17, i % 13 == 5};
    s.humidity = {(i * 11.3) - 1000.0 * (i / 90), i % 11 == 4};
    s.pressure = {950.0 + i * 1.7, i % 19 == 7};
    return s;
}

std::vector<CMemoryRec> Decode(const CExpectedMemory& m, int sensorType) {
    const std::vector<std::uint8_t> image = m.Image();
    return DecodeMemory(image, sensorType).records;
}

// ------------------------------------------------------------ formats

struct FormatCase {
    const char* name;
    LoggerChannels channels;
    int sensorType;
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, EncodedRecordsDecodeExactly) {
    const FormatCase& c = GetParam();
    CExpectedMemory m(4);
    ASSERT_TRUE(m.StartSeries(c.channels, kMar2024, 10, SampleAt(0), c.sensorType));
    for (int i = 1; i < 60; ++i) ASSERT_TRUE(m.Append(SampleAt(i), c.sensorType));
    test::ExpectRecords(Decode(m, c.sensorType), m.Records());
}

// {temp1, temp2, humidity, pressure, wide, fine}
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    testing::Values(FormatCase{"NarrowTenth", {true, true, true, true, false, false}, 1},
                    FormatCase{"NarrowHundredth", {true, true, true, true, false, true}, 1},
                    FormatCase{"WideTenth", {true, true, true, true, true, false}, 1},
                    FormatCase{"WideHundredth", {true, true, true, true, true, true}, 1},
                    // Without temperature 1 the format is the narrow 0.1 one.
                    FormatCase{"Temp2OnlyIgnoresFormatBits", {false, true, false, false, true, true}, 1},
                    FormatCase{"HumidityOnly", {false, false, true, false, false, false}, 1},
                    FormatCase{"PressureOnlyType0", {false, false, false, true, false, false}, 0},
                    FormatCase{"PressureSignedTimes2Type5", {true, false, true, true, false, true}, 5},
                    FormatCase{"PressureTimes4Type6", {true, false, true, true, false, true}, 6},
                    FormatCase{"PressureTimes4Type7", {true, false, true, true, false, true}, 7},
                    FormatCase{"PressureSignedTimes1Type8", {true, false, true, true, false, true}, 8},
                    FormatCase{"PressureTimes4Type9", {true, false, true, true, false, true}, 9},
                    FormatCase{"PressureTimes2Type11", {true, false, true, true, false, true}, 11},
                    FormatCase{"PressureTimes4Type12", {true, false, true, true, false, true}, 12},
                    FormatCase{"PressureTimes2Type15", {true, false, true, true, false, true}, 15}),
    [](const testing::TestParamInfo<FormatCase>& p) { return std::string(p.param.name); });

TEST(MemoryDecoderTest, TemperatureFieldsAtTheirLimits) {
    struct Limit {
        LoggerChannels channels;
        double low, high;
    };
    const Limit limits[] = {
        {{true, true, false, false, true, true}, -655.36, 655.35},  // 17 bits signed, 0.01
        {{true, true, false, false, true, false}, -819.2, 819.1},   // 14 bits signed, 0.1
        {{true, true, false, false, false, true}, -40.0, 123.83},   // 14 bits unsigned - 4000, 0.01
        {{true, true, false, false, false, false}, -102.4, 102.3},  // 11 bits signed, 0.1
    };
    for (const Limit& l : limits) {
        CExpectedMemory m(2);
        LoggerSample s;
        s.temp1 = {l.low, false};
        s.temp2 = {l.high, false};
        ASSERT_TRUE(m.StartSeries(l.channels, kMar2024, 1, s, 1));
        const std::vector<CMemoryRec> got = Decode(m, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_DOUBLE_EQ(got[0].m_t1, l.low);
        EXPECT_DOUBLE_EQ(got[0].m_t2, l.high);
    }
}

// ------------------------------------------------------------ time

TEST(MemoryDecoderTest, RepeatedHeaderTimeIsOneIntervalOn) {
    CExpectedMemory m(2);
    ASSERT_TRUE(m.StartSeries({}, kMar2024, 15, SampleAt(0), 1));
    ASSERT_TRUE(m.AppendRepeatedHeader(SampleAt(1), 1));
    ASSERT_TRUE(m.AppendRepeatedHeader(SampleAt(2), 1));
    ASSERT_TRUE(m.Append(SampleAt(3), 1));
    const std::vector<CMemoryRec> got = Decode(m, 1);
    test::ExpectRecords(got, m.Records());
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].m_timeKey - got[0].m_timeKey, 15 * 60);
    EXPECT_EQ(got[3].m_time.wMinute, (34 + 45) % 60);
}

TEST(MemoryDecoderTest, NewHeaderResetsTimeAndInterval) {
    CExpectedMemory m(2);
    ASSERT_TRUE(m.StartSeries({}, kMar2024, 10, SampleAt(0), 1));
    ASSERT_TRUE(m.Append(SampleAt(1), 1));
    ASSERT_TRUE(m.StartSeries({true, false, true, false, false, false}, kMar2024 + 86400 + 7, 1, SampleAt(2), 1));
    ASSERT_TRUE(m.Append(SampleAt(3), 1));
    const std::vector<CMemoryRec> got = Decode(m, 1);
    test::ExpectRecords(got, m.Records());
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].m_time.wDay, 16);
    EXPECT_EQ(got[2].m_time.wSecond, 3);  // 56 + 7 seconds
    EXPECT_EQ(got[3].m_timeKey - got[2].m_timeKey, 60);
}

TEST(MemoryDecoderTest, IntervalCrossesTheLeapDay) {
    SystemTime start{};
    start.wYear = 2028;
    start.wMonth = 2;
    start.wDay = 28;
    start.wHour = 23;
    start.wMinute = 30;
    CExpectedMemory m(2);
    ASSERT_TRUE(m.StartSeries({}, static_cast<std::uint32_t>(PanelTimeToSeconds(start)), 45, SampleAt(0), 1));
    ASSERT_TRUE(m.Append(SampleAt(1), 1));
    ASSERT_TRUE(m.Append(SampleAt(2), 1));
    const std::vector<CMemoryRec> got = Decode(m, 1);
    test::ExpectRecords(got, m.Records());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].m_time.wMonth, 2);
    EXPECT_EQ(got[1].m_time.wDay, 29);
    EXPECT_EQ(got[1].m_time.wHour, 0);
    EXPECT_EQ(got[1].m_time.wMinute, 15);
    EXPECT_EQ(got[2].m_time.wMonth, 2);
    EXPECT_EQ(got[2].m_time.wDay, 29);
}

TEST(MemoryDecoderTest, LongestIntervalCarriesIntoTheNextMonth) {
    CExpectedMemory m(2);
    ASSERT_TRUE(m.StartSeries({}, kMar2024, 0xFFFF, SampleAt(0), 1));
    ASSERT_TRUE(m.Append(SampleAt(1), 1));
    ASSERT_TRUE(m.Append(SampleAt(2), 1));
    test::ExpectRecords(Decode(m, 1), m.Records());
}

// ------------------------------------------------------------ pages

TEST(MemoryDecoderTest, WrappedMemoryIsListedInTimeOrder) {
    CExpectedMemory m(5);
    m.memory.SetOverwrite(true);
    ASSERT_TRUE(m.StartSeries({}, kMar2024, 5, SampleAt(0), 1));
    for (int i = 1; !m.memory.Wrapped() || m.memory.WritePage() < 2; ++i) ASSERT_TRUE(m.Append(SampleAt(i), 1));
    ASSERT_TRUE(m.Append(SampleAt(7), 1));
    // The newest records sit on pages 0..2, the oldest after them.
    ASSERT_GT(m.memory.Page(3)[0], 0);
    const std::vector<CMemoryRec> got = Decode(m, 1);
    test::ExpectRecords(got, m.Records());
    for (std::size_t i = 1; i < got.size(); ++i) ASSERT_EQ(got[i].m_timeKey - got[i - 1].m_timeKey, 300) << i;
}

TEST(MemoryDecoderTest, EmptyAndInvalidPagesAreSkippedWhole) {
    CExpectedMemory m(4);
    ASSERT_TRUE(m.StartSeries({}, kMar2024, 10, SampleAt(0), 1));
    for (int i = 1; m.memory.WritePage() < 3; ++i) ASSERT_TRUE(m.Append(SampleAt(i), 1));
    std::vector<std::uint8_t> image = m.Image();
    // Page 1 erased, page 2 with a first byte that is no status: both left out.
    image[256] = 0xFF;
    image[512] = 0x07;
    const std::vector<CMemoryRec> got = DecodeMemory(image, 1).records;
    test::ExpectRecords(got, m.Records({1, 2}));
}

TEST(MemoryDecoderTest, FullMemoryOf257Pages) {
    CExpectedMemory m(257);
    m.memory.SetOverwrite(false);
    ASSERT_TRUE(m.StartSeries({true, true, true, true, false, true}, kMar2024, 1, SampleAt(0), 5));
    for (int i = 1; m.Append(SampleAt(i % 200), 5); ++i) {
    }
    ASSERT_EQ(m.memory.UsedPages(), 257);
    test::ExpectRecords(Decode(m, 5), m.Records());
}

}  // namespace
}  // namespace koral
