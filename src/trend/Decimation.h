// What the chart draws of a series over a visible time range: at most a few
// points per pixel column, so a year of records draws as fast as a day.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "trend/SeriesSummary.h"

namespace koral {

struct ChartPoint {
    double time = 0;   // calendar seconds
    double value = 0;  // NaN: the line breaks here (a gap)
};

inline constexpr double kNoGap = std::numeric_limits<double>::infinity();

// [first, last) of the records (by `times`, ascending) from `from` to `to`;
// `widen`: one more record on each side, so a line reaches the edges.
std::pair<std::size_t, std::size_t> VisibleIndexes(const std::vector<std::int64_t>& times, double from, double to,
                                                   bool widen);

// The points of `values` (by `times`, ascending) between `from` and `to`,
// plus the nearest record on either side so the line reaches the edges.
// When there are more records than two per column, each of `columns` equal
// slices of the range gives its first, lowest, highest and last value in
// record order, so every column keeps its minimum and maximum, and a column
// without any value (a gap at least a column wide) gives a break point.
// Otherwise every record is returned, NaNs as breaks. Two records further
// apart than `maxGap` seconds (a stretch without records) get a break
// between them too, unless they share a column. With the series' `summary`
// (up to date) a column's whole blocks are taken from it: the same points.
std::vector<ChartPoint> DecimateMinMax(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                       double from, double to, int columns, double maxGap = kNoGap,
                                       const CSeriesSummary* summary = nullptr);

// DecimateMinMax's points, kept between calls: asked again for the same
// range, columns and gap after records were appended to the series (the
// table's generation unchanged), it works out only the last column on, so
// a followed file costs the few records it gained.
class CIncrementalDecimation {
public:
    const std::vector<ChartPoint>& Points(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                          double from, double to, int columns, double maxGap,
                                          const CSeriesSummary* summary, std::uint64_t generation);

private:
    struct Key {
        double from = 0, to = 0;
        int columns = 0;
        double maxGap = 0;
        std::uint64_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    bool m_valid = false;
    Key m_key;
    std::size_t m_size = 0;   // records of the series when worked out
    bool m_columns = false;   // by columns (else every record)
    std::size_t m_first = 0;  // the first record drawn
    struct {
        std::size_t record = 0, point = 0;
    } m_lastColumn;                    // where the last column began
    std::vector<ChartPoint> m_raw;     // with breaks at the end
    std::vector<ChartPoint> m_points;  // as DecimateMinMax gives them
};

// The statistics of a series over a visible range.
struct SeriesStatistics {
    std::size_t count = 0;  // records with a value
    double minimum = 0, maximum = 0, mean = 0;
    // Time spent above and below the limit: each record with a value counts
    // until the next record, when that one is in range too and no further
    // away than `maxGap` (recorded time only).
    double secondsAbove = 0, secondsBelow = 0;
};

// With the series' `summary` (up to date) the whole blocks inside the range
// are taken from it: the same figures (the sum in another order). A NaN
// `limit` (none set) leaves the times above and below it 0, unworked.
SeriesStatistics VisibleStatistics(const std::vector<std::int64_t>& times, const std::vector<float>& values,
                                   double from, double to, double limit, double maxGap = kNoGap,
                                   const CSeriesSummary* summary = nullptr);

}  // namespace koral
