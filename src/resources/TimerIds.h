// Every numbered timer of the programs, in one place. The main window's
// timers (the panel session's, the window's own and those of its commands)
// and koral-cli's share one timer service each, so no two of them may be
// equal; the compiler checks it below. A dialog runs its own timers on a
// service of its own: its ids need only differ from each other.
#pragma once

#include <array>

namespace koral {

// ---- the main window and the panel session (one timer service)
inline constexpr int kResponseTimerId = 1030;      // the panel's answer to the outstanding request
inline constexpr int kRefusalPauseTimerId = 1080;  // the pause after a refused reply
inline constexpr int kSettleTimerId = 1067;        // the settle period after the link comes up
inline constexpr int kRecordTimerId = 1034;        // the next record of the recording
inline constexpr int kPortRetryTimerId = 1069;     // the port dialog once the window is on screen
inline constexpr int kPromotionTimerId = 1070;     // the start-up promotion
inline constexpr int kStaleTimerId = 1081;         // the next shown value to go stale
// The confirmation timers of the settings writes.
inline constexpr int kClockConfirmTimerId = 1031;
inline constexpr int kMemoryClearConfirmTimerId = 1033;
inline constexpr int kModemOptionsConfirmTimerId = 1035;
inline constexpr int kMemorySettingsConfirmTimerId = 1047;
inline constexpr int kModemAlarmsConfirmTimerId = 1048;
inline constexpr int kAutoOffConfirmTimerId = 1055;
inline constexpr int kDisplayConfirmTimerId = 1059;
inline constexpr int kDefPressureConfirmTimerId = 1061;
inline constexpr int kPrintConfirmTimerId = 1062;
inline constexpr int kPinConfirmTimerId = 1064;
inline constexpr int kOutputsConfirmTimerId = 1066;
inline constexpr int kPapConfirmTimerId = 1068;
inline constexpr int kHistoryConfirmTimerId = 1071;
inline constexpr int kAlarmsConfirmTimerId = 1072;
// koral-cli's own, on its poll loop beside its sessions'.
inline constexpr int kDeadlineTimerId = 9001;          // the wait for the panel
inline constexpr int kMqttFirstConnectTimerId = 9101;  // the broker's first answer

inline constexpr std::array kSessionServiceTimerIds = {
    kResponseTimerId,
    kRefusalPauseTimerId,
    kSettleTimerId,
    kRecordTimerId,
    kPortRetryTimerId,
    kPromotionTimerId,
    kStaleTimerId,
    kClockConfirmTimerId,
    kMemoryClearConfirmTimerId,
    kModemOptionsConfirmTimerId,
    kMemorySettingsConfirmTimerId,
    kModemAlarmsConfirmTimerId,
    kAutoOffConfirmTimerId,
    kDisplayConfirmTimerId,
    kDefPressureConfirmTimerId,
    kPrintConfirmTimerId,
    kPinConfirmTimerId,
    kOutputsConfirmTimerId,
    kPapConfirmTimerId,
    kHistoryConfirmTimerId,
    kAlarmsConfirmTimerId,
    kDeadlineTimerId,
    kMqttFirstConnectTimerId,
};

// ---- a value row's own timer
inline constexpr int kBlinkTimerId = 1052;

// ---- the dialogs' own timers (each dialog on its own service)
inline constexpr int kMemoryWatchdogTimerId = 1027;      // the memory window: no page for a while
inline constexpr int kFollowPanelTimerId = 1039;         // the clock dialog follows the panel's clock
inline constexpr int kFollowComputerTimerId = 1040;      // ... or the computer's
inline constexpr int kMemorySettingsReadTimerId = 1040;  // the logger settings' read wait
// The read waits of the panel settings dialogs.
inline constexpr int kPanelInfoReadTimerId = 1042;
inline constexpr int kAutoOffReadTimerId = 1057;
inline constexpr int kDefPressureReadTimerId = 1060;
inline constexpr int kDisplayReadTimerId = 1058;
inline constexpr int kHistoryReadTimerId = 1070;
inline constexpr int kAlarmsReadTimerId = 1073;
inline constexpr int kModemOptionsReadTimerId = 1029;
inline constexpr int kModemAlarmsReadTimerId = 1054;
inline constexpr int kPrintReadTimerId = 1063;
inline constexpr int kOutputsReadTimerId = 1065;

template <std::size_t N>
constexpr bool AllDistinct(const std::array<int, N>& ids) {
    for (std::size_t a = 0; a < N; ++a) {
        for (std::size_t b = a + 1; b < N; ++b) {
            if (ids[a] == ids[b]) return false;
        }
    }
    return true;
}
static_assert(AllDistinct(kSessionServiceTimerIds), "two timers of one service would share an id");
static_assert(AllDistinct(std::array{kFollowPanelTimerId, kFollowComputerTimerId}), "the clock dialog's timers");

}  // namespace koral
