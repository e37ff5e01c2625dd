/*
 * Moves the alarm settings between the decoded panel state, the dialog's texts and boxes, and the
 * outgoing write: AlarmControlsFromPanel fills the controls, AlarmResultFromControls validates
 * them at OK, and ApplyAlarmResult copies the result into the values sent.
 */
#include "settings/AlarmSettings.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "settings/NumberText.h"

namespace koral {

ThresholdKind AlarmThresholdKind(int index) {
    if (index < 4) return ThresholdKind::Temperature;
    if (index < 6) return ThresholdKind::Humidity;
    // Every index from 6 up counts as pressure.
    return ThresholdKind::Pressure;
}

std::uint16_t PackEnableBits(const std::array<bool, kAlarmThresholdCount>& ticked) {
    unsigned word = 0;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        // Box i sets bit i: boxes 0 and 3 ticked give 0x0009.
        if (ticked[i]) word |= 1u << i;
    }
    return static_cast<std::uint16_t>(word);
}

std::array<bool, kAlarmThresholdCount> UnpackEnableBits(int word) {
    std::array<bool, kAlarmThresholdCount> ticked{};
    // Only bits 0-7 are read; any higher bit of the word is ignored.
    for (std::size_t i = 0; i < ticked.size(); ++i) ticked[i] = ((word >> i) & 1) != 0;
    return ticked;
}

CChecked<int> ClampedIntegerText(std::string_view text, int low, int high, int controlId) {
    const std::optional<long long> value = ParseIntegerText(text);
    if (!value) return CInputError{controlId, IDS_INVALID_NUMBER};
    // An out-of-range number is pulled in, not refused: "120" in 0 .. 90 gives 90, "-5" gives 0.
    return static_cast<int>(std::clamp<long long>(*value, low, high));
}

CAlarmControls AlarmControlsFromPanel(const CKoralDecoder& panel, std::string_view decimalPoint) {
    CAlarmControls controls;
    for (std::size_t i = 0; i < controls.thresholds.size(); ++i) {
        controls.thresholds[i] = TenthsText(panel.m_alarmLevel[i], decimalPoint);
    }
    controls.signalled = UnpackEnableBits(panel.m_alarmFlags);
    controls.delay = std::to_string(panel.m_alarmDelay);
    return controls;
}

CChecked<std::string> AlarmDelayTextOnLeave(std::string_view text) {
    const CChecked<int> delay = ClampedIntegerText(text, 0, kAlarmDelayMax, kAlarmDelayEditId);
    if (!delay.Ok()) return delay.Error();
    return std::to_string(delay.Value());
}

CChecked<CAlarmResult> AlarmResultFromControls(const CAlarmControls& controls) {
    CAlarmResult result;
    // In this order the error returned names the first malformed threshold of that order; each
    // level still lands at its own index k.
    for (int i : {6, 7, 4, 5, 0, 1, 2, 3}) {
        const auto k = static_cast<std::size_t>(i);
        const CChecked<int> tenths =
            ThresholdTenthsAtOk(controls.thresholds[k], AlarmThresholdKind(i), kThresholdEditIds[k]);
        if (!tenths.Ok()) return tenths.Error();
        result.levels[k] = tenths.Value();
    }
    result.flags = PackEnableBits(controls.signalled);
    const CChecked<int> delay = ClampedIntegerText(controls.delay, 0, kAlarmDelayMax, kAlarmDelayEditId);
    // The delay is checked only after every threshold has passed.
    if (!delay.Ok()) return delay.Error();
    result.delay = static_cast<std::uint16_t>(delay.Value());
    return result;
}

void ApplyAlarmResult(const CAlarmResult& result, COutgoingValues& out) {
    out.m_outAlarmLevel = result.levels;
    out.m_outAlarmFlags = result.flags;
    out.m_outAlarmDelay = result.delay;
}

}  // namespace koral
