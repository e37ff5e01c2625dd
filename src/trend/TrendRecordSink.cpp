#include "trend/TrendRecordSink.h"

#include <cmath>

#include "memory/DerivedQuantities.h"

namespace koral {
namespace {

bool FileHolds(const CTrendTable& table, Quantity q) { return table.Present(q) && !table.Derived(q); }

}  // namespace

void AppendRecord(CTrendTable& table, std::int64_t time, TrendValues values) {
    const auto at = [&values](Quantity q) -> float& { return values[static_cast<std::size_t>(IndexOf(q))]; };
    const bool needDew = std::isnan(at(Quantity::DewPoint)) && !FileHolds(table, Quantity::DewPoint);
    const bool needVapour = std::isnan(at(Quantity::Vapour)) && !FileHolds(table, Quantity::Vapour);
    if ((needDew || needVapour) && !std::isnan(at(Quantity::Temp1)) && !std::isnan(at(Quantity::Humidity))) {
        CMemoryRec rec;
        rec.m_hasT1 = true;
        rec.m_t1 = at(Quantity::Temp1);
        rec.m_hasRh = true;
        rec.m_rh = at(Quantity::Humidity);
        rec.m_hasP = !std::isnan(at(Quantity::Pressure));
        rec.m_p = rec.m_hasP ? at(Quantity::Pressure) : 0.0;
        DeriveQuantities(rec, DerivedOptions{needDew, needVapour, kStandardPressureHpa});
        if (needDew) {
            table.MarkDerived(Quantity::DewPoint);
            if (rec.m_hasDp && !rec.m_errDp) at(Quantity::DewPoint) = static_cast<float>(rec.m_dp);
        }
        if (needVapour) {
            table.MarkDerived(Quantity::Vapour);
            if (rec.m_hasWb && !rec.m_errWb) at(Quantity::Vapour) = static_cast<float>(rec.m_wb);
        }
    }
    table.Append(time, values);
}

}  // namespace koral
