/*
 * Moves the modem alarm dialog between panel values and outgoing values.
 * ModemAlarmControlsFromPanel turns the twelve tenths values, the enable word and the repeat count
 * into control values. ModemAlarmResultFromControls parses them back and stops at the first
 * refused field. ApplyModemAlarmResult copies the result out. The repeat count is in 10-minute
 * units: it is split into hours and minutes for the edits, and ModemRepeatOf joins them again.
 */
#include "settings/ModemAlarmSettings.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "settings/NumberText.h"

namespace koral {
namespace {

constexpr int kRepeatMaxHours = 24;

// Wraps ParseIntegerText so that an empty or non-numeric text becomes an error tied to the given
// control id.
CChecked<long long> IntegerOf(std::string_view text, int controlId) {
    const std::optional<long long> value = ParseIntegerText(text);
    if (!value) return CInputError{controlId, IDS_INVALID_NUMBER};
    return *value;
}

}  // namespace

ThresholdKind ModemAlarmKind(int entry) {
    // For entries past the alarm thresholds, entry 10 is the humidity hysteresis and every other
    // entry uses the plain hysteresis kind.
    if (entry < kAlarmThresholdCount) return AlarmThresholdKind(entry);
    return entry == 10 ? ThresholdKind::HumidityHysteresis : ThresholdKind::Hysteresis;
}

// A negative stored value reads as 0. For example, 157 gives 157 / 6 = 26, capped at 24 hours. 149
// gives 24 h, and 149 % 6 * 10 = 50 min.
int RepeatHoursOf(int repeat) { return std::min(std::max(repeat, 0) / 6, kRepeatMaxHours); }

int RepeatMinutesOf(int repeat) { return std::max(repeat, 0) % 6 * 10; }

long long RepeatMinutesRule(long long minutes) {
    // Examples: 5 gives 10, 37 gives 30, 75 gives 50, and -20 gives 0.
    if (minutes >= 1 && minutes <= 9) return 10;
    return std::clamp<long long>(minutes / 10 * 10, 0, 50);
}

long long RepeatHoursRule(long long hours) { return std::clamp<long long>(hours, 0, kRepeatMaxHours); }

CChecked<std::string> RepeatMinutesTextOnLeave(std::string_view text) {
    const CChecked<long long> minutes = IntegerOf(text, kRepeatMinutesEditId);
    if (!minutes.Ok()) return minutes.Error();
    return std::to_string(RepeatMinutesRule(minutes.Value()));
}

CChecked<std::string> RepeatHoursTextOnLeave(std::string_view text) {
    const CChecked<long long> hours = IntegerOf(text, kRepeatHoursEditId);
    if (!hours.Ok()) return hours.Error();
    return std::to_string(RepeatHoursRule(hours.Value()));
}

std::uint16_t ModemRepeatOf(long long hours, long long minutes) {
    // For example, 2 h 35 min gives 30 / 10 + 6 * 2 = 15. Both rules bound the result to at most
    // 149, so the cast to 16 bits loses nothing.
    return static_cast<std::uint16_t>(RepeatMinutesRule(minutes) / 10 + 6 * RepeatHoursRule(hours));
}

CModemAlarmControls ModemAlarmControlsFromPanel(const CKoralDecoder& panel, std::string_view decimalPoint) {
    CModemAlarmControls controls;
    for (std::size_t k = 0; k < controls.entries.size(); ++k) {
        controls.entries[k] = TenthsText(panel.m_modemAlarm[k], decimalPoint);
    }
    controls.signalled = UnpackEnableBits(panel.m_modemAlarmFlags);
    controls.hours = std::to_string(RepeatHoursOf(panel.m_modemRepeat));
    controls.minutes = std::to_string(RepeatMinutesOf(panel.m_modemRepeat));
    return controls;
}

CChecked<CModemAlarmResult> ModemAlarmResultFromControls(const CModemAlarmControls& controls) {
    CModemAlarmResult result;
    for (std::size_t k = 0; k < controls.entries.size(); ++k) {
        const CChecked<int> tenths =
            ThresholdTenthsAtOk(controls.entries[k], ModemAlarmKind(static_cast<int>(k)), kModemAlarmEditIds[k]);
        if (!tenths.Ok()) return tenths.Error();
        result.entries[k] = tenths.Value();
    }
    result.flags = PackEnableBits(controls.signalled);
    const CChecked<long long> hours = IntegerOf(controls.hours, kRepeatHoursEditId);
    if (!hours.Ok()) return hours.Error();
    const CChecked<long long> minutes = IntegerOf(controls.minutes, kRepeatMinutesEditId);
    if (!minutes.Ok()) return minutes.Error();
    result.repeat = ModemRepeatOf(hours.Value(), minutes.Value());
    return result;
}

void ApplyModemAlarmResult(const CModemAlarmResult& result, COutgoingValues& out) {
    out.m_outModemAlarm = result.entries;
    out.m_outModemAlarmFlags = result.flags;
    out.m_outModemRepeat = result.repeat;
}

}  // namespace koral
