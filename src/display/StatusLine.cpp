/*
 * Builds the texts of the main window's top line from the decoded panel state and the inputs the
 * live display gathers, and the enabling of the commands that need a firmware version. The
 * functions keep no state; comparing the results with what is already shown is left to the caller.
 */
#include "display/StatusLine.h"

#include <cstdio>

#include "protocol/Firmware.h"
#include "resources/MenuTable.h"

namespace koral {
namespace {

// Commands that need a firmware version of at least `minVersion`.
struct VersionGatedCommand {
    int command;
    int minVersion;
};

// MenuEnablingForVersion returns the states in this order, one per entry.
constexpr std::array<VersionGatedCommand, kVersionGatedCommands> kVersionGated = {{
    {ID_PRINT_OPTIONS, kPrintOptionsFirmware},
    {ID_EXTERNAL_DEVICES, kPrintOptionsFirmware},
    {ID_MODEM_OPTIONS, kModemFirmware},
    {ID_MODEM_ALARMS, kModemFirmware},
    {ID_MODEM_PIN, kModemFirmware},
    {ID_MODEM_PAP, kModemFirmware},
    {ID_HISTORY_DISPLAY, kHistoryFirmware},
    {ID_ALARM_SIGNALLING, kAlarmSignallingFirmware},
}};

bool RowShows(const StatusInputs& in, Quantity q) { return in.rowShowsValue[static_cast<std::size_t>(IndexOf(q))]; }

}  // namespace

std::array<CommandState, kVersionGatedCommands> MenuEnablingForVersion(int firmwareVersion) {
    std::array<CommandState, kVersionGatedCommands> states{};
    for (std::size_t i = 0; i < states.size(); ++i) {
        states[i] = {kVersionGated[i].command, firmwareVersion >= kVersionGated[i].minVersion};
    }
    return states;
}

bool CalibrationDue(const CKoralDecoder& p, int year, int month) {
    // Dates are counted in months as 12 × year + month: a December 2022 calibration gives 24276,
    // so it is due in January 2024 (24289 > 24288) but not in December 2023 (24288).
    const long long now = 12LL * year + month;
    long long calibrated = 0;
    // The Aster date takes precedence; with neither probe present the reminder never appears.
    if (!p.m_asterAbsent) {
        calibrated = 12LL * p.m_asterCalYear + p.m_asterCalMonth;
    } else if (!p.m_boreaAbsent) {
        calibrated = 12LL * p.m_boreaCalYear + p.m_boreaCalMonth;
    } else {
        return false;
    }
    return now > calibrated + 12;
}

std::string ComposeStatusLine(const StatusInputs& in) {
    const CKoralDecoder& p = *in.panel;
    auto text = [&in](int id) { return TextOf(id, in.language); };
    std::string s;
    // The texts end in ". " but the calibration reminder ends in "." alone:
    // a part after it still stands apart.
    const auto add = [&s](std::string_view part) {
        // A space is inserted only when the text so far does not already end in one.
        if (!s.empty() && s.back() != ' ') s += ' ';
        s += part;
    };

    // Exactly one connection state text is written; the first matching condition picks it.
    if (in.settleRunning) {
        add(text(IDS_STATUS_SETTLING));
    } else if (!in.linkUp) {
        add(text(IDS_STATUS_NO_LINK));
    } else if (p.m_measureError) {
        add(text(IDS_STATUS_MEASURE_ERROR));
    } else {
        const ProbeAvailability a = AvailabilityOf(p);
        // Temperature 2 alone does not count as a measurement.
        add(text(a.temp1 || a.barometer || a.humidity ? IDS_STATUS_MEASURE_OK : IDS_STATUS_NO_MEASUREMENTS));
        if (CalibrationDue(p, in.year, in.month)) add(text(IDS_CALIBRATION_DUE));
    }

    // The error texts appear only with the link up, and a value error only for a row that shows a
    // value.
    if (in.linkUp) {
        if (!p.m_asterAbsent && p.m_asterCalError) add(text(IDS_STATUS_ASTER_CAL_ERROR));
        if (!p.m_boreaAbsent && p.m_boreaCalError) add(text(IDS_STATUS_BOREA_CAL_ERROR));
        if (p.m_asterAbsent && p.m_boreaAbsent) add(text(IDS_STATUS_NO_PROBE));
        if (RowShows(in, Quantity::DewPoint) && p.m_dpError) add(text(IDS_STATUS_DP_ERROR));
        if (RowShows(in, Quantity::Vapour) && p.m_wbError) add(text(IDS_STATUS_WB_ERROR));
        if (RowShows(in, Quantity::Temp1) && p.m_temp1Error) add(text(IDS_STATUS_TEMP1_ERROR));
        if (RowShows(in, Quantity::Temp2) && p.m_temp2Error) add(text(IDS_STATUS_TEMP2_ERROR));
        if (RowShows(in, Quantity::Pressure) && p.m_pressureError) add(text(IDS_STATUS_PRESSURE_ERROR));
        if (RowShows(in, Quantity::Humidity) && p.m_rhError) add(text(IDS_STATUS_RH_ERROR));
    }

    if (in.recordingInterval) {
        const int interval = *in.recordingInterval;
        const std::string_view label = text(IDS_RECORDING_EVERY);
        char part[64];
        // The fields are not wrapped at 24 hours: 3725 s gives " 01:02:05. " and 90000 s gives "
        // 25:00:00. ".
        std::snprintf(part, sizeof part, " %02d:%02d:%02d. ", interval / 3600, interval / 60 % 60, interval % 60);
        add(label);
        s += part;
    }
    return s;
}

std::string ClockFieldText(bool linkUp, const SystemTime& t) {
    // A year of 0 means the panel has not given a date yet, so the field stays empty.
    if (!linkUp || t.wYear == 0) return {};
    return FormatLocalDateTime(t);
}

}  // namespace koral
