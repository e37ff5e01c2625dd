// Which quantities the connected probes deliver, the probe configuration mask
// that decides when the rows are rearranged, and the blink rules of the rows.
#pragma once

#include "protocol/KoralDecoder.h"

namespace koral {

struct ProbeAvailability {
    bool temp1 = false;
    bool temp2 = false;
    // Relative humidity, dew point and water-vapour content come together.
    bool humidity = false;
    bool barometer = false;

    friend bool operator==(const ProbeAvailability&, const ProbeAvailability&) = default;
};

ProbeAvailability AvailabilityOf(const CKoralDecoder& panel);

// Mask bits: 1 Borea temperature 1 or an Aster probe; 2 temperature 2
// available; 4 Borea humidity or an Aster probe; 8 fine temperature
// resolution; 16 barometer; 32 Aster without temperature 1; 64 Aster without
// humidity.
int ProbeConfigurationMask(const CKoralDecoder& panel);

// Bits 0 to 2: a change of these while the link is up starts a settle period.
inline constexpr int kProbeBitsMask = 7;

// A mask of 0 or 8: nothing is connected at all.
constexpr bool NothingConnected(int mask) { return mask == 0 || mask == 8; }

// B(E): the row blinks for a probe calibration error, its own error flag
// `errorFlag` or a measurement error.
bool BlinkRule(const CKoralDecoder& panel, int errorFlag);
// B2: the blink rule of temperature 2.
bool BlinkRuleTemp2(const CKoralDecoder& panel);

}  // namespace koral
