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
