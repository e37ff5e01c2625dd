#include "trend/Decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace koral {
namespace {

constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();

void Push(std::vector<ChartPoint>& out, double time, double value) {
    // One break is enough between two stretches of line.
    if (std::isnan(value) && (out.empty() || std::isnan(out.back().value))) return;
    out.push_back({time, value});
}

// One column's record indexes in record order: first, lowest, highest, last
// value, and where breaks fall among them.
struct Column {
    std::size_t first = 0, last = 0, low = 0, high = 0;
    bool any = false;
    bool gapBefore = false;    // a NaN before the first value
    std::size_t firstGap = 0;  // with gapBefore
};

// A column without any value breaks the line; a gap narrower than a column
// would be a break no eye can see, and would cost a line piece each.
void Emit(std::vector<ChartPoint>& out, const Column& c, const std::vector<std::int64_t>& times,
          const std::vector<float>& values) {
    if (!c.any) {
        if (c.gapBefore) Push(out, static_cast<double>(times[c.firstGap]), kBreak);
        return;
    }
    std::size_t order[4] = {c.first, std::min(c.low, c.high), std::max(c.low, c.high), c.last};
    std::size_t previous = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < 4; ++i) {
        if (order[i] == previous) continue;
        Push(out, static_cast<double>(times[order[i]]), values[order[i]]);
        previous = order[i];
    }
}

// Takes record `i` of value `v` into the column, in record order.
void Take(Column& c, std::size_t i, float v, float& low, float& high) {
    if (!c.any) {
        c.any = true;
        c.first = c.last = c.low = c.high = i;
        low = high = v;
        return;
    }
    c.last = i;
    if (v < low) {
        low = v;
        c.low = i;
    }
    if (v > high) {
        high = v;
        c.high = i;
    }
}

void TakeRecords(Column& c, const std::vector<float>& values, std::size_t begin, std::size_t end, float& low,
                 float& high) {
    for (std::size_t i = begin; i < end; ++i) {
        const float v = values[i];
        if (!std::isnan(v)) Take(c, i, v, low, high);
    }
}

// The first, lowest, highest and last value of records [begin, end): the
// whole blocks of the summary inside it from the summary, in record order,
// so the first of equal lowest (highest) values is kept as a scan keeps it.
Column ScanColumn(const std::vector<float>& values, std::size_t begin, std::size_t end, const CSeriesSummary* summary) {
    Column c;
    float low = 0, high = 0;
    constexpr std::size_t kBlock = CSeriesSummary::kLineBlock;
    if (summary == nullptr || end - begin < 2 * kBlock) {
        TakeRecords(c, values, begin, end, low, high);
    } else {
        const std::size_t firstBlock = (begin + kBlock - 1) / kBlock, endBlock = end / kBlock;
        TakeRecords(c, values, begin, firstBlock * kBlock, low, high);
        const auto& blocks = summary->LineBlocks();
        for (std::size_t b = firstBlock; b < endBlock; ++b) {
            const CSeriesSummary::LineBlock& block = blocks[b];
            if (block.first == CSeriesSummary::kNone) continue;
            const std::size_t base = b * kBlock;
            if (!c.any) {
                c.any = true;
                c.first = base + block.first;
                c.low = base + block.lowAt;
                c.high = base + block.highAt;
                low = block.low;
                high = block.high;
            } else {
                if (block.low < low) {
                    low = block.low;
                    c.low = base + block.lowAt;
                }
                if (block.high > high) {
                    high = block.high;
                    c.high = base + block.highAt;
                }
            }
            c.last = base + block.last;
        }
        TakeRecords(c, values, endBlock * kBlock, end, low, high);
    }
    if (!c.any) {
        c.gapBefore = true;
        c.firstGap = begin;
    }
    return c;
}

}  // namespace

std::pair<std::size_t, std::size_t> VisibleIndexes(const std::vector<std::int64_t>& times, double from, double to,
                                                   bool widen) {
    auto lo = std::lower_bound(times.begin(), times.end(), from,
                               [](std::int64_t t, double v) { return static_cast<double>(t) < v; });
    auto hi = std::upper_bound(times.begin(), times.end(), to,
                               [](double v, std::int64_t t) { return v < static_cast<double>(t); });
    if (widen) {
        if (lo != times.begin()) --lo;
        if (hi != times.end()) ++hi;
    }
    return {static_cast<std::size_t>(lo - times.begin()), static_cast<std::size_t>(hi - times.begin())};
}

namespace {

// Where the last column of a run of columns began: its first record and
// the first of its points.
struct LastColumn {
    std::size_t record = 0;
    std::size_t point = 0;
};

// Column by column from record `begin` (a column's first) to `last`: the
// column's end is found by a binary search, so the scan of its records only
// compares values.
LastColumn DecimateColumns(const std::vector<std::int64_t>& times, const std::vector<float>& values, std::size_t first,
                           std::size_t begin, std::size_t last, double from, double scale, double maxGap,
                           const CSeriesSummary* summary, std::vector<ChartPoint>& out) {
    const auto columnOf = [&](std::size_t i) {
        return static_cast<long>(std::floor((static_cast<double>(times[i]) - from) * scale));
    };
    LastColumn lastColumn{begin, out.size()};
    while (begin < last) {
        lastColumn = {begin, out.size()};
        const long column = columnOf(begin);
        std::size_t end = begin + 1;
        if (end < last && columnOf(end) == column) {
            std::size_t lo = end, hi = last;  // the first record of a later column, or `last`
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (columnOf(mid) == column) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            end = lo;
        }
        if (begin > first && static_cast<double>(times[begin] - times[begin - 1]) > maxGap) {
            Push(out, static_cast<double>(times[begin - 1]), kBreak);
        }
        Emit(out, ScanColumn(values, begin, end, summary), times, values);
        begin = end;
    }
    return lastColumn;
}

void EveryRecord(const std::vector<std::int64_t>& times, const std::vector<float>& values, std::size_t first,
                 std::size_t last, double maxGap, std::vector<ChartPoint>& out) {
    for (std::size_t i = first; i < last; ++i) {
        if (i > first && static_cast<double>(times[i] - times[i - 1]) > maxGap) {
            Push(out, static_cast<double>(times[i - 1]), kBreak);
        }
        Push(out, static_cast<double>(times[i]), values[i]);
    }
}

void DropTrailingBreaks(std::vector<ChartPoint>& out) {
    while (!out.empty() && std::isnan(out.back().value)) out.pop_back();
}

}  // namespace

std::vector<ChartPoint> DecimateMinMax(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                       double from, double to, int columns, double maxGap,
                                       const CSeriesSummary* summary) {
    std::vector<ChartPoint> out;
    if (times.empty() || values.size() != times.size() || !(to > from)) return out;
    if (summary != nullptr && summary->Size() != values.size()) summary = nullptr;
    const auto [first, last] = VisibleIndexes(times, from, to, true);
    if (first >= last) return out;
    columns = std::max(columns, 1);
    if (last - first <= static_cast<std::size_t>(columns) * 2) {
        EveryRecord(times, values, first, last, maxGap, out);
        return out;
    }
    DecimateColumns(times, values, first, first, last, from, columns / (to - from), maxGap, summary, out);
    DropTrailingBreaks(out);
    return out;
}

const std::vector<ChartPoint>& CIncrementalDecimation::Points(const std::vector<std::int64_t>& times,
                                                              const std::vector<float>& values, double from, double to,
                                                              int columns, double maxGap, const CSeriesSummary* summary,
                                                              std::uint64_t generation) {
    columns = std::max(columns, 1);
    const Key key{from, to, columns, maxGap, generation};
    const bool same = m_valid && key == m_key && times.size() >= m_size && values.size() == times.size();
    if (same && times.size() == m_size) return m_points;
    if (summary != nullptr && summary->Size() != values.size()) summary = nullptr;
    if (same && m_columns) {
        const auto [first, last] = VisibleIndexes(times, from, to, true);
        if (first == m_first && last - first > static_cast<std::size_t>(columns) * 2) {
            // Only records were appended: the columns before the last one
            // stay as they were; the last one and any new ones are worked
            // out again.
            m_raw.resize(m_lastColumn.point);
            const LastColumn lastColumn = DecimateColumns(times, values, first, m_lastColumn.record, last, from,
                                                          columns / (to - from), maxGap, summary, m_raw);
            m_lastColumn = {lastColumn.record, lastColumn.point};
            m_size = times.size();
            m_points = m_raw;
            DropTrailingBreaks(m_points);
            return m_points;
        }
    }
    m_valid = true;
    m_key = key;
    m_size = times.size();
    m_columns = false;
    m_raw.clear();
    m_points.clear();
    if (times.empty() || values.size() != times.size() || !(to > from)) return m_points;
    const auto [first, last] = VisibleIndexes(times, from, to, true);
    m_first = first;
    if (first >= last) return m_points;
    if (last - first <= static_cast<std::size_t>(columns) * 2) {
        EveryRecord(times, values, first, last, maxGap, m_points);
        return m_points;
    }
    m_columns = true;
    const LastColumn lastColumn =
        DecimateColumns(times, values, first, first, last, from, columns / (to - from), maxGap, summary, m_raw);
    m_lastColumn = {lastColumn.record, lastColumn.point};
    m_points = m_raw;
    DropTrailingBreaks(m_points);
    return m_points;
}

namespace {

// Adds the values of records [begin, end) to the statistics.
void SumValues(SeriesStatistics& s, double& sum, const std::vector<float>& values, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const float v = values[i];
        if (std::isnan(v)) continue;
        if (s.count == 0 || v < s.minimum) s.minimum = v;
        if (s.count == 0 || v > s.maximum) s.maximum = v;
        sum += v;
        ++s.count;
    }
}

// Adds the time above and below the limit of records [begin, end), each
// until the next record (which lies in the range).
void SumLimitTimes(SeriesStatistics& s, const std::vector<std::int64_t>& times, const std::vector<float>& values,
                   std::size_t begin, std::size_t end, double limit, double maxGap) {
    if (std::isnan(limit)) return;
    for (std::size_t i = begin; i < end; ++i) {
        const float v = values[i];
        if (std::isnan(v)) continue;
        const double span = static_cast<double>(times[i + 1] - times[i]);
        if (span > maxGap) continue;
        if (v > limit) s.secondsAbove += span;
        if (v < limit) s.secondsBelow += span;
    }
}

}  // namespace

SeriesStatistics VisibleStatistics(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                   double from, double to, double limit, double maxGap, const CSeriesSummary* summary) {
    SeriesStatistics s;
    if (values.size() != times.size()) return s;
    if (summary != nullptr && summary->Size() != values.size()) summary = nullptr;
    const auto [first, last] = VisibleIndexes(times, from, to, false);
    if (first >= last) return s;
    double sum = 0;
    // Each record counts until the next one in the range: the pairs start at [first, last - 1).
    constexpr std::size_t kBlock = CSeriesSummary::kSumBlock;
    const std::size_t firstBlock = (first + kBlock - 1) / kBlock;
    if (summary == nullptr || last - first < 2 * kBlock) {
        SumValues(s, sum, values, first, last);
        SumLimitTimes(s, times, values, first, last - 1, limit, maxGap);
    } else {
        const std::size_t valuesEnd = last / kBlock, pairsEnd = (last - 1) / kBlock;
        SumValues(s, sum, values, first, firstBlock * kBlock);
        SumLimitTimes(s, times, values, first, firstBlock * kBlock, limit, maxGap);
        for (std::size_t b = firstBlock; b < valuesEnd; ++b) {
            const CSeriesSummary::SumBlock& block = summary->SumBlocks()[b];
            if (block.count == 0) continue;
            if (s.count == 0 || block.low < s.minimum) s.minimum = block.low;
            if (s.count == 0 || block.high > s.maximum) s.maximum = block.high;
            sum += block.sum;
            s.count += block.count;
        }
        SumValues(s, sum, values, valuesEnd * kBlock, last);
        for (std::size_t b = firstBlock; b < pairsEnd && !std::isnan(limit); ++b) {
            const CSeriesSummary::LimitBlock& block = summary->LimitTimes(b, times, values, limit, maxGap);
            s.secondsAbove += block.above;
            s.secondsBelow += block.below;
        }
        SumLimitTimes(s, times, values, pairsEnd * kBlock, last - 1, limit, maxGap);
    }
    if (s.count > 0) s.mean = sum / static_cast<double>(s.count);
    return s;
}

}  // namespace koral
