// The rules of the logger settings: the panel's logger flags word, the
// recording interval in days, hours and minutes, and the clamping of the
// three interval edits. Plain functions, so the settings window only moves
// values between its controls and these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/Firmware.h"

namespace koral {

// Bits of the logger flags word. Bits 2-4 are negative: set = channel off.
enum LoggerFlagBits : std::uint16_t {
    LOGGER_FINE_RESOLUTION = 0x001,  // temperatures at 0.01 degrees
    LOGGER_WIDE_RANGE = 0x002,       // -200...+550
    LOGGER_NO_TEMP1 = 0x004,
    LOGGER_NO_HUMIDITY = 0x008,
    LOGGER_NO_PRESSURE = 0x010,
    LOGGER_OVERWRITE = 0x020,  // the oldest records give way when the memory is full
    LOGGER_AUTO_RESOLUTION = 0x040,
    LOGGER_AUTO_RANGE = 0x080,
    LOGGER_TEMP2 = 0x100,  // only from firmware 1.28
};

// Firmware from which the panel records temperature 2.
inline constexpr int kLoggerTemp2Firmware = kHistoryFirmware;

// Interval limits: 44 days 23 hours 59 minutes is the longest interval the
// panel takes (64799 minutes, FD1F).
inline constexpr int kMaxIntervalDays = 44;
inline constexpr int kMaxIntervalHours = 23;
inline constexpr int kMaxIntervalMinutes = 59;
inline constexpr int kMaxIntervalTotal = 64799;
inline constexpr int kMinIntervalTotal = 1;

enum class TemperatureRange { Auto, Narrow, Wide };      // "-40...+85", "-200...+550"
enum class LoggerResolution { Auto, Tenth, Hundredth };  // "0.1", "0.01"

// What the settings window shows, one field per control.
struct LoggerChoices {
    bool recording = false;  // "Zapisuj pomiary do pamięci"
    int days = 0;
    int hours = 0;
    int minutes = 0;
    bool temp1 = false;
    bool humidity = false;
    bool pressure = false;
    bool temp2 = false;  // always false below firmware 1.28
    bool overwrite = false;
    TemperatureRange range = TemperatureRange::Narrow;
    LoggerResolution resolution = LoggerResolution::Tenth;
};

struct IntervalParts {
    int days = 0;
    int hours = 0;
    int minutes = 0;
};

// Minutes to days, hours and minutes. A value above 64799 (which the panel
// cannot hold but a faulty reply can carry) is taken as 64799, below 0 as 0.
IntervalParts SplitInterval(int minutes);

// days x 1440 + hours x 60 + minutes.
int JoinInterval(int days, int hours, int minutes);

// What the window shows for the panel's interval and flags word. "Auto" wins
// over an explicit range or resolution; temperature 2 is shown only from
// firmware 1.28. Recording is ticked when the interval is above 0.
LoggerChoices LoggerChoicesFromPanel(int intervalMinutes, int flagsWord, int firmwareVersion);

// The flags word to write. Bits 9-15 are always 0 (what the panel held there
// is not carried over); bit 8 only from firmware 1.28.
std::uint16_t LoggerFlagsWord(const LoggerChoices& choices, int firmwareVersion);

// The interval to write: 0 when recording is off; the joined interval when it
// lies within 1..64799; nothing (the window refuses with message 134) when
// recording is on and the interval is outside that range.
std::optional<int> IntervalToWrite(const LoggerChoices& choices);

// Dew point and water-vapour content can be chosen only while temperature 1
// and relative humidity are both recorded.
inline bool DerivedChoicesEnabled(bool temp1, bool humidity) { return temp1 && humidity; }

// The clamping of an interval edit (limit 44, 23 or 59).
struct EditClamp {
    int value = 0;
    // The text the edit must show instead of what it holds; none when the
    // text stays as it is.
    std::optional<std::string> replacement;
};

// On every change: above the limit the value and the text become the limit;
// below 0 they become 0 and "0"; an empty text counts as 0 and stays empty.
EditClamp ClampIntervalEditOnChange(std::string_view text, int limit);

// On losing the focus: the same, except that any value below 1 becomes 0 and
// "0", so an emptied edit shows "0".
EditClamp ClampIntervalEditOnFocusLoss(std::string_view text, int limit);

}  // namespace koral
