// The SIM PIN and the PAP password: the user's secrets. They are kept only
// in memory for the write and wiped when it ends; never stored, logged or
// shown.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "protocol/OutgoingValues.h"
#include "settings/SettingsResult.h"

namespace koral {

inline constexpr int kPinEditId = 1109;
inline constexpr int kPapEditId = 1114;

// A secret's bytes, wiped when the object goes (also after a move).
class CSecretText {
public:
    CSecretText() = default;
    explicit CSecretText(std::string bytes) : m_bytes(std::move(bytes)) {}
    CSecretText(const CSecretText&) = delete;
    CSecretText& operator=(const CSecretText&) = delete;
    CSecretText(CSecretText&& other) noexcept;
    CSecretText& operator=(CSecretText&& other) noexcept;
    ~CSecretText() { WipeSecret(m_bytes); }

    const std::string& Bytes() const { return m_bytes; }

    // Test failures print this in place of the secret.
    friend void PrintTo(const CSecretText& secret, std::ostream* out);

private:
    std::string m_bytes;
};

// The PIN: after leading and trailing spaces are dropped, exactly four ASCII
// digits (leading zeros kept: "0042" is 42 and is sent as 0042). Anything
// else is refused with message 137 (information icon).
CChecked<int> PinOf(std::string_view text);

// The PAP password as a write sends it: Windows-1250, at most 32 characters
// (the chunks carry 33), padded with spaces. Refused like the modem texts.
CChecked<CSecretText> PapPasswordOf(std::string_view text);

void ApplyPin(int pin, COutgoingValues& out);
void ApplyPapPassword(const CSecretText& password, COutgoingValues& out);

}  // namespace koral
