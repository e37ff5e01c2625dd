#include "display/StatusLine.h"

#include <cstdio>
#include <ctime>

namespace koral {
namespace {

constexpr VersionGatedCommand kVersionGated[] = {
    {32790, 122}, {32792, 122}, {32784, 124}, {32786, 124},
    {32791, 124}, {32793, 124}, {32794, 128}, {32796, 130},
};

bool RowShows(const StatusInputs& in, Quantity q) {
    return in.rowShowsValue[static_cast<std::size_t>(IndexOf(q))];
}

// Days of a month with the panel's leap years (every year divisible by 4).
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

// 0 = Sunday, for the Gregorian calendar.
int WeekdayOf(int year, int month, int day) {
    static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

}  // namespace

std::span<const VersionGatedCommand> VersionGatedCommands() { return kVersionGated; }

std::array<CommandState, 8> MenuEnablingForVersion(int firmwareVersion) {
    std::array<CommandState, 8> states{};
    for (std::size_t i = 0; i < states.size(); ++i) {
        states[i] = {kVersionGated[i].command, firmwareVersion >= kVersionGated[i].minVersion};
    }
    return states;
}

bool CalibrationDue(const CKoralDecoder& p, int year, int month) {
    const long long now = 12LL * year + month;
    long long calibrated = 0;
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

    if (in.settleRunning) {
        s += text(IDS_STATUS_SETTLING);
    } else if (!in.linkUp) {
        s += text(IDS_STATUS_NO_LINK);
    } else if (p.m_measureError) {
        s += text(IDS_STATUS_MEASURE_ERROR);
    } else {
        const ProbeAvailability a = AvailabilityOf(p);
        s += text(a.temp1 || a.barometer || a.humidity ? IDS_STATUS_MEASURE_OK : IDS_STATUS_NO_MEASUREMENTS);
        if (CalibrationDue(p, in.year, in.month)) s += text(IDS_CALIBRATION_DUE);
    }

    if (in.linkUp) {
        if (!p.m_asterAbsent && p.m_asterCalError) s += text(IDS_STATUS_ASTER_CAL_ERROR);
        if (!p.m_boreaAbsent && p.m_boreaCalError) s += text(IDS_STATUS_BOREA_CAL_ERROR);
        if (p.m_asterAbsent && p.m_boreaAbsent) s += text(IDS_STATUS_NO_PROBE);
        if (RowShows(in, Quantity::DewPoint) && p.m_dpError) s += text(IDS_STATUS_DP_ERROR);
        if (RowShows(in, Quantity::Vapour) && p.m_wbError) s += text(IDS_STATUS_WB_ERROR);
        if (RowShows(in, Quantity::Temp1) && p.m_temp1Error) s += text(IDS_STATUS_TEMP1_ERROR);
        if (RowShows(in, Quantity::Temp2) && p.m_temp2Error) s += text(IDS_STATUS_TEMP2_ERROR);
        if (RowShows(in, Quantity::Pressure) && p.m_pressureError) s += text(IDS_STATUS_PRESSURE_ERROR);
        if (RowShows(in, Quantity::Humidity) && p.m_rhError) s += text(IDS_STATUS_RH_ERROR);
    }

    if (in.recordingInterval) {
        const int interval = *in.recordingInterval;
        const std::string_view label = text(IDS_RECORDING_EVERY);
        char part[64];
        std::snprintf(part, sizeof part, " %02d:%02d:%02d. ", interval / 3600, interval / 60 % 60,
                      interval % 60);
        s += label;
        s += part;
    }
    return s;
}

std::string ClockFieldText(bool linkUp, const SystemTime& t) {
    if (!linkUp || t.wYear == 0) return {};
    const int year = t.wYear, month = t.wMonth, day = t.wDay;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || t.wHour > 23 ||
        t.wMinute > 59 || t.wSecond > 59) {
        return {};
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    tm.tm_wday = WeekdayOf(year, month, day);
    tm.tm_isdst = -1;
    char buffer[256];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%c", &tm);
    return std::string(buffer, length);
}

}  // namespace koral
