// The texts of the main window's top line: the status line, the panel clock
// field and the enabling of the commands that depend on the firmware version.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "display/ProbeConfiguration.h"
#include "display/Quantity.h"
#include "protocol/KoralDecoder.h"
#include "protocol/SystemTime.h"
#include "resources/StringTable.h"

namespace koral {

struct CommandState {
    int command;
    bool enabled;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

// The commands that need a firmware version of their own: print options and
// external devices from 1.22; modem options, alarms, PIN and PAP password
// from 1.24; history display from 1.28; alarm signalling from 1.30.
inline constexpr std::size_t kVersionGatedCommands = 8;
// Every version-gated command with its state for `firmwareVersion`.
std::array<CommandState, kVersionGatedCommands> MenuEnablingForVersion(int firmwareVersion);

// More than 12 months have passed since the calibration of the present probe
// (the Aster probe when it is present, else the Borea probe): the reminder
// appears from the 13th month on, so a March 2023 calibration is due from
// April 2024.
bool CalibrationDue(const CKoralDecoder& panel, int year, int month);

// Everything the status line is built from.
struct StatusInputs {
    const CKoralDecoder* panel = nullptr;
    bool settleRunning = false;
    bool linkUp = false;
    // Whether each row (indexed by Quantity) shows a value, not "???".
    std::array<bool, kQuantityCount> rowShowsValue{};
    // The recording interval in seconds while the recording timer runs.
    std::optional<int> recordingInterval;
    // The present local year and month.
    int year = 0;
    int month = 0;
    UiLanguage language = UiLanguage::Polish;
};

// The status line, in this order: the connection state ("settle", "no link",
// "measurement error", or "OK"/"no measurements" plus the calibration
// reminder); with the link up the probe and value error texts; the recording
// interval while recording.
std::string ComposeStatusLine(const StatusInputs& in);

// The clock field: the panel's date and time as FormatLocalDateTime writes
// it, while the link is up and the panel has given a date; empty otherwise.
std::string ClockFieldText(bool linkUp, const SystemTime& panelTime);

}  // namespace koral
