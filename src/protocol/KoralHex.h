// Hex digits and the longitudinal check byte (LRC) shared by both directions
// of the panel's wire protocol.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace koral {

// Value of one hex digit: '0'..'9' -> 0..9, 'A'..'F' -> 10..15, anything
// else (lower-case letters included) -> 0.
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Sum (mod 256) of the bytes a text carries as hex pairs. A ':' standing
// where a new byte would start is skipped, as in reply lines.
std::uint8_t SumHexBytes(std::string_view text);

// The check byte that makes the bytes of `text` plus the LRC sum to 0 mod 256.
std::uint8_t LrcOf(std::string_view text);

// Appends the two upper-case hex digits of `value`, high nibble first.
void AppendHexByte(std::string& out, std::uint8_t value);

// Appends `digits` upper-case hex digits of `value` (like "%0*X").
void AppendHex(std::string& out, std::uint32_t value, int digits);

}  // namespace koral
