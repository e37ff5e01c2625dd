// The two single-byte code pages of the panel's texts, as our own tables:
// Windows-1250 for the modem texts and Mazovia for the print header. The
// windows hold UTF-8; the panel holds one byte per character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace koral {

// A whole text in a panel code page, or the first character it cannot hold.
struct CPanelBytes {
    bool ok = false;
    std::string bytes;        // when ok
    std::string refusedChar;  // when not ok: the UTF-8 of the character refused ("" for broken UTF-8)
};

// Windows-1250: every byte 1..255 has one character; the five bytes the code
// page leaves undefined stand for the control characters of the same number,
// so a text read from the panel always converts back to the same bytes. A 0
// byte ends the text.
std::string Windows1250ToUtf8(std::string_view bytes);

// The inverse; refuses a character outside the code page, and the character
// 0, which the panel would read as the end of the text.
CPanelBytes Utf8ToWindows1250(std::string_view utf8);

// Mazovia, as the printer prints the header: the printable ASCII characters
// and the 18 Polish letters. Other bytes have no character here.
std::optional<char32_t> MazoviaCharacter(unsigned char byte);
std::optional<unsigned char> MazoviaByte(char32_t character);

// The 18 Polish letters (ą ć ę ł ń ó ś ź ż Ą Ć Ę Ł Ń Ó Ś Ź Ż), in that order.
inline constexpr std::u32string_view kPolishLetters = U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";

// UTF-8 helpers shared by the text rules.
void AppendUtf8(char32_t character, std::string& out);
// The characters of a UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);
}  // namespace koral
