// Where the readers put a record: into the table, with the dew point and the
// water-vapour content derived when the file holds temperature 1 and
// humidity but not them.
#pragma once

#include <cstdint>

#include "trend/TrendTable.h"

namespace koral {

// Pressure for the water-vapour content of a record without one: the
// standard atmosphere.
inline constexpr double kStandardPressureHpa = 1013.25;

// Fills the dew point and the water-vapour content of `values` that the file
// does not hold (the table has them not at all, or only derived) from
// temperature 1 and humidity, then appends the record.
void AppendRecord(CTrendTable& table, std::int64_t time, TrendValues values);

}  // namespace koral
