// "Sygnalizacja przekroczeń": eight thresholds, the enable word and the
// signalling delay, between the panel state, the controls and the write.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"
#include "settings/SettingsResult.h"
#include "settings/Thresholds.h"

namespace koral {

inline constexpr int kAlarmThresholdCount = 8;
inline constexpr int kAlarmDelayEditId = 1029;
inline constexpr int kAlarmDelayMax = 90;

// Threshold i: its edit, its check box and its kind. Even entries are lower
// thresholds, odd ones upper; 0-3 temperatures 1 and 2, 4-5 humidity, 6-7
// pressure.
inline constexpr std::array<int, kAlarmThresholdCount> kThresholdEditIds = {1081, 1091, 1083, 1093,
                                                                            1085, 1095, 1087, 1097};
inline constexpr std::array<int, kAlarmThresholdCount> kThresholdBoxIds = {1080, 1090, 1082, 1092,
                                                                           1084, 1094, 1086, 1096};
ThresholdKind AlarmThresholdKind(int index);

struct CAlarmControls {
    std::array<std::string, kAlarmThresholdCount> thresholds;
    std::array<bool, kAlarmThresholdCount> signalled{};
    std::string delay;
};

struct CAlarmResult {
    std::array<std::int32_t, kAlarmThresholdCount> levels{};  // tenths
    std::uint16_t flags = 0;
    std::uint16_t delay = 0;  // minutes
};

CAlarmControls AlarmControlsFromPanel(const CKoralDecoder& panel, std::string_view decimalPoint);

// The delay edit's text when it loses the focus: whole minutes in 0 .. 90.
CChecked<std::string> AlarmDelayTextOnLeave(std::string_view text);

// OK: every threshold brought into its range (pressure first, then humidity,
// then temperatures; the first malformed one is refused), the ticked boxes,
// the delay in 0 .. 90.
CChecked<CAlarmResult> AlarmResultFromControls(const CAlarmControls& controls);

void ApplyAlarmResult(const CAlarmResult& result, COutgoingValues& out);

// The enable word's bits for the boxes, and back (bits 8-15 are written as 0).
std::uint16_t PackEnableBits(const std::array<bool, kAlarmThresholdCount>& ticked);
std::array<bool, kAlarmThresholdCount> UnpackEnableBits(int word);

// A whole number of a number-only edit clamped to `low` .. `high`; a
// malformed text is refused (message 140).
CChecked<int> ClampedIntegerText(std::string_view text, int low, int high, int controlId);

}  // namespace koral
