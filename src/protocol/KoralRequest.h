// The catalogue of the 60 requests the program can send to the panel.
#pragma once

#include <string_view>

namespace koral {

// Request codes: the values of the sequencer's m_request.
enum KoralRequest : int {
    REQ_NONE = 0,
    REQ_PANEL_IDENT = 1,
    REQ_BOREA_INFO = 2,
    REQ_BOREA_MEASURE = 3,
    REQ_ASTER_MEASURE = 4,
    REQ_ASTER_INFO = 5,
    REQ_PRESSURE = 6,
    REQ_PANEL_OPTIONS = 7,
    REQ_CLOCK_READ = 8,
    REQ_CLOCK_WRITE = 9,
    REQ_MEMORY_INFO = 10,
    REQ_MEMORY_SET_1 = 11,
    REQ_MEMORY_SET_2 = 12,
    REQ_MEMORY_APPLY = 13,
    REQ_MEMORY_PAGE_SELECT = 14,
    REQ_MEMORY_PAGE_READ = 15,
    REQ_MEMORY_CLEAR = 16,
    REQ_MODEM_OPTIONS_READ = 17,
    REQ_MODEM_REPEAT_READ = 18,
    REQ_MODEM_NUMBER_READ = 19,
    REQ_MODEM_IP_READ = 20,
    REQ_MODEM_PORT_READ = 21,
    REQ_MODEM_TEXT_READ = 22,
    REQ_MODEM_STATION_READ = 23,
    REQ_MODEM_OPTIONS_WRITE = 24,
    REQ_MODEM_NUMBER_WRITE = 25,
    REQ_BARO_INFO = 26,
    REQ_MODEM_IP_WRITE = 27,
    REQ_MODEM_PORT_WRITE = 28,
    REQ_MODEM_ALARM_READ = 29,
    REQ_MODEM_TEXT_WRITE = 30,
    REQ_MODEM_STATION_WRITE = 31,
    REQ_MODEM_ALARM_FLAGS_READ = 32,
    REQ_MODEM_ALARM_WRITE = 33,
    REQ_MODEM_ALARM_FLAGS_WRITE = 34,
    REQ_AUTOOFF_READ = 35,
    REQ_AUTOOFF_WRITE = 36,
    REQ_DISPLAY_READ = 37,
    REQ_DISPLAY_WRITE = 38,
    REQ_DEFPRESSURE_READ = 39,
    REQ_DEFPRESSURE_WRITE = 40,
    REQ_PRINT_READ = 41,
    REQ_PRINT_WRITE = 42,
    REQ_MODEM_REPEAT_WRITE = 43,
    REQ_PIN_WRITE = 44,
    REQ_OUTPUTS_READ = 45,
    REQ_OUTPUTS_WRITE = 46,
    REQ_OUTPUTS_APPLY = 47,
    REQ_HISTORY_READ = 48,
    REQ_HISTORY_WRITE = 49,
    REQ_ALARM_LEVEL_READ = 50,
    REQ_ALARM_LEVEL_WRITE = 51,
    REQ_ALARM_FLAGS_READ = 52,
    REQ_ALARM_FLAGS_WRITE = 53,
    REQ_ALARM_DELAY_READ = 54,
    REQ_ALARM_DELAY_WRITE = 55,
    REQ_PRINT_HEADER_READ = 56,
    REQ_PRINT_HEADER_WRITE = 57,
    REQ_PRESSURE_EXT = 58,
    REQ_ASTER_CALDATE = 59,
    REQ_BOREA_CALDATE = 60,
};

constexpr int kFirstRequest = REQ_PANEL_IDENT;
constexpr int kLastRequest = REQ_BOREA_CALDATE;

constexpr bool IsValidRequest(int code) { return code >= kFirstRequest && code <= kLastRequest; }

// The indexed and chunked requests. A text travels in chunks of three
// characters, the chunk (and the text's index) carried in the frame.
inline constexpr int kTextChunkChars = 3;
inline constexpr int kModemNumberCount = 4;   // numbers 0..3 (19, 25)
inline constexpr int kModemNumberChunks = 5;  // 15 characters (25)
inline constexpr int kModemNumberChars = kModemNumberChunks * kTextChunkChars;
inline constexpr int kModemTextCount = 3;      // long texts 0..2 (30); 2 is the PAP password
inline constexpr int kModemTextReadCount = 2;  // 0 and 1 can be read (22); the password cannot
inline constexpr int kPapTextIndex = 2;
inline constexpr int kModemTextChunks = 11;  // 33 characters (30)
inline constexpr int kModemTextChars = kModemTextChunks * kTextChunkChars;
inline constexpr int kStationChunks = 5;  // 15 characters (31)
inline constexpr int kStationChars = kStationChunks * kTextChunkChars;
inline constexpr int kPrintHeaderChunks = 16;  // 48 bytes (56, 57)
inline constexpr int kPrintHeaderBytes = kPrintHeaderChunks * kTextChunkChars;
inline constexpr int kAlarmLevelCount = 8;     // levels 0..7 (50, 51)
inline constexpr int kSignedTableEntries = 4;  // entries 0..3 of both tables are signed
inline constexpr int kOutputsWriteSteps = 2;   // address 0D, then 0F (46)

// The modem alarm table: its 12 entries go by the indices 0..7, then 64..67
// (29, 33).
inline constexpr int kModemAlarmCount = 12;
inline constexpr int kModemAlarmLowEntries = 8;
inline constexpr int kModemAlarmHighBase = 64;
// The index of entry 0..11; -1 outside.
constexpr int ModemAlarmIndexOfEntry(int entry) {
    if (entry >= 0 && entry < kModemAlarmLowEntries) return entry;
    if (entry >= kModemAlarmLowEntries && entry < kModemAlarmCount)
        return kModemAlarmHighBase + entry - kModemAlarmLowEntries;
    return -1;
}
// The entry of index 0..7 or 64..67; -1 for any other index.
constexpr int ModemAlarmEntryOfIndex(int index) {
    if (index >= 0 && index < kModemAlarmLowEntries) return index;
    const int high = index - kModemAlarmHighBase;
    if (high >= 0 && high < kModemAlarmCount - kModemAlarmLowEntries) return kModemAlarmLowEntries + high;
    return -1;
}
// Moves `index` to the table's next index; false after the last one (or for
// an index outside the table, so a spoiled counter cannot loop for ever).
constexpr bool StepModemAlarmIndex(int& index) {
    const int entry = ModemAlarmEntryOfIndex(index);
    if (entry < 0 || entry + 1 >= kModemAlarmCount) return false;
    index = ModemAlarmIndexOfEntry(entry + 1);
    return true;
}

// Unit and register a request addresses; the reply repeats them.
struct RequestAddress {
    int unit;
    int reg;
};

// Address of a request (unit, register); {0, 0} for an invalid code.
RequestAddress RequestAddressOf(int code);

// The reply prefix the panel answers with: "UURR00:" (7 characters), for
// REQ_PANEL_IDENT the 12 characters "020A00:0C21:". Empty for an invalid code.
std::string_view ReplyPrefixOf(int code);

// The request whose frame starts with this unit and register, 0 when none.
// Requests sharing unit and register do not exist, so the answer is unique.
int RequestFromAddress(int unit, int reg);

}  // namespace koral
