// Reads the binary chart file (".trd") through the recording's reader: each
// sound record becomes a row of the table, a damaged one is skipped and
// counted. Reading can go on as the file grows: a record not yet whole waits
// for its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "trend/TrendReadReport.h"
#include "trend/TrendTable.h"
#include "trend/TrendTimeZone.h"

namespace koral {

class CBinaryTrendReader {
public:
    // The records' times are local times of `zone`.
    explicit CBinaryTrendReader(CTrendTimeZone zone = CTrendTimeZone::Fixed(0)) : m_resolver(std::move(zone)) {}

    // Reads the next bytes of the file (as they are on disk, scrambled).
    void Feed(std::string_view bytes, CTrendTable& table);
    // The end of a file that is not followed: what is left is damaged.
    void Finish(CTrendTable& table);

    const TrendReadReport& Report() const { return m_report; }

private:
    // Reads the sound records at the start of `bytes` the quick way; how many bytes they take.
    std::size_t ReadQuickly(std::string_view bytes, CTrendTable& table);
    void ReadHeld(CTrendTable& table, bool atEnd);

    CLocalTimeResolver m_resolver;
    TrendReadReport m_report;
    std::string m_held;            // bytes not yet read as records
    std::size_t m_heldOffset = 0;  // the file offset of m_held's first byte
};

// The quantity of a group's channel; false for a channel the chart does not know.
bool QuantityOfChannel(int channel, Quantity& quantity);

}  // namespace koral
