/*
 * Moves values between the panel's logger interval and flags word and the settings window's
 * choices, and clamps the three interval edits. Reading and writing use the same flag bits.
 * IntervalToWrite joins the edit values back into minutes and refuses totals the panel cannot
 * take. Both edit clamps share one number reader and give a replacement text only when the edit
 * must change.
 */
#include "memory/LoggerSettings.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace koral {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerHour = 60;

// The edit's text as an integer, read the way a number edit is read: leading
// blanks, an optional sign, then digits up to the first other character. No
// digits read as 0; a number too long for an int saturates.
long long ReadEditNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    // Capping at each step keeps value x 10 far inside long long and the result inside int, and it
    // still lies above every edit limit, so a saturated number clamps to the limit.
    constexpr long long kCap = 1'000'000'000;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min(kCap, value * 10 + (text[i] - '0'));
    }
    // A lone sign with no digits gives 0 either way.
    return negative ? -value : value;
}

std::optional<std::string> ReplaceUnlessEqual(std::string_view text, const std::string& wanted) {
    // Returning nothing when the text already reads as wanted means the edit is only rewritten
    // when it differs.
    if (text == wanted) return std::nullopt;
    return wanted;
}

}  // namespace

IntervalParts SplitInterval(int minutes) {
    // For example, 1500 minutes gives 1500 / 1440 = 1 day, 60 / 60 = 1 hour and 1500 % 60 = 0
    // minutes.
    const int m = std::clamp(minutes, 0, kMaxIntervalTotal);
    return {m / kMinutesPerDay, m % kMinutesPerDay / kMinutesPerHour, m % kMinutesPerHour};
}

int JoinInterval(int days, int hours, int minutes) {
    // Computed wide, so edits filled by a program rather than a user cannot overflow.
    const long long total =
        static_cast<long long>(days) * kMinutesPerDay + static_cast<long long>(hours) * kMinutesPerHour + minutes;
    // Clamping before narrowing turns a huge sum into INT_MAX rather than a wrapped value, and
    // IntervalToWrite then rejects it as above 64799.
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

LoggerChoices LoggerChoicesFromPanel(int intervalMinutes, int flagsWord, int firmwareVersion) {
    const auto has = [flagsWord](int bit) { return (flagsWord & bit) != 0; };
    LoggerChoices c;
    const IntervalParts parts = SplitInterval(intervalMinutes);
    c.days = parts.days;
    c.hours = parts.hours;
    c.minutes = parts.minutes;
    // Taken from the unclamped interval, so a negative value from the panel shows recording off
    // while the edits show 0.
    c.recording = intervalMinutes > 0;
    c.temp1 = !has(LOGGER_NO_TEMP1);
    c.humidity = !has(LOGGER_NO_HUMIDITY);
    c.pressure = !has(LOGGER_NO_PRESSURE);
    c.overwrite = has(LOGGER_OVERWRITE);
    // Below that firmware, a set TEMP2 bit still shows unticked.
    c.temp2 = firmwareVersion >= kLoggerTemp2Firmware && has(LOGGER_TEMP2);
    // Auto is tested first, so a word with both AUTO_RESOLUTION and FINE_RESOLUTION set shows
    // Auto.
    if (has(LOGGER_AUTO_RESOLUTION)) {
        c.resolution = LoggerResolution::Auto;
    } else {
        c.resolution = has(LOGGER_FINE_RESOLUTION) ? LoggerResolution::Hundredth : LoggerResolution::Tenth;
    }
    if (has(LOGGER_AUTO_RANGE)) {
        c.range = TemperatureRange::Auto;
    } else {
        c.range = has(LOGGER_WIDE_RANGE) ? TemperatureRange::Wide : TemperatureRange::Narrow;
    }
    return c;
}

std::uint16_t LoggerFlagsWord(const LoggerChoices& c, int firmwareVersion) {
    // The highest bit used is 0x100, so narrowing to 16 bits drops nothing.
    unsigned word = 0;
    if (c.resolution == LoggerResolution::Hundredth) word |= LOGGER_FINE_RESOLUTION;
    if (c.range == TemperatureRange::Wide) word |= LOGGER_WIDE_RANGE;
    if (!c.temp1) word |= LOGGER_NO_TEMP1;
    if (!c.humidity) word |= LOGGER_NO_HUMIDITY;
    if (!c.pressure) word |= LOGGER_NO_PRESSURE;
    if (c.overwrite) word |= LOGGER_OVERWRITE;
    if (c.resolution == LoggerResolution::Auto) word |= LOGGER_AUTO_RESOLUTION;
    if (c.range == TemperatureRange::Auto) word |= LOGGER_AUTO_RANGE;
    if (c.temp2 && firmwareVersion >= kLoggerTemp2Firmware) word |= LOGGER_TEMP2;
    return static_cast<std::uint16_t>(word);
}

std::optional<int> IntervalToWrite(const LoggerChoices& c) {
    // With recording off, the edit values are ignored, even out-of-range ones.
    if (!c.recording) return 0;
    const int interval = JoinInterval(c.days, c.hours, c.minutes);
    if (interval < kMinIntervalTotal || interval > kMaxIntervalTotal) return std::nullopt;
    return interval;
}

EditClamp ClampIntervalEditOnChange(std::string_view text, int limit) {
    const long long value = ReadEditNumber(text);
    if (value > limit) return {limit, ReplaceUnlessEqual(text, std::to_string(limit))};
    // For example, "45" with limit 44 gives 44 and "44", while an empty text reads as 0 and is
    // left empty.
    if (value < 0) return {0, ReplaceUnlessEqual(text, "0")};
    return {static_cast<int>(value), std::nullopt};
}

EditClamp ClampIntervalEditOnFocusLoss(std::string_view text, int limit) {
    const long long value = ReadEditNumber(text);
    if (value > limit) return {limit, ReplaceUnlessEqual(text, std::to_string(limit))};
    // Unlike the change handler, an empty edit here gets "0", while "0" itself needs no
    // replacement.
    if (value < 1) return {0, ReplaceUnlessEqual(text, "0")};
    return {static_cast<int>(value), std::nullopt};
}

}  // namespace koral
