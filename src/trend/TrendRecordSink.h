// Where the readers put a record: into the table, with the dew point and the
// water-vapour content derived when the file holds temperature 1 and
// humidity but not them.
#pragma once

#include <cstdint>

#include "trend/TrendTable.h"

namespace koral {

// Appends the record; the dew point and the water-vapour content that the
// file does not hold (the table has them not at all, or only derived) are
// marked derived, to be worked out from temperature 1 and humidity.
void AppendRecord(CTrendTable& table, std::int64_t time, TrendValues values);

}  // namespace koral
