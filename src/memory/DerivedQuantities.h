// Dew point and water-vapour content derived from a memory record's
// temperature 1 and relative humidity.
#pragma once

#include "memory/MemoryRec.h"

namespace koral {

struct DerivedOptions {
    bool withDewPoint = false;
    bool withVapour = false;
    // Pressure (hPa) for the water-vapour content of a record without a valid
    // pressure: the panel's default pressure read at the start of the
    // download; 0 when it is not known.
    double fallbackPressure = 0;
};

// Needs temperature 1 and relative humidity, both without error; otherwise
// the record is left as it is. The dew point is Dew(rh x Sat(t1) / 100). The
// water-vapour content is e / (P x 100 - e) x 1 000 000 ppm with the
// record's pressure, or the fallback pressure; with neither (P = 0) the record
// gets none, and a divisor of 0 gives 0. A temperature or vapour pressure
// outside the saturation table, and a negative content (a pressure below the
// vapour pressure), mark the quantity in error instead of giving a number.
void DeriveQuantities(CMemoryRec& record, const DerivedOptions& options);

}  // namespace koral
