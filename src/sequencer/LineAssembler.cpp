/*
 * Appends each byte to a fixed buffer and reports a complete line when its last two bytes are CR
 * LF; a byte that would fill the buffer resets it.
 */
#include "sequencer/LineAssembler.h"

namespace koral {

bool CLineAssembler::Add(std::uint8_t byte) {
    ++m_rxLength;
    if (m_rxLength >= kMaxLineLength) {
        m_rxLength = 0;
        return false;
    }
    m_rxLine[static_cast<size_t>(m_rxLength - 1)] = static_cast<char>(byte);
    return m_rxLength >= 2 && m_rxLine[static_cast<size_t>(m_rxLength - 2)] == '\r' &&
           m_rxLine[static_cast<size_t>(m_rxLength - 1)] == '\n';
}

}  // namespace koral
