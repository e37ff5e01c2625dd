// Timer ids, periods and message string ids used by the request engine.
// Timer ids are ids of the main window's timers; string ids are keys of the
// program's string table (Polish text in the comment).
#pragma once

namespace koral {

// Response timer: restarted by every sent request; an expiry repeats the
// request, four in a row declare the link lost.
constexpr int kResponseTimerId = 1030;
constexpr int kResponseTimeoutMs = 6000;
constexpr int kLinkLostAfterExpiries = 4;

// One-shot pause after a refused reply: the next request goes out when it
// fires, so the window thread never sleeps. No other timer of the main
// window or of any dialog uses this id.
constexpr int kRefusalPauseTimerId = 1080;
constexpr int kRefusalPauseMs = 50;

// Confirmation timers of the settings writes (one-shot).
constexpr int kClockConfirmTimerId = 1031;
constexpr int kMemoryClearConfirmTimerId = 1033;
constexpr int kModemOptionsConfirmTimerId = 1035;
constexpr int kMemorySettingsConfirmTimerId = 1047;
constexpr int kModemAlarmsConfirmTimerId = 1048;
constexpr int kAutoOffConfirmTimerId = 1055;
constexpr int kDisplayConfirmTimerId = 1059;
constexpr int kDefPressureConfirmTimerId = 1061;
constexpr int kPrintConfirmTimerId = 1062;
constexpr int kPinConfirmTimerId = 1064;
constexpr int kOutputsConfirmTimerId = 1066;
constexpr int kPapConfirmTimerId = 1068;
constexpr int kHistoryConfirmTimerId = 1071;
constexpr int kAlarmsConfirmTimerId = 1072;

}  // namespace koral
