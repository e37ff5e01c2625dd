#include "protocol/RequestCatalogue.h"

#include <array>

namespace koral {
namespace {

using D = CKoralDecoder;
using K = RequestKind;

// Indexed by request code; row 0 is the empty descriptor. Columns: code,
// kind, unit, register, reply prefix, minimum reply length, status digit,
// acknowledgement flag, whether the reply tells the listener.
constexpr std::array<RequestDescriptor, kLastRequest + 1> kCatalogue = {{
    {},
    // 1: panel identification
    {REQ_PANEL_IDENT, K::Polling, 0x02, 0x0A, "020A00:0C21:", 25, -1, nullptr, false},
    // 2: Borea probe information
    {REQ_BOREA_INFO, K::Polling, 0x05, 0x01, "050100:", 8, -1, nullptr, false},
    // 3: Borea measurement
    {REQ_BOREA_MEASURE, K::Polling, 0x02, 0x02, "020200:", 47, -1, nullptr, false},
    // 4: Aster measurement
    {REQ_ASTER_MEASURE, K::Polling, 0x02, 0x00, "020000:", 42, -1, nullptr, false},
    // 5: Aster probe information
    {REQ_ASTER_INFO, K::Polling, 0x01, 0x01, "010100:", 8, -1, nullptr, false},
    // 6: pressure
    {REQ_PRESSURE, K::Polling, 0x02, 0x01, "020100:", 18, -1, nullptr, false},
    // 7: panel options
    {REQ_PANEL_OPTIONS, K::Polling, 0x02, 0x0B, "020B00:", 8, 8, nullptr, false},
    // 8: clock read
    {REQ_CLOCK_READ, K::Polling, 0x03, 0x00, "030000:", 10, -1, nullptr, false},
    // 9: clock write
    {REQ_CLOCK_WRITE, K::Write, 0x03, 0x10, "031000:", 17, 17, &D::m_ackClock, true},
    // 10: memory information
    {REQ_MEMORY_INFO, K::Polling, 0x04, 0x00, "040000:", 26, 8, nullptr, false},
    // 11: memory settings word 1
    {REQ_MEMORY_SET_1, K::Write, 0x04, 0x01, "040100:", 13, 13, nullptr, false},
    // 12: memory settings word 2
    {REQ_MEMORY_SET_2, K::Write, 0x04, 0x02, "040200:", 13, 13, nullptr, false},
    // 13: memory settings apply
    {REQ_MEMORY_APPLY, K::Write, 0x04, 0x03, "040300:", 8, 8, &D::m_ackMemorySettings, true},
    // 14: page select
    {REQ_MEMORY_PAGE_SELECT, K::Polling, 0x04, 0x10, "041000:", 16, 13, nullptr, false},
    // 15: page read
    {REQ_MEMORY_PAGE_READ, K::Polling, 0x04, 0x11, "041100:", 781, 12, nullptr, false},
    // 16: memory clear: no notice, the wait runs its full time
    {REQ_MEMORY_CLEAR, K::Write, 0x04, 0x15, "041500:", 8, 8, &D::m_ackMemoryClear, false},
    // 17: modem options
    {REQ_MODEM_OPTIONS_READ, K::Read, 0x02, 0x50, "025000:", 8, 8, nullptr, false},
    // 18: modem alarm repeat time
    {REQ_MODEM_REPEAT_READ, K::Read, 0x02, 0x52, "025200:", 8, 8, nullptr, false},
    // 19: modem number
    {REQ_MODEM_NUMBER_READ, K::Read, 0x02, 0x54, "025400:", 11, 11, nullptr, false},
    // 20: modem IP address
    {REQ_MODEM_IP_READ, K::Read, 0x02, 0x59, "025900:", 8, 8, nullptr, false},
    // 21: modem port
    {REQ_MODEM_PORT_READ, K::Read, 0x02, 0x5B, "025B00:", 8, 8, nullptr, false},
    // 22: modem long text
    {REQ_MODEM_TEXT_READ, K::Read, 0x02, 0x62, "026200:", 11, 11, nullptr, false},
    // 23: modem station text
    {REQ_MODEM_STATION_READ, K::Read, 0x02, 0x64, "026400:", 11, 11, nullptr, false},
    // 24: modem options
    {REQ_MODEM_OPTIONS_WRITE, K::Write, 0x02, 0x51, "025100:", 13, 13, nullptr, false},
    // 25: modem number chunk
    {REQ_MODEM_NUMBER_WRITE, K::Write, 0x02, 0x55, "025500:", 18, 18, nullptr, false},
    // 26: barometer module information
    {REQ_BARO_INFO, K::Polling, 0x06, 0x01, "060100:", 8, -1, nullptr, false},
    // 27: modem IP address
    {REQ_MODEM_IP_WRITE, K::Write, 0x02, 0x5A, "025A00:", 17, 17, nullptr, false},
    // 28: modem port
    {REQ_MODEM_PORT_WRITE, K::Write, 0x02, 0x5C, "025C00:", 13, 13, nullptr, false},
    // 29: modem alarm table entry
    {REQ_MODEM_ALARM_READ, K::Read, 0x02, 0x5D, "025D00:", 11, 11, nullptr, false},
    // 30: modem long text chunk: the flag from the PAP password's last chunk
    {REQ_MODEM_TEXT_WRITE, K::Write, 0x02, 0x63, "026300:", 18, 18, &D::m_ackPap, true},
    // 31: station chunk: the flag from the last chunk
    {REQ_MODEM_STATION_WRITE, K::Write, 0x02, 0x65, "026500:", 18, 18, &D::m_ackModemOptions, true},
    // 32: modem alarm flags
    {REQ_MODEM_ALARM_FLAGS_READ, K::Read, 0x02, 0x60, "026000:", 8, 8, nullptr, false},
    // 33: modem alarm table entry
    {REQ_MODEM_ALARM_WRITE, K::Write, 0x02, 0x5E, "025E00:", 18, 18, nullptr, false},
    // 34: modem alarm flags
    {REQ_MODEM_ALARM_FLAGS_WRITE, K::Write, 0x02, 0x61, "026100:", 13, 13, &D::m_ackModemAlarms, true},
    // 35: auto-off
    {REQ_AUTOOFF_READ, K::Read, 0x02, 0x34, "023400:", 11, 8, nullptr, false},
    // 36: auto-off
    {REQ_AUTOOFF_WRITE, K::Write, 0x02, 0x35, "023500:", 11, 11, &D::m_ackAutoOff, true},
    // 37: display flags
    {REQ_DISPLAY_READ, K::Read, 0x02, 0x38, "023800:", 13, 8, nullptr, false},
    // 38: display flags
    {REQ_DISPLAY_WRITE, K::Write, 0x02, 0x39, "023900:", 13, 13, &D::m_ackDisplay, true},
    // 39: default pressure
    {REQ_DEFPRESSURE_READ, K::Read, 0x02, 0x40, "024000:", 13, 8, nullptr, false},
    // 40: default pressure
    {REQ_DEFPRESSURE_WRITE, K::Write, 0x02, 0x41, "024100:", 13, 13, &D::m_ackDefPressure, true},
    // 41: print options
    {REQ_PRINT_READ, K::Read, 0x02, 0x44, "024400:", 13, 8, nullptr, false},
    // 42: print options
    {REQ_PRINT_WRITE, K::Write, 0x02, 0x45, "024500:", 13, 13, &D::m_ackPrint, true},
    // 43: modem alarm repeat time
    {REQ_MODEM_REPEAT_WRITE, K::Write, 0x02, 0x53, "025300:", 13, 13, nullptr, false},
    // 44: SIM PIN
    {REQ_PIN_WRITE, K::Write, 0x02, 0x56, "025600:", 17, 17, &D::m_ackPin, true},
    // 45: external devices block
    {REQ_OUTPUTS_READ, K::Read, 0x02, 0x11, "021100:", 16, 16, nullptr, false},
    // 46: external devices byte
    {REQ_OUTPUTS_WRITE, K::Write, 0x02, 0x12, "021200:", 14, 14, nullptr, false},
    // 47: external devices apply
    {REQ_OUTPUTS_APPLY, K::Write, 0x02, 0x08, "020800:", 6, -1, &D::m_ackOutputs, true},
    // 48: history display
    {REQ_HISTORY_READ, K::Read, 0x02, 0x48, "024800:", 13, 8, nullptr, false},
    // 49: history display
    {REQ_HISTORY_WRITE, K::Write, 0x02, 0x49, "024900:", 13, 13, &D::m_ackHistory, true},
    // 50: alarm level
    {REQ_ALARM_LEVEL_READ, K::Read, 0x02, 0x68, "026800:", 11, 11, nullptr, false},
    // 51: alarm level
    {REQ_ALARM_LEVEL_WRITE, K::Write, 0x02, 0x69, "026900:", 18, 18, nullptr, false},
    // 52: alarm flags
    {REQ_ALARM_FLAGS_READ, K::Read, 0x02, 0x6A, "026A00:", 8, 8, nullptr, false},
    // 53: alarm flags
    {REQ_ALARM_FLAGS_WRITE, K::Write, 0x02, 0x6B, "026B00:", 13, 13, &D::m_ackAlarms, true},
    // 54: alarm delay
    {REQ_ALARM_DELAY_READ, K::Read, 0x02, 0x6C, "026C00:", 8, 8, nullptr, false},
    // 55: alarm delay
    {REQ_ALARM_DELAY_WRITE, K::Write, 0x02, 0x6D, "026D00:", 13, 13, nullptr, false},
    // 56: print header
    {REQ_PRINT_HEADER_READ, K::Read, 0x02, 0x46, "024600:", 113, 11, nullptr, false},
    // 57: print header chunk
    {REQ_PRINT_HEADER_WRITE, K::Write, 0x02, 0x47, "024700:", 20, 18, nullptr, false},
    // 58: extended pressure
    {REQ_PRESSURE_EXT, K::Polling, 0x02, 0x03, "020300:", 24, -1, nullptr, false},
    // 59: Aster calibration date block: its decoder tests the length
    {REQ_ASTER_CALDATE, K::Polling, 0x01, 0x11, "011100:", 0, -1, nullptr, false},
    // 60: Borea calibration date block: its decoder tests the length
    {REQ_BOREA_CALDATE, K::Polling, 0x05, 0x11, "051100:", 0, -1, nullptr, false},
}};

constexpr bool CatalogueIsInOrder() {
    for (std::size_t code = 1; code < kCatalogue.size(); ++code) {
        if (kCatalogue[code].code != static_cast<int>(code)) return false;
    }
    return true;
}
static_assert(CatalogueIsInOrder(), "the catalogue is indexed by request code");

// No two requests share unit and register: a reply names its request.
constexpr bool AddressesAreUnique() {
    for (std::size_t a = 1; a < kCatalogue.size(); ++a) {
        for (std::size_t b = a + 1; b < kCatalogue.size(); ++b) {
            if (kCatalogue[a].unit == kCatalogue[b].unit && kCatalogue[a].reg == kCatalogue[b].reg) return false;
        }
    }
    return true;
}
static_assert(AddressesAreUnique(), "each request has an address of its own");

}  // namespace

const RequestDescriptor& DescriptorOf(int code) {
    return kCatalogue[IsValidRequest(code) ? static_cast<std::size_t>(code) : 0];
}

std::span<const RequestDescriptor> RequestCatalogue() { return std::span(kCatalogue).subspan(1); }

RequestAddress RequestAddressOf(int code) {
    const RequestDescriptor& d = DescriptorOf(code);
    return {d.unit, d.reg};
}

std::string_view ReplyPrefixOf(int code) { return DescriptorOf(code).replyPrefix; }

int RequestFromAddress(int unit, int reg) {
    for (const RequestDescriptor& d : RequestCatalogue()) {
        if (d.unit == unit && d.reg == reg) return d.code;
    }
    return 0;
}

}  // namespace koral
