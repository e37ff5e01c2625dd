/*
 * Works on hex text: sums hex pairs mod 256, derives the LRC from that sum, and writes values as
 * fixed-width upper-case hex.
 */
#include "protocol/KoralHex.h"

namespace koral {

std::uint8_t SumHexBytes(std::string_view text) {
    unsigned sum = 0;
    size_t p = 0;
    while (p < text.size()) {
        if (text[p] == ':') {
            ++p;
            continue;
        }
        const int high = HexValue(text[p]);
        // A lone last digit counts as a high nibble with a low nibble of 0.
        const int low = p + 1 < text.size() ? HexValue(text[p + 1]) : 0;
        sum += static_cast<unsigned>(high * 16 + low);
        p += 2;
    }
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

// Computes (256 - sum) mod 256, so a sum of 0 gives 0 and a sum of 0x0C gives 0xF4.
std::uint8_t LrcOf(std::string_view text) { return static_cast<std::uint8_t>((256u - SumHexBytes(text)) & 0xFFu); }

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kDigits[(value >> shift) & 0xFu]);
    }
}

void AppendHexByte(std::string& out, std::uint8_t value) { AppendHex(out, value, 2); }

}  // namespace koral
