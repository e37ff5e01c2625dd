/*
 * Builds one request frame as upper-case hex text: the request's unit and register bytes from the
 * catalogue, a 00 byte, the parameters picked by a switch on the request code, the LRC of every
 * digit so far, then CR LF. Parameter values come from the outgoing values. The index or chunk a
 * frame carries comes from the sequence counters, which the caller advances between frames; the
 * builder only reads both. A text goes out three characters per frame, each character as two hex
 * digits.
 */
#include "protocol/KoralFrameBuilder.h"

#include <algorithm>
#include <array>

#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"

namespace koral {
namespace {

// Character `index` of a padded text, or a space beyond its end.
std::uint8_t PaddedChar(const std::string& text, size_t index) {
    // Example: for a 7-character text, chunk 2 reads indices 6, 7 and 8, giving the last character
    // and then two spaces (hex 20).
    return index < text.size() ? static_cast<std::uint8_t>(text[index]) : std::uint8_t{' '};
}

void AppendTextChunk(std::string& frame, const std::string& text, int chunk) {
    // A negative chunk is read as chunk 0. The text is never indexed past its end, because
    // PaddedChar checks each index.
    const size_t first = static_cast<size_t>(std::max(chunk, 0)) * kTextChunkChars;
    for (size_t i = 0; i < kTextChunkChars; ++i) AppendHexByte(frame, PaddedChar(text, first + i));
}

// The print header travels from a zero-filled 256-byte buffer holding at most
// 255 characters of the text, so characters beyond its end are 00. A chunk
// number beyond the header's (a spoiled counter) still reads inside the buffer.
void AppendPrintHeaderChunk(std::string& frame, const std::string& header, int chunk) {
    // Value-initialised, so every byte after the copied text is 00.
    std::array<std::uint8_t, 256> buffer{};
    std::copy_n(header.begin(), std::min<size_t>(header.size(), buffer.size() - 1), buffer.begin());
    // 256 / 3 - 1 = 84. Chunk 84 reads bytes 252..254, the last whole chunk inside the buffer, so
    // the clamp below keeps first + 2 at or under 254.
    constexpr int kLastChunkInBuffer = static_cast<int>(buffer.size()) / kTextChunkChars - 1;
    const size_t first = static_cast<size_t>(std::clamp(chunk, 0, kLastChunkInBuffer)) * kTextChunkChars;
    for (size_t i = 0; i < kTextChunkChars; ++i) AppendHexByte(frame, buffer[first + i]);
}

// 24-bit table values: indices 0..3 carry signed values as 24-bit two's
// complement; the others are unsigned. Only the low 24 bits are printed so the
// frame keeps its length whatever the value.
std::uint32_t TableValue24(std::int32_t value) { return static_cast<std::uint32_t>(value) & 0xFFFFFFu; }

// Maps the wire index (0..7, 64..67) to its array entry, so index 65 reads entry 9. Any other
// index sends 0 instead of reading outside the table.
std::int32_t ModemAlarmEntry(const COutgoingValues& out, int tableIndex) {
    const int entry = ModemAlarmEntryOfIndex(tableIndex);
    return entry >= 0 ? out.m_outModemAlarm[static_cast<size_t>(entry)] : 0;
}

std::int32_t AlarmLevelEntry(const COutgoingValues& out, int index) {
    return index >= 0 && index < kAlarmLevelCount ? out.m_outAlarmLevel[static_cast<size_t>(index)] : 0;
}

void AppendPinDigits(std::string& frame, int pin) {
    // Sends four ASCII digits, each as a hex byte: PIN 42 becomes "0042", sent as 30303432. Values
    // below 0 or above 9999 are clamped first.
    const int value = std::clamp(pin, 0, 9999);
    for (int divisor : {1000, 100, 10, 1}) {
        AppendHexByte(frame, static_cast<std::uint8_t>('0' + (value / divisor) % 10));
    }
}

// Sends one hex digit holding the low four bits: 12 gives C, and -1 gives F.
void AppendDigit(std::string& frame, int value) { AppendHex(frame, static_cast<std::uint32_t>(value) & 0xFu, 1); }

// Parameters of each request, after "UURR00".
void AppendParameters(std::string& f, int request, const COutgoingValues& o, const CSequenceCounters& c) {
    // Widths are counted in hex digits, so 4 sends a 16-bit value and 8 a 32-bit one. Only the low
    // digits that fit the width go out.
    switch (request) {
        case REQ_CLOCK_WRITE: AppendHex(f, o.m_outClockSeconds, 8); break;
        case REQ_MEMORY_SET_1: AppendHex(f, o.m_outMemoryInterval, 4); break;
        case REQ_MEMORY_SET_2: AppendHex(f, o.m_outMemoryFlags, 4); break;
        case REQ_MEMORY_PAGE_SELECT:
            // Page select sends the page byte followed by 00, while page read sends the page byte
            // alone. Only the counter's low 8 bits are sent.
            AppendHexByte(f, static_cast<std::uint8_t>(c.m_memPage));
            f += "00";
            break;
        case REQ_MEMORY_PAGE_READ: AppendHexByte(f, static_cast<std::uint8_t>(c.m_memPage)); break;
        case REQ_MODEM_NUMBER_READ: AppendHexByte(f, static_cast<std::uint8_t>(c.m_numberIndex)); break;
        case REQ_MODEM_TEXT_READ: AppendHexByte(f, static_cast<std::uint8_t>(c.m_textReadIndex)); break;
        case REQ_MODEM_STATION_READ: f += "00"; break;
        case REQ_MODEM_OPTIONS_WRITE: AppendHex(f, o.m_outModemOptions, 4); break;
        case REQ_MODEM_NUMBER_WRITE: {
            // The array index is clamped to 0..3 so a spoiled counter cannot read past the array.
            // The digit sent on the wire is the counter's own low nibble.
            const size_t index = static_cast<size_t>(std::clamp(c.m_numberIndex, 0, kModemNumberCount - 1));
            AppendDigit(f, c.m_numberIndex);
            AppendDigit(f, c.m_numberChunk);
            // Chunk c carries characters 3c..3c+2, so chunk 4 ends at character 14, the last of
            // the 15-character number.
            AppendTextChunk(f, o.m_outModemNumber[index], c.m_numberChunk);
            break;
        }
        case REQ_MODEM_IP_WRITE:
            for (std::uint8_t b : o.m_outModemIp) AppendHexByte(f, b);
            break;
        case REQ_MODEM_PORT_WRITE: AppendHex(f, o.m_outModemPort, 4); break;
        case REQ_MODEM_ALARM_READ: AppendHexByte(f, static_cast<std::uint8_t>(c.m_modemAlarmIndex)); break;
        case REQ_MODEM_TEXT_WRITE: {
            // As with the numbers, the index is clamped to 0..2 for the array, while the wire
            // digit is the unclamped low nibble.
            const size_t index = static_cast<size_t>(std::clamp(c.m_textIndex, 0, kModemTextCount - 1));
            AppendDigit(f, c.m_textIndex);
            AppendDigit(f, c.m_textChunk);
            AppendTextChunk(f, o.m_outModemText[index], c.m_textChunk);
            break;
        }
        case REQ_MODEM_STATION_WRITE:
            // A fixed 0 digit stands where the other chunked writes put the text index.
            f += '0';
            AppendDigit(f, c.m_stationChunk);
            AppendTextChunk(f, o.m_outModemStation, c.m_stationChunk);
            break;
        case REQ_MODEM_ALARM_WRITE:
            AppendHexByte(f, static_cast<std::uint8_t>(c.m_modemAlarmIndex));
            // Example: index 2 holding -5 sends 02 and then FFFFFB.
            AppendHex(f, TableValue24(ModemAlarmEntry(o, c.m_modemAlarmIndex)), 6);
            break;
        case REQ_MODEM_ALARM_FLAGS_WRITE: AppendHex(f, o.m_outModemAlarmFlags, 4); break;
        case REQ_AUTOOFF_WRITE: AppendHexByte(f, o.m_outAutoOff); break;
        case REQ_DISPLAY_WRITE: AppendHex(f, o.m_outDisplayFlags, 4); break;
        case REQ_DEFPRESSURE_WRITE: AppendHex(f, o.m_outDefPressure, 4); break;
        case REQ_PRINT_WRITE: AppendHex(f, o.m_outPrintOptions, 4); break;
        case REQ_MODEM_REPEAT_WRITE: AppendHex(f, o.m_outModemRepeat, 4); break;
        case REQ_PIN_WRITE: AppendPinDigits(f, o.m_outPin); break;
        case REQ_OUTPUTS_READ: f += "000010"; break;  // block from address 00, length 0010
        case REQ_OUTPUTS_WRITE:
            if (c.m_outputsStep == 0) {
                f += "0D";
                AppendHexByte(f, o.m_outOutputsD);
            } else {
                f += "0F";
                AppendHexByte(f, o.m_outOutputsF);
            }
            break;
        case REQ_HISTORY_WRITE: AppendHex(f, o.m_outHistoryFlags, 4); break;
        case REQ_ALARM_LEVEL_READ: AppendHexByte(f, static_cast<std::uint8_t>(c.m_alarmLevelIndex)); break;
        case REQ_ALARM_LEVEL_WRITE:
            AppendHexByte(f, static_cast<std::uint8_t>(c.m_alarmLevelIndex));
            AppendHex(f, TableValue24(AlarmLevelEntry(o, c.m_alarmLevelIndex)), 6);
            break;
        case REQ_ALARM_FLAGS_WRITE: AppendHex(f, o.m_outAlarmFlags, 4); break;
        case REQ_ALARM_DELAY_WRITE: AppendHex(f, o.m_outAlarmDelay, 4); break;
        case REQ_PRINT_HEADER_READ: f += "00"; break;
        case REQ_PRINT_HEADER_WRITE:
            // Sends the chunk number as a byte, then three bytes of the header buffer. Chunk 15
            // reads bytes 45..47, the last of the 48-byte header.
            AppendHexByte(f, static_cast<std::uint8_t>(c.m_headerChunk));
            AppendPrintHeaderChunk(f, o.m_outPrintHeader, c.m_headerChunk);
            break;
        case REQ_ASTER_CALDATE: f += "0B0002"; break;  // block from address 0B, length 0002
        case REQ_BOREA_CALDATE: f += "0D0002"; break;  // block from address 0D, length 0002
        default: break;                                // no parameters
    }
}

}  // namespace

// A code outside 1..60 returns an empty string before any digit is written.
std::string BuildRequestFrame(int request, const COutgoingValues& out, const CSequenceCounters& counters) {
    if (!IsValidRequest(request)) return {};
    const RequestAddress address = RequestAddressOf(request);
    std::string frame;
    // A clock write reaches the 18-character maximum: 6 header digits, 8 parameter digits, 2 LRC
    // digits and CR LF.
    frame.reserve(kMaxFrameLength);
    AppendHexByte(frame, static_cast<std::uint8_t>(address.unit));
    AppendHexByte(frame, static_cast<std::uint8_t>(address.reg));
    frame += "00";
    AppendParameters(frame, request, out, counters);
    // The LRC covers every hex digit appended so far, the header included. Example: "020A00" sums
    // to 0x0C, so its LRC is F4 and the frame is "020A00F4\r\n".
    AppendHexByte(frame, LrcOf(frame));
    frame += "\r\n";
    return frame;
}

}  // namespace koral
