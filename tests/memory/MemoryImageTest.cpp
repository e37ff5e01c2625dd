// Hand-built memory images for what the panel's encoder never writes: a
// record ending exactly at a page end, records before the first header, a
// header that records nothing, cut-off records; and the used-memory count.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "memory/MemoryDecoder.h"

namespace koral {
namespace {

constexpr std::uint8_t kHumidityOnly = 0x80 | MEMHDR_NO_TEMP1 | MEMHDR_NO_PRESSURE;
constexpr std::uint8_t kNothing = 0x80 | MEMHDR_NO_TEMP1 | MEMHDR_NO_HUMIDITY | MEMHDR_NO_PRESSURE;
constexpr std::uint32_t kStart = 763821296;  // 2024-03-15 12:34:56

class CImage {
public:
    explicit CImage(int pages) : bytes(static_cast<std::size_t>(pages) * 256, 0xFF) {}

    CImage& At(std::size_t position) {
        m_at = position;
        return *this;
    }
    CImage& Byte(std::uint8_t b) {
        bytes.at(m_at++) = b;
        return *this;
    }
    CImage& Header(std::uint8_t flags, std::uint32_t seconds, std::uint16_t interval) {
        Byte(flags);
        for (int shift = 24; shift >= 0; shift -= 8) Byte(static_cast<std::uint8_t>(seconds >> shift));
        return Byte(static_cast<std::uint8_t>(interval >> 8)).Byte(static_cast<std::uint8_t>(interval));
    }
    // Humidity in tenths of %, no error: error bit at bit 6, then 10 bits.
    CImage& Humidity(int tenths) {
        return Byte(static_cast<std::uint8_t>((tenths >> 4) & 0x3F))
            .Byte(static_cast<std::uint8_t>((tenths & 0xF) << 4));
    }
    std::size_t Position() const { return m_at; }

    std::vector<std::uint8_t> bytes;

private:
    std::size_t m_at = 0;
};

// Page 0: a header and data records up to its very last byte; page 1: a
// data record after its status byte.
CImage RecordEndingOnPageEnd() {
    CImage image(2);
    image.At(0).Byte(0).Header(kHumidityOnly, kStart, 1).Humidity(0);
    for (int i = 1; image.Position() < 256; ++i) image.Humidity(i);
    EXPECT_EQ(image.Position(), 256u);
    image.At(256).Byte(0).Humidity(999);
    return image;
}

TEST(MemoryImageTest, PageStatusAfterARecordEndingOnThePageEndIsSteppedOver) {
    const std::vector<CMemoryRec> got = DecodeMemory(RecordEndingOnPageEnd().bytes, 1).records;
    // 1 header record + 123 data records on page 0, 1 on page 1; no record
    // made of page 1's status byte, so every time stays one minute on.
    ASSERT_EQ(got.size(), 125u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_TRUE(got[i].m_hasRh);
        ASSERT_EQ(got[i].m_timeKey - got[0].m_timeKey, static_cast<std::int64_t>(i) * 60) << i;
    }
    EXPECT_DOUBLE_EQ(got[123].m_rh, 12.3);
    EXPECT_DOUBLE_EQ(got[124].m_rh, 99.9);
    EXPECT_EQ(got[124].m_time.wHour, 14);  // 12:34:56 + 124 minutes
    EXPECT_EQ(got[124].m_time.wMinute, 38);
}

TEST(MemoryImageTest, RecordsThatRunPastTheImageAreDropped) {
    const std::vector<std::uint8_t> image = RecordEndingOnPageEnd().bytes;
    // Cut inside page 1's record: 124 records remain.
    EXPECT_EQ(DecodeMemory(std::span(image).first(258), 1).records.size(), 124u);
    EXPECT_EQ(DecodeMemory(std::span(image).first(257), 1).records.size(), 124u);
    // Cut inside the first header, and inside its measurement bytes.
    EXPECT_TRUE(DecodeMemory(std::span(image).first(5), 1).records.empty());
    EXPECT_TRUE(DecodeMemory(std::span(image).first(9), 1).records.empty());
    EXPECT_EQ(DecodeMemory(std::span(image).first(10), 1).records.size(), 1u);
    EXPECT_TRUE(DecodeMemory({}, 1).records.empty());
}

TEST(MemoryImageTest, RecordsBeforeTheFirstHeaderHaveNoTimeAndAreDropped) {
    CImage image(1);
    image.At(0).Byte(0).Byte(0x01).Byte(0x7F).Byte(0x00).Header(kHumidityOnly, kStart, 10).Humidity(500).Humidity(501);
    const DecodedMemory got = DecodeMemory(image.bytes, 1);
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_DOUBLE_EQ(got.records[0].m_rh, 50.0);
    EXPECT_EQ(got.records[0].m_time.wYear, 2024);
    // Every byte stepped over counts: status, three strays, header, two records.
    EXPECT_EQ(got.usedBytes, 1 + 3 + 7 + 2 + 2);
}

TEST(MemoryImageTest, HeaderRecordingNothingStillMovesOn) {
    CImage image(1);
    image.At(0).Byte(0).Header(kNothing, kStart, 5).Byte(0x00).Byte(0x00).Byte(0x00).Byte(0x00);
    const std::vector<CMemoryRec> got = DecodeMemory(image.bytes, 1).records;
    ASSERT_EQ(got.size(), 4u);
    for (const CMemoryRec& r : got) {
        EXPECT_FALSE(r.m_hasT1 || r.m_hasT2 || r.m_hasRh || r.m_hasP);
        EXPECT_TRUE(r.m_valid);
    }
    EXPECT_EQ(got[3].m_timeKey - got[0].m_timeKey, 15 * 60);
}

TEST(MemoryImageTest, ErrorBitMarksTheQuantityAndTheRecord) {
    CImage image(1);
    image.At(0).Byte(0).Header(kHumidityOnly, kStart, 5).Byte(0x40 | 0x3F).Byte(0xF0);
    const std::vector<CMemoryRec> got = DecodeMemory(image.bytes, 1).records;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].m_hasRh);
    EXPECT_TRUE(got[0].m_errRh);
    EXPECT_FALSE(got[0].m_valid);
    EXPECT_EQ(got[0].m_rh, 0.0);
}

TEST(MemoryImageTest, TimesOutsideTheRepresentableYearsAreDropped) {
    // Panel seconds reach 2136; with the longest interval (45.5 days) the
    // records run on past the year 3000: those are dropped, decoding goes on.
    constexpr int kPages = 60;
    CImage image(kPages);
    image.At(0).Byte(0).Header(kHumidityOnly, 0xFFFFFFFF, 0xFFFF).Humidity(1);
    std::size_t written = 1;
    for (int page = 0; page < kPages; ++page) {
        if (page > 0) image.At(static_cast<std::size_t>(page) * 256).Byte(0);
        for (; image.Position() < static_cast<std::size_t>(page) * 256 + 255; ++written) image.Humidity(2);
    }
    const std::vector<CMemoryRec> got = DecodeMemory(image.bytes, 1).records;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().m_time.wYear, 2136);
    EXPECT_EQ(got.back().m_time.wYear, 3000);
    EXPECT_LT(got.size(), written);
    EXPECT_GT(got.size(), written / 2);
}

TEST(MemoryImageTest, UsedBytesCountFullPagesWhole) {
    CImage image(3);
    image.At(0).Byte(1).Header(kHumidityOnly, kStart, 1).Humidity(1);
    image.At(256).Byte(0).Header(kHumidityOnly, kStart + 600, 1).Humidity(2);
    // Page 2 erased: not counted.
    const DecodedMemory got = DecodeMemory(image.bytes, 1);
    EXPECT_EQ(got.records.size(), 2u);
    // Page 0's status byte (before the page counts whole), page 0 whole, then
    // page 1's header and record (its status byte falls in page 0's count).
    EXPECT_EQ(got.usedBytes, 1 + 256 + 9);
}

}  // namespace
}  // namespace koral
