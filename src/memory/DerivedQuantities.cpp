/*
 * Fills a memory record's dew-point and water-vapour fields from its temperature 1 and humidity,
 * through the saturation table.
 */
#include "memory/DerivedQuantities.h"

#include <optional>

#include "memory/SaturationTable.h"

namespace koral {

void DeriveQuantities(CMemoryRec& r, const DerivedOptions& options) {
    if (!r.m_hasT1 || r.m_errT1 || !r.m_hasRh || r.m_errRh) return;
    const std::optional<double> es = Sat(r.m_t1);
    // When Sat is out of range, e stays empty, and both quantities below are then marked in error.
    const std::optional<double> e = es ? std::optional<double>(r.m_rh * *es / 100.0) : std::nullopt;
    if (options.withDewPoint) {
        const std::optional<double> dp = e ? Dew(*e) : std::nullopt;
        r.m_hasDp = true;
        r.m_errDp = !dp;
        r.m_dp = dp.value_or(0.0);
    }
    if (options.withVapour) {
        const double pressure = r.m_hasP && !r.m_errP ? r.m_p : options.fallbackPressure;
        // With no pressure at all, the vapour fields stay untouched, though the dew point above is
        // already set.
        if (pressure == 0) return;
        r.m_hasWb = true;
        r.m_errWb = false;
        r.m_wb = 0;
        if (!e) {
            r.m_errWb = true;
            return;
        }
        const double divisor = pressure * 100.0 - *e;
        if (divisor == 0) return;
        // For example, e = 10 and P = 1000 give 10 / 99990 x 1000000, about 100.01 ppm.
        const double ppm = *e / divisor * 1'000'000.0;
        if (ppm < 0) {
            r.m_errWb = true;
            return;
        }
        r.m_wb = ppm;
    }
}

}  // namespace koral
