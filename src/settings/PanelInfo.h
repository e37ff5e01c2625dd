// The two texts of "Informacje o panelu", built from the panel state.
#pragma once

#include <string>

#include "protocol/KoralDecoder.h"
#include "resources/StringTable.h"

namespace koral {

// The upper text: firmware version (always two digits after the point, so
// 2.06 and 2.60 differ), serial number, memory size, default pressure when no
// barometer is fitted, barometer sensor, printer and modem support.
std::string PanelInfoText(const CKoralDecoder& panel, UiLanguage language);

// The lower text: the Aster or Borea probe with its serial number, version
// and calibration date; empty without a probe.
std::string ProbeInfoText(const CKoralDecoder& panel, UiLanguage language);

// The barometer sensor's name for its code; empty for a code without one.
std::string BarometerSensorName(int code);

}  // namespace koral
