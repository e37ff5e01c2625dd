// One record of the panel's logger memory, as decoded and derived.
#pragma once

#include <cstdint>

#include "protocol/SystemTime.h"

namespace koral {

struct CMemoryRec {
    bool m_hasDp = false;  // dew point derived
    bool m_errDp = false;  // dew point outside the saturation table
    bool m_hasWb = false;  // water-vapour content derived
    bool m_errWb = false;  // water-vapour content outside the table, or negative
    bool m_hasP = false;
    bool m_errP = false;
    bool m_hasT1 = false;
    bool m_hasT2 = false;
    bool m_errT1 = false;
    bool m_errT2 = false;
    bool m_hasRh = false;
    bool m_errRh = false;
    bool m_fine = false;  // temperatures carry 0.01 degree C resolution
    bool m_valid = true;  // no recorded quantity is in error

    // Local time of the record: the panel's calendar fields as they are, with
    // no time-zone conversion, so a daylight-saving change cannot move or
    // merge records. Years 1970..3000 only (others are not listed).
    SystemTime m_time;
    // Orders records by m_time (see MemoryTimeKey).
    std::int64_t m_timeKey = 0;

    double m_dp = 0;  // degrees C
    double m_wb = 0;  // ppm
    double m_p = 0;   // hPa
    double m_rh = 0;  // %
    double m_t1 = 0;  // degrees C
    double m_t2 = 0;  // degrees C
};

// A number that grows with the calendar fields, most significant first, for
// ordering records by time.
constexpr std::int64_t MemoryTimeKey(const SystemTime& t) {
    return ((((static_cast<std::int64_t>(t.wYear) * 13 + t.wMonth) * 32 + t.wDay) * 24 + t.wHour) * 60 + t.wMinute) *
               60 +
           t.wSecond;
}

}  // namespace koral
