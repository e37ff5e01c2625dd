/*
 * Derives from the decoded Borea and Aster flags which quantities can be shown, a bit mask whose
 * changes make the live display rearrange its rows, and whether a row blinks. An Aster probe gives
 * temperature 1 and humidity unless flagged without them; temperature 2 comes only from a present
 * Borea probe without humidity.
 */
#include "display/ProbeConfiguration.h"

#include "protocol/Firmware.h"

namespace koral {

ProbeAvailability AvailabilityOf(const CKoralDecoder& p) {
    ProbeAvailability a;
    a.temp1 = (p.m_boreaHasTemp1 && !p.m_boreaAbsent) || (!p.m_asterAbsent && !p.m_asterNoTemp1);
    a.temp2 = p.m_boreaHasTemp2 && !p.m_boreaAbsent && !p.m_boreaHasHumidity;
    a.humidity = (p.m_boreaHasHumidity && !p.m_boreaAbsent) || (!p.m_asterAbsent && !p.m_asterNoRh);
    a.barometer = !p.m_noBarometer;
    return a;
}

int ProbeConfigurationMask(const CKoralDecoder& p) {
    int mask = 0;
    // Bits 1 and 4 are set for any present Aster, even one flagged without temperature 1 or
    // humidity; those flags go to bits 32 and 64, so an Aster without humidity still changes the
    // mask through bit 64.
    if ((p.m_boreaHasTemp1 && !p.m_boreaAbsent) || !p.m_asterAbsent) mask |= 1;
    if (AvailabilityOf(p).temp2) mask |= 2;
    if ((p.m_boreaHasHumidity && !p.m_boreaAbsent) || !p.m_asterAbsent) mask |= 4;
    if (p.m_tempHiRes) mask |= 8;
    if (!p.m_noBarometer) mask |= 16;
    if (p.m_asterNoTemp1) mask |= 32;
    if (p.m_asterNoRh) mask |= 64;
    return mask;
}

bool BlinkRule(const CKoralDecoder& p, int errorFlag) {
    const int v = p.m_firmwareVersion;
    // From kProbeFlagsFirmware on, a calibration error counts only for a supported probe whose
    // absent flag is set; before it, only for a probe whose absent flag is clear.
    return (p.m_boreaSupported && v >= kProbeFlagsFirmware && p.m_boreaCalError && p.m_boreaAbsent) ||
           (v < kProbeFlagsFirmware && p.m_boreaCalError && !p.m_boreaAbsent) ||
           (p.m_asterSupported && v >= kProbeFlagsFirmware && p.m_asterCalError && p.m_asterAbsent) ||
           (v < kProbeFlagsFirmware && p.m_asterCalError && !p.m_asterAbsent) || errorFlag != 0 ||
           p.m_measureError != 0;
}

bool BlinkRuleTemp2(const CKoralDecoder& p) {
    const int v = p.m_firmwareVersion;
    // A Borea calibration error counts when the probe is supported or the firmware is older,
    // whatever its absent flag.
    return (p.m_boreaCalError && (p.m_boreaSupported || v < kProbeFlagsFirmware)) || p.m_temp2Error != 0 ||
           p.m_measureError != 0;
}

}  // namespace koral
