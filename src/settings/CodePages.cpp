/*
 * Converts text between UTF-8 and the single-byte Windows-1250 code page, and single characters to
 * and from the Mazovia bytes of the Polish letters. Windows-1250 bytes below 0x80 are ASCII and
 * the rest come from a 128-entry table; UTF-8 is first decoded strictly into code points, then
 * each is looked up, so one malformed sequence or one character outside the code page refuses the
 * whole text.
 */
#include "settings/CodePages.h"

#include <algorithm>
#include <array>

namespace koral {
namespace {

// Characters of the bytes 0x80..0xFF; the undefined bytes 0x81, 0x83, 0x88,
// 0x90 and 0x98 keep their own number.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The Mazovia bytes of kPolishLetters, in the same order.
constexpr std::array<unsigned char, 18> kMazoviaLetters = {
    0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7,  // ą ć ę ł ń ó ś ź ż
    0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1,  // Ą Ć Ę Ł Ń Ó Ś Ź Ż
};

char32_t Windows1250Character(unsigned char byte) {
    // Byte 0x80 + n reads entry n of the table.
    return byte < 0x80 ? char32_t{byte} : char32_t{kWindows1250High[byte - 0x80u]};
}

std::optional<unsigned char> Windows1250Byte(char32_t character) {
    // A NUL character is refused, so the bytes produced never contain a zero.
    if (character == 0) return std::nullopt;
    if (character < 0x80) return static_cast<unsigned char>(character);
    // A linear search of the 128 entries; an undefined byte comes back as itself, since its entry
    // holds its own number.
    for (std::size_t i = 0; i < kWindows1250High.size(); ++i) {
        if (kWindows1250High[i] == character) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// Length of the UTF-8 sequence that starts with `lead`; 0 when it cannot start one.
int SequenceLength(unsigned char lead) {
    // Continuation bytes 0x80 .. 0xBF, 0xC0 and 0xC1, which could only start overlong two-byte
    // sequences, and 0xF5 upward cannot lead.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<std::u32string> DecodeUtf8(std::string_view utf8) {
    std::u32string characters;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = SequenceLength(lead);
        // A sequence cut short by the end refuses the whole text; an empty text gives an empty
        // string, not nullopt.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four; bytes C3 B3 give (0x03 << 6) | 0x33 = 0xF3.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Two-byte overlongs are already excluded by the lead check; surrogates and values above
        // 0x10FFFF, which a 0xF4 lead can still produce, are refused.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        characters.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return characters;
}

std::string Windows1250ToUtf8(std::string_view bytes) {
    std::string text;
    for (char b : bytes) {
        // The first zero byte ends the text; anything after it is dropped.
        if (b == 0) break;
        AppendUtf8(Windows1250Character(static_cast<unsigned char>(b)), text);
    }
    return text;
}

CPanelBytes Utf8ToWindows1250(std::string_view utf8) {
    CPanelBytes result;
    const std::optional<std::u32string> characters = DecodeUtf8(utf8);
    // Malformed UTF-8 leaves ok false with refusedChar empty, which tells it apart from an
    // unmappable character.
    if (!characters) return result;
    result.bytes.reserve(std::max<std::size_t>(utf8.size(), 40));  // one buffer: no stale copies of a password
    for (char32_t c : *characters) {
        const std::optional<unsigned char> byte = Windows1250Byte(c);
        if (!byte) {
            // The bytes built so far are dropped and refusedChar holds the first unmappable
            // character in UTF-8.
            result.bytes.clear();
            AppendUtf8(c, result.refusedChar);
            return result;
        }
        result.bytes.push_back(static_cast<char>(*byte));
    }
    result.ok = true;
    return result;
}

std::optional<char32_t> MazoviaCharacter(unsigned char byte) {
    // Printable ASCII 0x20 .. 0x7E maps to itself; control bytes, 0x7F and bytes outside the
    // letter list give nullopt.
    if (byte >= 0x20 && byte < 0x7F) return char32_t{byte};
    for (std::size_t i = 0; i < kMazoviaLetters.size(); ++i) {
        if (kMazoviaLetters[i] == byte) return kPolishLetters[i];
    }
    return std::nullopt;
}

std::optional<unsigned char> MazoviaByte(char32_t character) {
    if (character >= 0x20 && character < 0x7F) return static_cast<unsigned char>(character);
    // A letter's position in kPolishLetters is its position in kMazoviaLetters.
    const std::size_t i = kPolishLetters.find(character);
    if (i == std::u32string_view::npos) return std::nullopt;
    return kMazoviaLetters[i];
}

}  // namespace koral
