// The logger memory: the record encoder against the record format, page
// handling (rollover, wrap-around, full memory), and the memory requests
// decoded by the program's decoder.
#include <gtest/gtest.h>

#include <algorithm>

#include "LogReader.h"
#include "PanelHarness.h"
#include "protocol/KoralRequest.h"

namespace koral::sim::test {
namespace {

LoggerSample Sample(double t1, double rh, double p, double t2 = 0) {
    return {{t1, false}, {t2, false}, {rh, false}, {p, false}};
}

std::vector<ReadRecord> ReadAll(const CLoggerMemory& memory, int sensorType) {
    std::string problem;
    auto records = LogReader(MemoryImage(memory), sensorType).Read(problem);
    EXPECT_EQ(problem, "");
    return records;
}

TEST(LoggerEncoder, HumidityOnlyRecordBitByBit) {
    LoggerChannels rhOnly{false, false, true, false, true, true};
    EXPECT_EQ(HeaderFlags(rhOnly), 0x94) << "no temperature 1: the format bits stay clear";
    // Error bit 0, then 456 in 10 bits, from bit 6 of the first byte on.
    EXPECT_EQ(EncodeMeasurements(rhOnly, Sample(0, 45.6, 0), 1), (std::vector<std::uint8_t>{0x1C, 0x80}));

    CLoggerMemory memory(2);
    ASSERT_TRUE(memory.StartSeries(rhOnly, 0x01020304, 10, Sample(0, 45.6, 0), 1));
    ASSERT_TRUE(memory.Append(Sample(0, 100.0, 0), 1));
    const MemoryPage& page = memory.Page(0);
    const std::vector<std::uint8_t> start(page.begin(), page.begin() + 13);
    EXPECT_EQ(start, (std::vector<std::uint8_t>{0x00, 0x94, 0x01, 0x02, 0x03, 0x04, 0x00, 0x0A, 0x1C, 0x80,
                                                // data record: 1000 = 1111101000
                                                0x3E, 0x80, 0xFF}));
}

struct FormatCase {
    const char* name;
    LoggerChannels channels;
    int sensorType;
    LoggerSample sample;
    double temperatureStep;  // resolution of the format
};

const FormatCase kFormats[] = {
    {"wide fine", {true, true, true, true, true, true}, 1, Sample(-123.45, 12.3, 1013.2, 549.99), 0.01},
    {"wide coarse", {true, true, true, true, true, false}, 1, Sample(-199.9, 99.9, 800.0, 549.9), 0.1},
    {"narrow fine", {true, true, true, true, false, true}, 1, Sample(-40.0, 0.0, 1100.0, 123.83), 0.01},
    {"narrow coarse", {true, true, true, true, false, false}, 1, Sample(-102.4, 102.3, 1638.3, 102.3), 0.1},
    {"differential x2 negative", {true, false, false, true, false, true}, 5, Sample(21.37, 0, -12.4), 0.01},
    {"differential x4", {true, false, false, true, false, true}, 6, Sample(0.01, 0, 3276.4), 0.01},
    {"scale x4 type 9", {true, false, true, true, false, true}, 9, Sample(-0.01, 50.0, -3276.8), 0.01},
    {"temperature 2 without temperature 1", {false, true, false, false, true, true}, 1, Sample(0, 0, 0, -55.5), 0.1},
};

class LoggerFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LoggerFormats, EveryFieldReadsBack) {
    const FormatCase& c = GetParam();
    CLoggerMemory memory(4);
    ASSERT_TRUE(memory.StartSeries(c.channels, 100000, 15, c.sample, c.sensorType));
    LoggerSample withErrors = c.sample;
    withErrors.temp1.error = withErrors.humidity.error = withErrors.pressure.error = withErrors.temp2.error = true;
    ASSERT_TRUE(memory.Append(withErrors, c.sensorType));

    const auto records = ReadAll(memory, c.sensorType);
    ASSERT_EQ(records.size(), 2u);
    const ReadRecord& r = records[0];
    EXPECT_EQ(r.seconds, 100000);
    EXPECT_EQ(records[1].seconds, 100000 + 15 * 60);
    EXPECT_EQ(r.temp1.has_value(), c.channels.temp1);
    EXPECT_EQ(r.temp2.has_value(), c.channels.temp2);
    EXPECT_EQ(r.humidity.has_value(), c.channels.humidity);
    EXPECT_EQ(r.pressure.has_value(), c.channels.pressure);
    if (r.temp1) {
        EXPECT_NEAR(*r.temp1, c.sample.temp1.value, c.temperatureStep / 2);
    }
    if (r.temp2) {
        EXPECT_NEAR(*r.temp2, c.sample.temp2.value, c.temperatureStep / 2);
    }
    if (r.humidity) {
        EXPECT_NEAR(*r.humidity, c.sample.humidity.value, 0.05);
    }
    if (r.pressure) {
        EXPECT_NEAR(*r.pressure, c.sample.pressure.value, PressureScale(c.sensorType) * 0.05);
    }
    EXPECT_FALSE(r.errT1 || r.errT2 || r.errRh || r.errP);
    const ReadRecord& e = records[1];
    EXPECT_EQ(e.errT1, c.channels.temp1);
    EXPECT_EQ(e.errT2, c.channels.temp2);
    EXPECT_EQ(e.errRh, c.channels.humidity);
    EXPECT_EQ(e.errP, c.channels.pressure);
}

INSTANTIATE_TEST_SUITE_P(Formats, LoggerFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(LoggerEncoder, ValuesBeyondAFieldAreClamped) {
    CLoggerMemory memory(1);
    ASSERT_TRUE(memory.StartSeries({true, false, true, false, false, false}, 0, 1, Sample(500.0, 150.0, 0), 1));
    const auto records = ReadAll(memory, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_DOUBLE_EQ(*records[0].temp1, 102.3);
    EXPECT_DOUBLE_EQ(*records[0].humidity, 102.3);
}

TEST(LoggerPages, RecordsFillPageAfterPageEachStartingWithAHeader) {
    CLoggerMemory memory(8);
    const LoggerChannels all{true, true, true, true, true, true};
    ASSERT_TRUE(memory.StartSeries(all, 5000, 10, Sample(20.0, 40.0, 1000.0, 19.0), 1));
    for (int i = 1; i < 100; ++i) ASSERT_TRUE(memory.Append(Sample(20.0 + i * 0.01, 40.0, 1000.0, 19.0), 1));
    EXPECT_FALSE(memory.Wrapped());
    const int used = memory.UsedPages();
    ASSERT_GT(used, 2);
    for (int i = 0; i < used; ++i) {
        const MemoryPage& page = memory.Page(i);
        EXPECT_EQ(page[0], i + 1 < used ? 1 : 0) << "page " << i;
        EXPECT_GE(page[1], 0x80) << "page " << i << " starts with a header";
        EXPECT_EQ(page[255], 0xFF) << "page " << i << " keeps its last byte erased";
    }
    EXPECT_TRUE(memory.PageEmpty(used));

    const auto records = ReadAll(memory, 1);
    ASSERT_EQ(records.size(), 100u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].seconds, 5000 + static_cast<std::int64_t>(i) * 600) << i;
        EXPECT_NEAR(*records[i].temp1, 20.0 + static_cast<double>(i) * 0.01, 0.005) << i;
    }
}

TEST(LoggerPages, FullMemoryWrapsAroundWithTheNewestPagesFirst) {
    CLoggerMemory memory(3);
    const LoggerChannels all{true, true, true, true, false, true};
    ASSERT_TRUE(memory.StartSeries(all, 0, 1, Sample(0, 50, 1000, 0), 1));
    int appended = 1;
    while (!memory.Wrapped() || memory.WritePage() < 1) {
        ASSERT_TRUE(memory.Append(Sample(appended * 0.01, 50, 1000, 0), 1));
        ++appended;
    }
    const auto records = ReadAll(memory, 1);
    ASSERT_FALSE(records.empty());
    // Page 0 holds the newest records, page 2 the oldest still kept.
    EXPECT_GT(records.front().seconds, records.back().seconds);
    std::vector<std::int64_t> times;
    for (const auto& r : records) times.push_back(r.seconds);
    std::sort(times.begin(), times.end());
    EXPECT_EQ(times.back(), (appended - 1) * 60) << "the newest record is kept";
    EXPECT_GT(times.front(), 0) << "the oldest records were overwritten";
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 60) << "no gap, no repeat";
    for (int i = 0; i < 3; ++i) EXPECT_NE(memory.Page(i)[0], 0xFF);
}

TEST(LoggerPages, WithoutOverwritingAFullMemoryRefusesMoreRecords) {
    CLoggerMemory memory(2);
    memory.SetOverwrite(false);
    const LoggerChannels t1{true, false, false, false, false, true};
    ASSERT_TRUE(memory.StartSeries(t1, 0, 1, Sample(1, 0, 0), 1));
    int appended = 1;
    while (memory.Append(Sample(1, 0, 0), 1)) ++appended;
    EXPECT_FALSE(memory.Wrapped());
    EXPECT_EQ(memory.UsedPages(), 2);
    EXPECT_EQ(ReadAll(memory, 1).size(), static_cast<size_t>(appended));
}

TEST(LoggerPages, RepeatedHeaderCountsOneIntervalOn) {
    CLoggerMemory memory(1);
    const LoggerChannels rh{false, false, true, false, false, false};
    ASSERT_TRUE(memory.StartSeries(rh, 7200, 30, Sample(0, 10, 0), 1));
    ASSERT_TRUE(memory.AppendRepeatedHeader(Sample(0, 20, 0), 1));
    const auto records = ReadAll(memory, 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].header);
    EXPECT_EQ(records[1].seconds, 7200 + 30 * 60);
}

TEST(LoggerPages, ARepeatedHeaderOpeningAPageCarriesItsOwnTime) {
    // The next page, a page after a wrap, the only page after a wrap.
    for (const int pages : {3, 2, 1}) {
        CLoggerMemory memory(pages);
        const LoggerChannels t1{true, false, false, false, false, false};
        ASSERT_TRUE(memory.StartSeries(t1, 600, 1, Sample(20, 0, 0), 1));
        // Records a minute apart until a repeated header opens a page (the
        // second page, or the first again after a wrap).
        std::int64_t newest = 600;
        for (;;) {
            ASSERT_LT(newest, 600 + 60 * 10000) << pages << " pages";
            newest += 60;
            CLoggerMemory probe = memory;
            ASSERT_TRUE(probe.AppendRepeatedHeader(Sample(21, 0, 0), 1));
            const bool opensPage = probe.WritePage() != memory.WritePage() || probe.Wrapped() != memory.Wrapped();
            if (opensPage && (pages == 3 || probe.Wrapped())) {
                memory = probe;
                break;
            }
            ASSERT_TRUE(memory.Append(Sample(20, 0, 0), 1));
        }
        const auto records = ReadAll(memory, 1);
        ASSERT_FALSE(records.empty());
        std::vector<std::int64_t> times;
        for (const auto& r : records) times.push_back(r.seconds);
        std::sort(times.begin(), times.end());
        EXPECT_EQ(times.back(), newest) << pages << " pages";
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 60) << pages << " " << i;
    }
}

TEST(LoggerPages, NothingRecordedIsRefused) {
    CLoggerMemory memory(1);
    EXPECT_FALSE(memory.StartSeries({false, false, false, false, false, false}, 0, 1, Sample(0, 0, 0), 1));
    EXPECT_FALSE(memory.Append(Sample(0, 0, 0), 1)) << "no series started";
    EXPECT_TRUE(memory.PageEmpty(0));
}

class MemoryRequests : public ::testing::Test {
protected:
    void SetUp() override {
        CLoggerMemory& memory = h.panel.State().memory;
        memory.Resize(4);
        ASSERT_TRUE(memory.StartSeries({true, false, true, true, false, true}, 1000, 5, Sample(1, 2, 3), 1));
        while (memory.WritePage() < 1) ASSERT_TRUE(memory.Append(Sample(1, 2, 3), 1));
    }
    PanelHarness h;
};

TEST_F(MemoryRequests, DownloadAsTheProgramDoesIt) {
    ASSERT_EQ(h.Ask(REQ_DEFPRESSURE_READ), 1);
    ASSERT_EQ(h.Ask(REQ_MEMORY_INFO), 1);
    ASSERT_EQ(h.decoder.m_memoryPages, 4);
    const CLoggerMemory& memory = h.panel.State().memory;
    for (int page = 0; page < 4; ++page) {
        h.counters.m_memPage = page;
        ASSERT_EQ(h.Ask(REQ_MEMORY_PAGE_SELECT), 1) << page;
        EXPECT_EQ(h.decoder.m_pageEmpty, page >= 2 ? 1 : 0) << page;
        ASSERT_EQ(h.Ask(REQ_MEMORY_PAGE_READ), 1) << page;
        EXPECT_EQ(h.decoder.m_page, memory.Page(page)) << page;
    }
    // The closing selection after the last page is answered: empty.
    h.counters.m_memPage = 4;
    ASSERT_EQ(h.Ask(REQ_MEMORY_PAGE_SELECT), 1);
    EXPECT_EQ(h.decoder.m_pageEmpty, 1);
    EXPECT_EQ(h.Ask(REQ_MEMORY_PAGE_READ), 0) << "there is no page 4 to read";
}

TEST_F(MemoryRequests, ClearErasesEveryPage) {
    ASSERT_EQ(h.Ask(REQ_MEMORY_CLEAR), 1);
    EXPECT_EQ(h.decoder.m_ackMemoryClear, 1);
    for (int page = 0; page < 4; ++page) EXPECT_TRUE(h.panel.State().memory.PageEmpty(page));
    h.counters.m_memPage = 0;
    ASSERT_EQ(h.Ask(REQ_MEMORY_PAGE_SELECT), 1);
    EXPECT_EQ(h.decoder.m_pageEmpty, 1);
}

TEST_F(MemoryRequests, InformationReportsSizeAndSettings) {
    h.panel.State().settings.memoryInterval = 0;
    h.panel.State().settings.memoryFlags = 0x00FF;
    ASSERT_EQ(h.Ask(REQ_MEMORY_INFO), 1);
    EXPECT_EQ(h.decoder.m_memoryPages, 4);
    EXPECT_EQ(h.decoder.m_memorySetting1, 0);
    EXPECT_EQ(h.decoder.m_memorySetting2, 0x00FF);
    h.panel.State().memory.Resize(257);
    ASSERT_EQ(h.Ask(REQ_MEMORY_INFO), 1);
    EXPECT_EQ(h.decoder.m_memoryPages, 257);
}

}  // namespace
}  // namespace koral::sim::test
