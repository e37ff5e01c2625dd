/*
 * Implements the move-only holder of a secret and the checks that turn the PIN and PAP edits into
 * values for the write. A move copies the bytes and then wipes the source. PapPasswordOf reuses
 * the modem text encoding and wipes the intermediate string it leaves.
 */
#include "settings/Secrets.h"

#include <ostream>

#include "resources/StringTable.h"
#include "settings/PanelTexts.h"

namespace koral {

// The bytes are copied rather than moved, so that the source can be wiped afterwards.
CSecretText::CSecretText(CSecretText&& other) noexcept : m_bytes(other.m_bytes) { WipeSecret(other.m_bytes); }

CSecretText& CSecretText::operator=(CSecretText&& other) noexcept {
    if (this != &other) {
        // The old bytes are wiped before being overwritten. A self-move is skipped, because it
        // would wipe the bytes it keeps.
        WipeSecret(m_bytes);
        m_bytes = other.m_bytes;
        WipeSecret(other.m_bytes);
    }
    return *this;
}

// Only the size is printed, never the contents.
void PrintTo(const CSecretText& secret, std::ostream* out) {
    *out << "<secret of " << secret.m_bytes.size() << " bytes>";
}

CChecked<int> PinOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view digits =
        first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
    int pin = 0;
    bool fourDigits = digits.size() == 4;
    for (char c : digits) {
        // Once false, fourDigits stays false and the digits stop adding up. "0042" gives 42.
        fourDigits = fourDigits && c >= '0' && c <= '9';
        if (fourDigits) pin = pin * 10 + (c - '0');
    }
    if (!fourDigits) return CInputError{kPinEditId, IDS_PIN_FOUR_DIGITS, MessageIcon::Information};
    return pin;
}

CChecked<CSecretText> PapPasswordOf(std::string_view text) {
    CChecked<std::string> bytes = ModemTextForPanel(text, kModemLongTextLength, kModemLongTextSent, kPapEditId);
    if (!bytes.Ok()) return bytes.Error();
    CSecretText password(std::move(bytes.Value()));
    // The string left inside the result is wiped as well.
    WipeSecret(bytes.Value());
    return CChecked<CSecretText>(std::move(password));
}

void ApplyPin(int pin, COutgoingValues& out) { out.m_outPin = pin; }

void ApplyPapPassword(const CSecretText& password, COutgoingValues& out) {
    // The PAP text previously in the outgoing values is wiped before it is replaced.
    WipeSecret(out.m_outModemText[kPapTextIndex]);
    out.m_outModemText[kPapTextIndex] = password.Bytes();
}

}  // namespace koral
