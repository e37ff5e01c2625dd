// "Ustawienia progów alarmowych modemu": twelve thresholds and hystereses,
// the enable word and the alarm repeat time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"
#include "settings/AlarmSettings.h"
#include "settings/SettingsResult.h"
#include "settings/Thresholds.h"

namespace koral {

inline constexpr int kModemAlarmEntryCount = 12;
inline constexpr int kRepeatHoursEditId = 1028;
inline constexpr int kRepeatMinutesEditId = 1029;

// Entries 0-7 as the alarm signalling thresholds, 8-11 the hystereses of
// temperature 1, temperature 2, humidity and pressure.
inline constexpr std::array<int, kModemAlarmEntryCount> kModemAlarmEditIds = {1081, 1091, 1083, 1093, 1085, 1095,
                                                                              1087, 1097, 1099, 1101, 1103, 1105};
ThresholdKind ModemAlarmKind(int entry);

// The repeat time travels in units of 10 minutes: hours x 6 + minutes / 10,
// at most 149 (24 h 50 min). A stored value of 150 or more shows 24 hours.
int RepeatHoursOf(int repeat);
int RepeatMinutesOf(int repeat);

// The minutes edit's rule: 1 .. 9 become 10, others are cut to a multiple
// of 10, at most 50, never negative.
long long RepeatMinutesRule(long long minutes);
// Hours in 0 .. 24.
long long RepeatHoursRule(long long hours);

CChecked<std::string> RepeatMinutesTextOnLeave(std::string_view text);
CChecked<std::string> RepeatHoursTextOnLeave(std::string_view text);

std::uint16_t ModemRepeatOf(long long hours, long long minutes);

struct CModemAlarmControls {
    std::array<std::string, kModemAlarmEntryCount> entries;
    std::array<bool, kAlarmThresholdCount> signalled{};
    std::string hours;
    std::string minutes;
};

struct CModemAlarmResult {
    std::array<std::int32_t, kModemAlarmEntryCount> entries{};  // tenths
    std::uint16_t flags = 0;
    std::uint16_t repeat = 0;
};

CModemAlarmControls ModemAlarmControlsFromPanel(const CKoralDecoder& panel, std::string_view decimalPoint);
CChecked<CModemAlarmResult> ModemAlarmResultFromControls(const CModemAlarmControls& controls);
void ApplyModemAlarmResult(const CModemAlarmResult& result, COutgoingValues& out);

}  // namespace koral
