#include "trend/TrendRecordSink.h"

#include <cmath>

namespace koral {
namespace {

bool FileHolds(const CTrendTable& table, Quantity q) { return table.Present(q) && !table.Derived(q); }

}  // namespace

void AppendRecord(CTrendTable& table, std::int64_t time, TrendValues values) {
    const auto at = [&values](Quantity q) -> float& { return values[static_cast<std::size_t>(IndexOf(q))]; };
    if (!std::isnan(at(Quantity::Temp1)) && !std::isnan(at(Quantity::Humidity))) {
        // The values themselves are worked out when first asked for (see
        // CTrendTable::Values): a derived quantity waits to be ticked.
        if (std::isnan(at(Quantity::DewPoint)) && !FileHolds(table, Quantity::DewPoint))
            table.MarkDerived(Quantity::DewPoint);
        if (std::isnan(at(Quantity::Vapour)) && !FileHolds(table, Quantity::Vapour))
            table.MarkDerived(Quantity::Vapour);
    }
    table.Append(time, values);
}

}  // namespace koral
