// The modem texts as the dialogs show them and as the panel receives them.
#pragma once

#include <string>
#include <string_view>

#include "settings/SettingsResult.h"

namespace koral {

// Characters the panel reads back (the edits are limited to these) and
// characters a write sends (the text padded with spaces).
inline constexpr int kModemNumberLength = 14;    // SMS centre, numbers, station name
inline constexpr int kModemLongTextLength = 32;  // APN, PAP login, PAP password
inline constexpr int kModemNumberSent = 15;
inline constexpr int kModemLongTextSent = 33;

// Leading spaces dropped, then cut at the first remaining space: the panel
// fills its texts with spaces.
std::string FirstWord(std::string_view text);

std::string WithoutLeadingSpaces(std::string_view text);

// A modem text read from the panel (Windows-1250, ending at a 0 byte) as its
// edit shows it: reduced to its first word.
std::string ModemTextForEdit(std::string_view panelBytes);

// An edit's text as a write sends it: in Windows-1250, at most `maxCharacters`
// long, padded to `sentLength`. Refused (with `controlId` to focus) when a
// character is outside the code page or the text is too long.
CChecked<std::string> ModemTextForPanel(std::string_view editText, int maxCharacters, int sentLength, int controlId);

}  // namespace koral
