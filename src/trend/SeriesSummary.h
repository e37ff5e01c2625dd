// Summaries of one quantity's records in fixed blocks, brought up to date as
// the table grows (only the appended records are looked at): the lines of a
// year and the statistics of any range of it are worked out from a few
// thousand blocks and the records at the range's ends, not from a million
// records, so a zoom, a pan or a followed record costs little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace koral {

class CSeriesSummary {
public:
    // Records per block of the lines (a column of a year holds ~900 records)
    // and of the statistics (which only scan the range's two ends).
    static constexpr std::size_t kLineBlock = 64;
    static constexpr std::size_t kSumBlock = 1024;

    // Brings the blocks up to `values`: what was summed before is kept
    // unless the table was rearranged (`generation` changed) or shrank.
    void Update(const std::vector<float>& values, std::uint64_t generation);
    std::size_t Size() const { return m_size; }

    // A block of the lines: its lowest and highest value and where the
    // first, last, lowest and highest value lie in it (kNone: no value).
    static constexpr std::uint8_t kNone = 0xFF;
    struct LineBlock {
        float low = 0, high = 0;
        std::uint8_t first = kNone, last = kNone, lowAt = kNone, highAt = kNone;
    };
    const std::vector<LineBlock>& LineBlocks() const { return m_lines; }

    // A block of the statistics: its values' count, sum, lowest, highest.
    struct SumBlock {
        std::size_t count = 0;
        double sum = 0;
        float low = 0, high = 0;
    };
    const std::vector<SumBlock>& SumBlocks() const { return m_sums; }

    // The time each record of a block spends above and below `limit`
    // until the next record, when the next is no further than `maxGap`:
    // worked out for the blocks asked for, kept while limit and gap stay.
    struct LimitBlock {
        double above = 0, below = 0;
    };
    const LimitBlock& LimitTimes(std::size_t block, const std::vector<std::int64_t>& times,
                                 const std::vector<float>& values, double limit, double maxGap) const;

private:
    std::size_t m_size = 0;
    std::uint64_t m_generation = 0;
    std::vector<LineBlock> m_lines;
    std::vector<SumBlock> m_sums;
    // Per statistics block; `m_limitDone` says which are worked out.
    mutable std::vector<LimitBlock> m_limitTimes;
    mutable std::vector<bool> m_limitDone;
    mutable double m_limit = std::numeric_limits<double>::quiet_NaN();
    mutable double m_maxGap = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace koral
