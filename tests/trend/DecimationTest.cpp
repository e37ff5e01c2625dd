// The decimation keeps every pixel column's lowest and highest value and the
// gaps; the statistics of a visible range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "trend/Decimation.h"

namespace koral {
namespace {

bool Contains(const std::vector<ChartPoint>& points, double time, float value) {
    return std::any_of(points.begin(), points.end(),
                       [&](const ChartPoint& p) { return p.time == time && p.value == static_cast<double>(value); });
}

TEST(Decimation, KeepsEveryColumnsMinimumAndMaximum) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-20.0f, 40.0f);
    std::vector<std::int64_t> times;
    std::vector<float> values;
    for (std::int64_t t = 0; t < 100000; t += 3) {
        times.push_back(t);
        values.push_back(random() % 97 == 0 ? NAN : value(random));
    }
    for (const auto& [from, to, columns] :
         {std::tuple{0.0, 100000.0, 800}, std::tuple{1234.5, 5678.9, 333}, std::tuple{50000.0, 50300.0, 640}}) {
        const std::vector<ChartPoint> points = DecimateMinMax(times, values, from, to, columns);
        EXPECT_LE(points.size(), static_cast<std::size_t>(columns) * 6 + 4);
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                                   [](const ChartPoint& a, const ChartPoint& b) { return a.time < b.time; }));
        // Every column's lowest and highest value is among the points.
        struct Extremes {
            float low = INFINITY, high = -INFINITY;
            double lowTime = 0, highTime = 0;
        };
        std::vector<Extremes> extremes(static_cast<std::size_t>(columns));
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double t = static_cast<double>(times[i]);
            const double c = std::floor((t - from) / (to - from) * columns);
            if (c < 0 || c >= columns || std::isnan(values[i])) continue;
            Extremes& e = extremes[static_cast<std::size_t>(c)];
            if (values[i] < e.low) e.low = values[i], e.lowTime = t;
            if (values[i] > e.high) e.high = values[i], e.highTime = t;
        }
        for (std::size_t c = 0; c < extremes.size(); ++c) {
            if (std::isinf(extremes[c].low)) continue;
            ASSERT_TRUE(Contains(points, extremes[c].lowTime, extremes[c].low)) << "column " << c;
            ASSERT_TRUE(Contains(points, extremes[c].highTime, extremes[c].high)) << "column " << c;
        }
    }
}

TEST(Decimation, FewRecordsComeOutWholeWithTheirGapsAndNeighbours) {
    const std::vector<std::int64_t> times = {0, 10, 20, 30, 40, 50};
    const std::vector<float> values = {1, 2, NAN, NAN, 5, 6};
    const std::vector<ChartPoint> points = DecimateMinMax(times, values, 12, 45, 100);
    // 10 (the neighbour before), one break for 20 and 30, 40, 50 (after).
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].time, 10);
    EXPECT_TRUE(std::isnan(points[1].value));
    EXPECT_EQ(points[2].time, 40);
    EXPECT_EQ(points[3].time, 50);
    EXPECT_TRUE(DecimateMinMax(times, values, 45, 12, 100).empty());
    EXPECT_TRUE(DecimateMinMax({}, {}, 0, 10, 100).empty());
}

TEST(Decimation, AGapWiderThanAColumnBreaksTheLine) {
    std::vector<std::int64_t> times;
    std::vector<float> values;
    for (std::int64_t t = 0; t < 10000; ++t) {
        times.push_back(t);
        values.push_back(t >= 4000 && t < 6000 ? NAN : 1.0f);
    }
    const std::vector<ChartPoint> points = DecimateMinMax(times, values, 0, 10000, 100);
    const auto breaks =
        std::count_if(points.begin(), points.end(), [](const ChartPoint& p) { return std::isnan(p.value); });
    EXPECT_EQ(breaks, 1);
    for (const ChartPoint& p : points) {
        if (!std::isnan(p.value)) {
            EXPECT_TRUE(p.time < 4000 || p.time >= 6000);
        }
    }
}

TEST(VisibleStatistics, GivesMinimumMaximumMeanAndTheTimeAboveAndBelowTheLimit) {
    const std::vector<std::int64_t> times = {0, 60, 120, 180, 240, 300};
    const std::vector<float> values = {10, 30, NAN, 20, 40, 99};
    const SeriesStatistics s = VisibleStatistics(times, values, 0, 240, 25);
    EXPECT_EQ(s.count, 4u);
    EXPECT_EQ(s.minimum, 10);
    EXPECT_EQ(s.maximum, 40);
    EXPECT_DOUBLE_EQ(s.mean, 25);
    EXPECT_EQ(s.secondsAbove, 60);   // 30 from 60 to 120; 40 is the last record in range
    EXPECT_EQ(s.secondsBelow, 120);  // 10 from 0 to 60, 20 from 180 to 240
    EXPECT_EQ(VisibleStatistics(times, values, 500, 600, 0).count, 0u);
}

// A series of a year's shape in miniature: stretches without values, ties of
// the lowest and highest value, a stretch without records.
struct SampleSeries {
    std::vector<std::int64_t> times;
    std::vector<float> values;
};

SampleSeries MakeSeries(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    SampleSeries s;
    std::int64_t t = 1000;
    for (std::size_t i = 0; i < count; ++i) {
        t += i % 5000 == 4999 ? 7200 : 30;  // now and then two hours without records
        s.times.push_back(t);
        const bool missing = (i / 300) % 11 == 3 || random() % 50 == 0;
        // Few distinct values: the lowest and highest come more than once per block.
        s.values.push_back(missing ? NAN : static_cast<float>(random() % 40) / 4.0f);
    }
    return s;
}

void ExpectSamePoints(const std::vector<ChartPoint>& scanned, const std::vector<ChartPoint>& summed) {
    ASSERT_EQ(scanned.size(), summed.size());
    for (std::size_t i = 0; i < scanned.size(); ++i) {
        ASSERT_EQ(scanned[i].time, summed[i].time) << i;
        if (std::isnan(scanned[i].value)) {
            ASSERT_TRUE(std::isnan(summed[i].value)) << i;
        } else {
            ASSERT_EQ(scanned[i].value, summed[i].value) << i;
        }
    }
}

void ExpectSameStatistics(const SeriesStatistics& scanned, const SeriesStatistics& summed) {
    EXPECT_EQ(scanned.count, summed.count);
    EXPECT_EQ(scanned.minimum, summed.minimum);
    EXPECT_EQ(scanned.maximum, summed.maximum);
    EXPECT_NEAR(scanned.mean, summed.mean, 1e-9);
    EXPECT_EQ(scanned.secondsAbove, summed.secondsAbove);
    EXPECT_EQ(scanned.secondsBelow, summed.secondsBelow);
}

// The block summaries only save work: the lines and the statistics of any
// range are those of the plain scan, also while the series grows (only the
// appended records summed) and after it was rearranged.
TEST(SeriesSummary, GivesTheLinesAndStatisticsOfThePlainScanWhileTheSeriesGrows) {
    const SampleSeries whole = MakeSeries(60000, 11);
    SampleSeries grown;
    CSeriesSummary summary;
    std::uint64_t generation = 1;
    const double gap = 90;
    for (std::size_t size : {1ul, 63ul, 64ul, 65ul, 1500ul, 20000ul, 20001ul, 59999ul, 60000ul}) {
        grown.times.assign(whole.times.begin(), whole.times.begin() + static_cast<std::ptrdiff_t>(size));
        grown.values.assign(whole.values.begin(), whole.values.begin() + static_cast<std::ptrdiff_t>(size));
        summary.Update(grown.values, generation);
        ASSERT_EQ(summary.Size(), size);
        const double start = static_cast<double>(grown.times.front());
        const double end = static_cast<double>(grown.times.back());
        for (const auto& [from, to, columns] :
             {std::tuple{start, end, 1200}, std::tuple{start, end, 40}, std::tuple{start - 50, end + 50, 97},
              std::tuple{start + (end - start) / 3, end - (end - start) / 5, 640},
              std::tuple{start + 1234.5, start + 98765.4, 300}}) {
            SCOPED_TRACE(testing::Message() << size << " records, " << from << ".." << to);
            ExpectSamePoints(DecimateMinMax(grown.times, grown.values, from, to, columns, gap),
                             DecimateMinMax(grown.times, grown.values, from, to, columns, gap, &summary));
            for (double limit : {4.0, 7.25}) {
                ExpectSameStatistics(VisibleStatistics(grown.times, grown.values, from, to, limit, gap),
                                     VisibleStatistics(grown.times, grown.values, from, to, limit, gap, &summary));
            }
        }
    }
    // The lines of a followed range worked out again only from the last
    // column on: the points of the whole work, as records arrive one by one,
    // with the range ending after the data or inside it.
    for (const double end : {static_cast<double>(whole.times.back()) + 3600, static_cast<double>(whole.times[45000])}) {
        CIncrementalDecimation lines;
        const double start = static_cast<double>(whole.times.front());
        for (std::size_t size = 30000; size <= 30400; ++size) {
            grown.times.assign(whole.times.begin(), whole.times.begin() + static_cast<std::ptrdiff_t>(size));
            grown.values.assign(whole.values.begin(), whole.values.begin() + static_cast<std::ptrdiff_t>(size));
            summary.Update(grown.values, generation);
            SCOPED_TRACE(testing::Message() << size << " records to " << end);
            ExpectSamePoints(DecimateMinMax(grown.times, grown.values, start, end, 97, gap),
                             lines.Points(grown.times, grown.values, start, end, 97, gap, &summary, generation));
        }
    }

    // Rearranged records (another generation): summed again from the start.
    SampleSeries other = MakeSeries(60000, 12);
    other.times = whole.times;
    summary.Update(other.values, ++generation);
    ExpectSameStatistics(VisibleStatistics(other.times, other.values, 0, 1e12, 5, gap),
                         VisibleStatistics(other.times, other.values, 0, 1e12, 5, gap, &summary));
    ExpectSamePoints(DecimateMinMax(other.times, other.values, 0, 3e6, 800, gap),
                     DecimateMinMax(other.times, other.values, 0, 3e6, 800, gap, &summary));
}

}  // namespace
}  // namespace koral
