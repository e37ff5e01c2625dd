/*
 * Clears the PIN and the PAP password by overwriting their storage, then empties the password
 * string.
 */
#include "protocol/OutgoingValues.h"

namespace koral {

void WipeSecret(std::string& secret) {
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
    secret.clear();
}

void WipeSecrets(COutgoingValues& out) {
    volatile int* pin = &out.m_outPin;
    *pin = 0;
    WipeSecret(out.m_outModemText[kPapTextIndex]);
}

}  // namespace koral
