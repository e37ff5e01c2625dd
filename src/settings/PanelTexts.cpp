/*
 * Converts modem texts between the panel's Windows-1250 bytes and the edits' UTF-8: trimmed to a
 * first word on reading, and checked and padded on writing.
 */
#include "settings/PanelTexts.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "settings/CodePages.h"

namespace koral {

std::string WithoutLeadingSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Only ' ' counts as a space. An empty or all-space text gives an empty string.
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string FirstWord(std::string_view text) {
    const std::string rest = WithoutLeadingSpaces(text);
    // When no space remains, find gives npos and substr keeps the whole rest: "  AB CD" gives
    // "AB", "  AB" gives "AB".
    return rest.substr(0, rest.find(' '));
}

// Decoding comes before trimming, so spaces are looked for in the decoded text.
std::string ModemTextForEdit(std::string_view panelBytes) { return FirstWord(Windows1250ToUtf8(panelBytes)); }

CChecked<std::string> ModemTextForPanel(std::string_view editText, int maxCharacters, int sentLength, int controlId) {
    CPanelBytes encoded = Utf8ToWindows1250(editText);
    if (!encoded.ok) {
        CInputError error{controlId, IDS_CHARACTER_NOT_IN_CODE_PAGE, MessageIcon::Warning, 0, encoded.refusedChar};
        return error;
    }
    // The limit applies to the encoded bytes, checked after the code-page check.
    if (encoded.bytes.size() > static_cast<std::size_t>(maxCharacters)) {
        return CInputError{controlId, IDS_TEXT_TOO_LONG, MessageIcon::Warning, maxCharacters, {}};
    }
    // Padded in place, so a password leaves no copy behind.
    if (encoded.bytes.size() < static_cast<std::size_t>(std::max(sentLength, 0))) {
        encoded.bytes.resize(static_cast<std::size_t>(sentLength), ' ');
    }
    return std::move(encoded.bytes);
}

}  // namespace koral
