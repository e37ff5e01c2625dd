#include "trend/TrendTable.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "memory/DerivedQuantities.h"

namespace koral {
namespace {

constexpr std::int64_t kDay = 86400;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 of a date of the Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Columns of millions of records in 2 MB pages rather than 4 kB ones: the
// system zeroes and maps a five-hundredth as many pages while they fill.
void AskForLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = 2 << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

std::int64_t CalendarSeconds(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDay + hour * 3600 +
           minute * 60 + second;
}

CalendarFields CalendarFieldsOf(std::int64_t seconds) {
    std::int64_t days = seconds / kDay;
    std::int64_t rest = seconds % kDay;
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    // The inverse of DaysFromCivil.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CalendarFields f;
    f.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    f.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    f.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (f.month <= 2));
    f.hour = static_cast<int>(rest / 3600);
    f.minute = static_cast<int>(rest / 60 % 60);
    f.second = static_cast<int>(rest % 60);
    return f;
}

bool IsValidCalendarTime(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

TrendValues NoValues() {
    TrendValues values;
    values.fill(std::numeric_limits<float>::quiet_NaN());
    return values;
}

void CTrendTable::Append(std::int64_t time, const TrendValues& values) {
    if (!m_times.empty() && time < m_times.back()) m_sorted = false;
    m_times.push_back(time);
    for (std::size_t q = 0; q < values.size(); ++q) {
        m_values[q].push_back(values[q]);
        if (!std::isnan(values[q])) m_present[q] = true;
    }
}

void CTrendTable::WorkOutDerived(Quantity q) const {
    const auto i = static_cast<std::size_t>(IndexOf(q));
    const bool dew = q == Quantity::DewPoint;
    std::vector<float>& column = m_values[i];
    const std::vector<float>& t1 = m_values[static_cast<std::size_t>(IndexOf(Quantity::Temp1))];
    const std::vector<float>& rh = m_values[static_cast<std::size_t>(IndexOf(Quantity::Humidity))];
    const std::vector<float>& p = m_values[static_cast<std::size_t>(IndexOf(Quantity::Pressure))];
    for (std::size_t r = m_derivedUpTo[i]; r < m_times.size(); ++r) {
        if (!std::isnan(column[r]) || std::isnan(t1[r]) || std::isnan(rh[r])) continue;
        CMemoryRec rec;
        rec.m_hasT1 = true;
        rec.m_t1 = t1[r];
        rec.m_hasRh = true;
        rec.m_rh = rh[r];
        rec.m_hasP = !std::isnan(p[r]);
        rec.m_p = rec.m_hasP ? p[r] : 0.0;
        DeriveQuantities(rec, DerivedOptions{dew, !dew, kStandardPressureHpa});
        if (dew && rec.m_hasDp && !rec.m_errDp) column[r] = static_cast<float>(rec.m_dp);
        if (!dew && rec.m_hasWb && !rec.m_errWb) column[r] = static_cast<float>(rec.m_wb);
    }
    m_derivedUpTo[i] = m_times.size();
}

void CTrendTable::Reserve(std::size_t records) {
    m_times.reserve(records);
    AskForLargePages(m_times.data(), m_times.capacity() * sizeof(std::int64_t));
    for (auto& column : m_values) {
        column.reserve(records);
        AskForLargePages(column.data(), column.capacity() * sizeof(float));
    }
}

void CTrendTable::SortByTime() {
    if (m_sorted) return;
    // One sort of the positions, O(n log n) however the records came.
    std::vector<std::size_t> order(m_times.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return m_times[a] < m_times[b]; });
    std::vector<std::int64_t> times(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) times[i] = m_times[order[i]];
    m_times = std::move(times);
    for (auto& column : m_values) {
        std::vector<float> sorted(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = column[order[i]];
        column = std::move(sorted);
    }
    m_sorted = true;
    m_spacingSize = 0;
    m_derivedUpTo.fill(0);
    ++m_generation;
}

double CTrendTable::TypicalSpacing() const {
    if (m_times.size() < 2) return 0;
    if (m_spacingSize != 0 && m_times.size() * 10 < m_spacingSize * 11) return m_spacing;
    // An even sample is enough for a median and keeps this cheap on a long file.
    constexpr std::size_t kSample = 4096;
    const std::size_t pairs = m_times.size() - 1;
    const std::size_t stride = std::max<std::size_t>(1, pairs / kSample);
    std::vector<std::int64_t> spacings;
    spacings.reserve(pairs / stride + 1);
    for (std::size_t i = 0; i < pairs; i += stride) {
        const std::int64_t d = m_times[i + 1] - m_times[i];
        if (d > 0) spacings.push_back(d);
    }
    m_spacingSize = m_times.size();
    if (spacings.empty()) {
        m_spacing = 0;
        return 0;
    }
    auto middle = spacings.begin() + static_cast<std::ptrdiff_t>(spacings.size() / 2);
    std::nth_element(spacings.begin(), middle, spacings.end());
    m_spacing = static_cast<double>(*middle);
    return m_spacing;
}

double CTrendTable::GapThreshold() const {
    const double spacing = TypicalSpacing();
    return spacing > 0 ? kGapSpacings * spacing : std::numeric_limits<double>::infinity();
}

void CTrendTable::Clear() {
    m_times.clear();
    for (auto& column : m_values) column.clear();
    m_present.fill(false);
    m_derived.fill(false);
    m_sorted = true;
    m_spacing = 0;
    m_spacingSize = 0;
    m_derivedUpTo.fill(0);
    ++m_generation;
}

}  // namespace koral
