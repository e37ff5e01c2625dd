#include "trend/TrendTimeZone.h"

#include <ctime>

namespace koral {
namespace {

constexpr std::int64_t kDay = 86400;
// Wider than any zone's offset, so the instants around a local day surely
// lie before and after it.
constexpr std::int64_t kWidestOffset = 15 * 3600;

}  // namespace

CTrendTimeZone CTrendTimeZone::Local() {
    return CTrendTimeZone([](std::int64_t instant) {
        const auto t = static_cast<std::time_t>(instant);
        std::tm fields{};
        if (::localtime_r(&t, &fields) == nullptr) return 0;
        return static_cast<int>(fields.tm_gmtoff);
    });
}

CTrendTimeZone CTrendTimeZone::Fixed(int offsetSeconds) {
    return CTrendTimeZone([offsetSeconds](std::int64_t) { return offsetSeconds; });
}

CLocalTimeResolver::CLocalTimeResolver(CTrendTimeZone zone) : m_zone(std::move(zone)) {}

void CLocalTimeResolver::LookAtDay(std::int64_t dayNumber) {
    if (m_day.number == dayNumber) return;
    m_day.number = dayNumber;
    std::int64_t before = dayNumber * kDay - kWidestOffset;
    std::int64_t after = (dayNumber + 1) * kDay + kWidestOffset;
    m_day.offsetBefore = m_zone.OffsetAt(before);
    m_day.offsetAfter = m_zone.OffsetAt(after);
    if (m_day.offsetBefore == m_day.offsetAfter) return;
    // The change: the first instant with the later offset.
    while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (m_zone.OffsetAt(middle) == m_day.offsetBefore ? before : after) = middle;
    }
    m_day.change = after;
}

CLocalTimeResolver::Readings CLocalTimeResolver::ReadingsOf(std::int64_t local) {
    LookAtDay(FloorDiv(local, kDay));
    const std::int64_t early = local - m_day.offsetBefore;
    if (m_day.offsetBefore == m_day.offsetAfter) return {early, early, false};
    const std::int64_t late = local - m_day.offsetAfter;
    const bool earlyValid = early < m_day.change;
    const bool lateValid = late >= m_day.change;
    if (earlyValid && lateValid) return {early, late, false};
    if (earlyValid) return {early, early, false};
    if (lateValid) return {late, late, false};
    return {early, early, true};
}

std::int64_t CLocalTimeResolver::Resolve(std::int64_t local) {
    const Readings readings = ReadingsOf(local);
    std::int64_t instant = readings.first;
    if (readings.second != readings.first) {
        // Back from the first pass into the repeated hour: the second pass.
        const bool steppedBack = m_last > readings.first && m_last <= readings.second;
        // The same time again, the records an hour (the change) apart: the
        // second pass. A time written twice in a denser recording stays.
        const bool sameTimeOneChangeOn = m_last == readings.first && m_lastStep >= readings.second - readings.first;
        if (steppedBack || sameTimeOneChangeOn) instant = readings.second;
    }
    m_lastStep = m_last == INT64_MIN ? 0 : instant - m_last;
    m_last = instant;
    return instant;
}

}  // namespace koral
