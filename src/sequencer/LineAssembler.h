// Collects received bytes into reply lines ending in CR LF.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/KoralDecoder.h"

namespace koral {

class CLineAssembler {
public:
    // Adds one byte. Returns true when the line is complete (its last two
    // bytes are CR LF). The 1000th byte without a line end is dropped and the
    // partial line discarded, so a line holds at most 999 bytes.
    bool Add(std::uint8_t byte);

    const char* Line() const { return m_rxLine.data(); }
    int Length() const { return m_rxLength; }
    void Clear() { m_rxLength = 0; }

private:
    std::array<char, kMaxLineLength> m_rxLine{};
    int m_rxLength = 0;
};

}  // namespace koral
