/*
 * Stamps each quantity with the time the accepted reply that carried it arrived, and times the
 * polling cycle between successive identification replies so the freshness window stretches for a
 * slow cycle; WindowMs and IsFresh only read what ReplyAccepted keeps.
 */
#include "session/ValueFreshness.h"

#include <algorithm>
#include <initializer_list>

#include "protocol/KoralRequest.h"

namespace koral {
namespace {

// The quantities a reply carries (what the panel measured for it).
std::initializer_list<Quantity> QuantitiesOf(int request) {
    static constexpr std::initializer_list<Quantity> kAster = {Quantity::Temp1, Quantity::Humidity, Quantity::DewPoint,
                                                               Quantity::Vapour};
    static constexpr std::initializer_list<Quantity> kBorea = {Quantity::Temp1, Quantity::Temp2, Quantity::Humidity,
                                                               Quantity::DewPoint, Quantity::Vapour};
    static constexpr std::initializer_list<Quantity> kPressure = {Quantity::Pressure};
    switch (request) {
        case REQ_ASTER_MEASURE: return kAster;
        case REQ_BOREA_MEASURE: return kBorea;
        case REQ_PRESSURE:
        case REQ_PRESSURE_EXT: return kPressure;
        // Other requests carry no quantity and stamp nothing.
        default: return {};
    }
}

}  // namespace

void CValueFreshness::ReplyAccepted(int request, std::int64_t nowMs) {
    for (Quantity q : QuantitiesOf(request)) m_received[static_cast<std::size_t>(IndexOf(q))] = nowMs;
    if (request != REQ_PANEL_IDENT) return;
    // The first identification reply only starts the timing; a cycle outside 1 .. 8000 ms is
    // dropped and the last counted one stays, but the next cycle still starts here.
    if (m_cycleStartMs) {
        const std::int64_t cycle = nowMs - *m_cycleStartMs;
        if (cycle > 0 && cycle <= kLongestCountedCycleMs) m_cycleMs = cycle;
    }
    m_cycleStartMs = nowMs;
}

// 5000 ms until a cycle is counted; a 2500 ms cycle gives 7500 ms, a 1200 ms one still 5000.
std::int64_t CValueFreshness::WindowMs() const { return std::max(kMinWindowMs, kWindowCycles * m_cycleMs); }

std::optional<std::int64_t> CValueFreshness::ReceivedMs(Quantity q) const {
    return m_received[static_cast<std::size_t>(IndexOf(q))];
}

bool CValueFreshness::IsFresh(Quantity q, std::int64_t nowMs) const {
    const std::optional<std::int64_t> received = ReceivedMs(q);
    // A value never received is never fresh; an age equal to the window still counts.
    return received && nowMs - *received <= WindowMs();
}

}  // namespace koral
