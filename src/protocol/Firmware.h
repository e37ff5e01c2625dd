// Firmware versions that change what the panel understands. The panel reports
// its version as major x 100 + minor (version 2.18 is 218); each constant is
// the first version with the feature.
#pragma once

namespace koral {

// Probe support flags in the identification reply; from here the polling
// cycle follows the probe configuration, before it every request is polled.
constexpr int kProbeFlagsFirmware = 108;
// The print options and external devices commands.
constexpr int kPrintOptionsFirmware = 122;
// The modem commands, and the panel options read (printer and modem support)
// that starts the panel information.
constexpr int kModemFirmware = 124;
// History display on the panel; the logger records temperature 2.
constexpr int kHistoryFirmware = 128;
// Alarm signalling.
constexpr int kAlarmSignallingFirmware = 130;
// The print header.
constexpr int kPrintHeaderFirmware = 206;
// The extended pressure reading and the barometer's sensor type.
constexpr int kExtendedPressureFirmware = 218;

}  // namespace koral
