// What the settings writes send: the values the dialogs fill in when the user
// confirms them, and the chunk and index counters the sequencer advances.
// The frame builder only reads these.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "protocol/KoralRequest.h"

namespace koral {

struct COutgoingValues {
    std::uint32_t m_outClockSeconds = 0;  // seconds since 2000-01-01 00:00:00 panel time
    std::uint16_t m_outMemoryInterval = 0;
    std::uint16_t m_outMemoryFlags = 0;
    std::uint16_t m_outModemOptions = 0;
    std::array<std::string, kModemNumberCount> m_outModemNumber{};
    std::array<std::uint8_t, 4> m_outModemIp{};
    std::uint16_t m_outModemPort = 0;
    std::array<std::string, kModemTextCount> m_outModemText{};  // [kPapTextIndex] is the PAP password
    std::string m_outModemStation;
    std::array<std::int32_t, kModemAlarmCount> m_outModemAlarm{};  // by entry (ModemAlarmEntryOfIndex)
    std::uint16_t m_outModemAlarmFlags = 0;
    std::uint8_t m_outAutoOff = 0;
    std::uint16_t m_outDisplayFlags = 0;
    std::uint16_t m_outDefPressure = 0;
    std::uint16_t m_outPrintOptions = 0;
    std::uint16_t m_outModemRepeat = 0;
    int m_outPin = 0;  // 0..9999
    std::uint8_t m_outOutputsD = 0;
    std::uint8_t m_outOutputsF = 0;
    std::uint16_t m_outHistoryFlags = 0;
    std::array<std::int32_t, kAlarmLevelCount> m_outAlarmLevel{};
    std::uint16_t m_outAlarmFlags = 0;
    std::uint16_t m_outAlarmDelay = 0;
    std::string m_outPrintHeader;
};

// Counters of the settings sequences; they pick the index and chunk a frame carries.
struct CSequenceCounters {
    int m_numberIndex = 0;      // 0..3   (19, 25)
    int m_numberChunk = 0;      // 0..4   (25)
    int m_textReadIndex = 0;    // 0..1   (22)
    int m_textIndex = 0;        // 0..2   (30)
    int m_textChunk = 0;        // 0..10  (30)
    int m_stationChunk = 0;     // 0..4   (31)
    int m_modemAlarmIndex = 0;  // 0..7, 64..67 (29, 33)
    int m_alarmLevelIndex = 0;  // 0..7   (50, 51)
    int m_headerChunk = 0;      // 0..15  (57)
    int m_outputsStep = 0;      // 0: address 0D, 1: address 0F (46)
    int m_memPage = 0;          // memory download page counter (14, 15)
};

// Overwrites a secret's characters, then empties the string. Through a
// volatile pointer, so the stores are not dropped as dead.
void WipeSecret(std::string& secret);

// Wipes the PIN and the PAP password from the outgoing values; done when
// their write sequence ends (last chunk answered, a refusal, the link lost).
void WipeSecrets(COutgoingValues& out);

}  // namespace koral
