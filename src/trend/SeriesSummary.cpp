#include "trend/SeriesSummary.h"

#include <algorithm>
#include <cmath>

namespace koral {

void CSeriesSummary::Update(const std::vector<float>& values, std::uint64_t generation) {
    if (generation != m_generation || values.size() < m_size) {
        m_generation = generation;
        m_size = 0;
        m_lines.clear();
        m_sums.clear();
        m_limitTimes.clear();
        m_limitDone.clear();
    }
    if (values.size() == m_size && !m_lines.empty()) return;
    const std::size_t previous = m_size;
    m_size = values.size();

    // One pass over the records from the first block that was partial (it
    // is summed again whole): the blocks of the lines, and each value's part
    // of its statistics block, whose lowest and highest come from the
    // blocks of the lines it holds.
    static_assert(kSumBlock % kLineBlock == 0);
    const std::size_t sumFrom = previous / kSumBlock;
    const std::size_t lineFrom = sumFrom * (kSumBlock / kLineBlock);
    m_lines.resize((m_size + kLineBlock - 1) / kLineBlock);
    m_sums.resize((m_size + kSumBlock - 1) / kSumBlock);
    for (std::size_t b = lineFrom; b < m_lines.size(); ++b) {
        LineBlock block;
        const std::size_t begin = b * kLineBlock, end = std::min(begin + kLineBlock, m_size);
        std::size_t count = 0;
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const float v = values[i];
            if (std::isnan(v)) continue;
            const auto at = static_cast<std::uint8_t>(i - begin);
            if (count++ == 0) {
                block.first = block.lowAt = block.highAt = at;
                block.low = block.high = v;
            } else if (v < block.low) {
                block.low = v;
                block.lowAt = at;
            } else if (v > block.high) {
                block.high = v;
                block.highAt = at;
            }
            block.last = at;
            sum += v;
        }
        m_lines[b] = block;
        SumBlock& sums = m_sums[b / (kSumBlock / kLineBlock)];
        if (b % (kSumBlock / kLineBlock) == 0) sums = SumBlock{};
        if (count == 0) continue;
        if (sums.count == 0 || block.low < sums.low) sums.low = block.low;
        if (sums.count == 0 || block.high > sums.high) sums.high = block.high;
        sums.count += count;
        sums.sum += sum;
    }
    // The block of the record that was last now has a next record too.
    m_limitTimes.resize(m_sums.size());
    m_limitDone.resize(m_sums.size(), false);
    if (previous > 0) {
        for (std::size_t b = (previous - 1) / kSumBlock; b < m_limitDone.size(); ++b) m_limitDone[b] = false;
    }
}

const CSeriesSummary::LimitBlock& CSeriesSummary::LimitTimes(std::size_t block, const std::vector<std::int64_t>& times,
                                                             const std::vector<float>& values, double limit,
                                                             double maxGap) const {
    if (limit != m_limit || maxGap != m_maxGap) {
        m_limit = limit;
        m_maxGap = maxGap;
        std::fill(m_limitDone.begin(), m_limitDone.end(), false);
    }
    if (!m_limitDone[block]) {
        LimitBlock sums;
        const std::size_t begin = block * kSumBlock, end = std::min(begin + kSumBlock, m_size);
        for (std::size_t i = begin; i < end && i + 1 < m_size; ++i) {
            const float v = values[i];
            if (std::isnan(v)) continue;
            const double span = static_cast<double>(times[i + 1] - times[i]);
            if (span > maxGap) continue;
            if (v > limit) sums.above += span;
            if (v < limit) sums.below += span;
        }
        m_limitTimes[block] = sums;
        m_limitDone[block] = true;
    }
    return m_limitTimes[block];
}

}  // namespace koral
