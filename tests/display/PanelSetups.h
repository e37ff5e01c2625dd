// Panel states for the display tests: which probes and modules are connected.
#pragma once

#include "protocol/KoralDecoder.h"

namespace koral::test {

struct ProbeSetup {
    bool aster = false;
    bool asterNoTemp1 = false;
    bool asterNoRh = false;
    bool borea = false;
    bool boreaTemp1 = false;
    bool boreaTemp2 = false;
    bool boreaHumidity = false;
    bool barometer = false;
    bool hiRes = false;
};

inline void Apply(const ProbeSetup& s, CKoralDecoder& p) {
    p.m_asterAbsent = s.aster ? 0 : 1;
    p.m_asterNoTemp1 = s.asterNoTemp1;
    p.m_asterNoRh = s.asterNoRh;
    p.m_boreaAbsent = s.borea ? 0 : 1;
    p.m_boreaHasTemp1 = s.boreaTemp1;
    p.m_boreaHasTemp2 = s.boreaTemp2;
    p.m_boreaHasHumidity = s.boreaHumidity;
    p.m_noBarometer = s.barometer ? 0 : 1;
    p.m_tempHiRes = s.hiRes;
}

inline ProbeSetup AsterWithBarometer() {
    ProbeSetup s;
    s.aster = true;
    s.barometer = true;
    return s;
}

}  // namespace koral::test
