/*
 * Decodes panel reply lines into the public fields of CKoralDecoder. DecodeReply copies the line
 * into m_line and checks its check byte, then the request's reply prefix and minimum length from
 * the request descriptor. It then dispatches to a per-request decoder, or to DecodeSettingsRead
 * and DecodeWriteReply for the table-driven reads and the write replies. Each decoder reads hex
 * fields by character position through Digit, Byte, Word and Dword. Some results depend on earlier
 * replies: Temperature uses m_boreaFineRes from the probe information, calibration dates use probe
 * versions and absence flags, and write confirmations reach the ack listener.
 */
#include "protocol/KoralDecoder.h"

#include <algorithm>
#include <cstring>

#include "protocol/KoralHex.h"
#include "protocol/KoralRequest.h"
#include "protocol/RequestCatalogue.h"

namespace koral {
namespace {

// Rounding rule on a value in hundredths: the display cuts temperatures to
// tenths, so a hundredths digit of 5 or more is carried into the tenths here.
// Relative humidity is shown rounded to tenths by its formatting, so it is
// stored as received: carrying first would round it twice (45.67 -> 45.8).
std::int64_t RoundHundredths(std::int64_t v) {
    // Carries on the hundredths digit away from zero: 2347 (23.47) becomes 2357, which the display
    // cuts to 23.5, and 2344 stays. The C++ remainder keeps the sign of v, so -2347 % 10 is -7 and
    // the value becomes -2357.
    if (v >= 0 && v % 10 >= 5) return v + 10;
    if (v < 0 && v % 10 <= -5) return v - 10;
    return v;
}

// The settings reads that store one word at position 10.
struct WordRead {
    int request;
    int storeLength;  // the word is stored only from this length on
    // Pointer to the decoder field that receives the word, so one row drives the shared store in
    // DecodeSettingsRead.
    int CKoralDecoder::*member;
    int CKoralDecoder::*enabledFlag;  // support flag from bit 2 of digit 7, stored before the status test
};

// Each request appears in one row only, and FindRow returns the first match.
constexpr WordRead kWordReads[] = {
    {REQ_MODEM_OPTIONS_READ, 13, &CKoralDecoder::m_modemOptions, &CKoralDecoder::m_modemEnabled},
    {REQ_MODEM_REPEAT_READ, 13, &CKoralDecoder::m_modemRepeat, nullptr},
    {REQ_MODEM_PORT_READ, 13, &CKoralDecoder::m_modemPort, nullptr},
    {REQ_MODEM_ALARM_FLAGS_READ, 13, &CKoralDecoder::m_modemAlarmFlags, nullptr},
    {REQ_DISPLAY_READ, 0, &CKoralDecoder::m_displayFlags, nullptr},
    {REQ_DEFPRESSURE_READ, 0, &CKoralDecoder::m_defPressure, nullptr},
    {REQ_PRINT_READ, 0, &CKoralDecoder::m_printOptions, &CKoralDecoder::m_printerEnabled},
    {REQ_HISTORY_READ, 0, &CKoralDecoder::m_historyFlags, nullptr},
    {REQ_ALARM_FLAGS_READ, 13, &CKoralDecoder::m_alarmFlags, nullptr},
    {REQ_ALARM_DELAY_READ, 13, &CKoralDecoder::m_alarmDelay, nullptr},
};

template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], int request) {
    for (const Row& row : rows) {
        if (row.request == request) return &row;
    }
    return nullptr;
}

}  // namespace

int CKoralDecoder::Digit(int k) const {
    // Because a missing position reads as 0, a decoder never needs a length test just to read
    // safely. Where a decoder tests m_lineLength, the test keeps the stored value from being
    // overwritten with zeros.
    if (k < 0 || k >= m_lineLength) return 0;
    return HexValue(m_line[static_cast<size_t>(k)]);
}

std::uint32_t CKoralDecoder::Dword(int k) const {
    // Big-endian: the word at k is the high half and the word four digits later the low half,
    // spanning positions k to k+7.
    return static_cast<std::uint32_t>(Word(k)) << 16 | static_cast<std::uint32_t>(Word(k + 4));
}

// Bit 3 of the first digit is the sign. When it is clear, the eight digits read unsigned. When it
// is set, the low seven digits less 2^28 give the value, and the first digit's other bits are
// dropped: "8FFFFF9C" gives 268435356 - 268435456 = -100.
std::int64_t CKoralDecoder::Signed32(int k) const {
    if (!Bit(k, 3)) return Dword(k);
    std::int64_t low = 0;
    for (int i = 1; i < 8; ++i) low = low * 16 + Digit(k + i);
    return low - (std::int64_t{1} << 28);
}

// Sixteen-bit two's complement: FF9C reads as 65436 - 65536 = -100.
std::int64_t CKoralDecoder::Signed16(int k) const { return Word(k) - (Bit(k, 3) ? 0x10000 : 0); }

// The resolution comes from digit 7. With bit 2 clear, bit 1 selects hundredths; with bit 2 set,
// m_boreaFineRes from the probe information decides. Only the low-resolution case is rounded. Each
// call overwrites m_tempHiRes with its choice, so the field reflects the last temperature decoded.
double CKoralDecoder::Temperature(int k) {
    const int s = Digit(7);
    const bool hiRes = (!(s & 4) && (s & 2)) || ((s & 4) && m_boreaFineRes);
    m_tempHiRes = hiRes ? 1 : 0;
    std::int64_t value = Signed32(k);
    if (!hiRes) value = RoundHundredths(value);
    return static_cast<double>(value) / 100.0;
}

// `count` characters sent as hex pairs from position `first`; FF, an
// unprogrammed character, becomes a space.
std::string CKoralDecoder::Text(int first, int count) const {
    // Each character takes two hex digits, so count characters span 2*count digits from first, and
    // no terminator is sought.
    std::string text;
    text.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int b = Byte(first + 2 * i);
        text.push_back(b == 0xFF ? ' ' : static_cast<char>(b));
    }
    return text;
}

// Sums hex pairs modulo 256, skipping each ':' and stopping at a newline or where no full pair
// remains. The trailing CR stops the sum when it is followed by LF. The line passes when the sum,
// check byte included, is 0: pairs 01 and FF sum to 0x100 and pass. An empty line sums to 0 and
// passes.
bool CKoralDecoder::LineChecksumOk(int length, const char* line) const {
    unsigned sum = 0;
    int p = 0;
    const int end = std::clamp(length, 0, kMaxLineLength);
    while (p < end) {
        if (line[p] == '\n' || p + 1 >= end || line[p + 1] == '\n') break;
        if (line[p] == ':') {
            ++p;
            continue;
        }
        sum += static_cast<unsigned>(HexValue(line[p]) * 16 + HexValue(line[p + 1]));
        p += 2;
    }
    return (sum & 0xFFu) == 0;
}

int CKoralDecoder::DecodeReply(const char* line, int length, int request) {
    // Refusing longer lengths before the copy keeps memcpy and the terminator inside m_line's
    // kMaxLineLength + 1 bytes.
    if (line == nullptr || length < 0 || length > kMaxLineLength) return 0;
    std::memcpy(m_line.data(), line, static_cast<size_t>(length));
    m_line[static_cast<size_t>(length)] = 0;
    m_lineLength = length;

    // m_line and m_lineLength are already replaced here, even when the line is now refused.
    if (!LineChecksumOk(m_lineLength, m_line.data())) return 0;
    if (!IsValidRequest(request)) return 0;

    const RequestDescriptor& d = DescriptorOf(request);
    const std::string_view prefix = d.replyPrefix;
    const bool prefixOk =
        static_cast<size_t>(length) >= prefix.size() && std::memcmp(m_line.data(), prefix.data(), prefix.size()) == 0;
    if (request == REQ_PANEL_IDENT) return DecodeIdent();  // sets the error flag itself when refused
    if (!prefixOk) return 0;
    // The probe information stores the absence flags before its length test.
    if (request == REQ_BOREA_INFO) return DecodeProbeInfo(true);
    if (request == REQ_ASTER_INFO) return DecodeProbeInfo(false);
    // This minimum length guards only the decoders below; the ident and probe decoders make their
    // own length tests.
    if (length < d.minReplyLength) return 0;

    switch (request) {
        case REQ_BOREA_MEASURE: return DecodeBoreaMeasure();
        case REQ_ASTER_MEASURE: return DecodeAsterMeasure();
        case REQ_PRESSURE: return DecodePressure();
        case REQ_PANEL_OPTIONS: return DecodePanelOptions();
        case REQ_CLOCK_READ: return DecodeClock();
        case REQ_MEMORY_INFO: return DecodeMemoryInfo();
        case REQ_MEMORY_PAGE_SELECT: return DecodePageSelect();
        case REQ_MEMORY_PAGE_READ: return DecodePageRead();
        case REQ_BARO_INFO: return DecodeBaroInfo();
        case REQ_PRESSURE_EXT: return DecodePressureExt();
        case REQ_ASTER_CALDATE: return DecodeCalDate(false);
        case REQ_BOREA_CALDATE: return DecodeCalDate(true);
        default: break;
    }
    // Requests without a dedicated decoder are told apart by the descriptor's kind: writes carry
    // confirmations, and anything else is a settings read.
    if (d.kind == RequestKind::Write) return DecodeWriteReply(request);
    return DecodeSettingsRead(request);
}

bool CKoralDecoder::Declined(int request) const {
    // A negative status digit in the descriptor means the reply has no decline bit, so it is never
    // declined.
    const int digit = DescriptorOf(request).statusDigit;
    return digit >= 0 && Bit(digit, 0);
}

// Without the optional tail (length below 35), both probes count as unsupported and are marked
// absent. A supported probe's absent flag is left as it was; DecodeProbeInfo is where it gets
// cleared.
int CKoralDecoder::DecodeIdent() {
    const RequestDescriptor& d = DescriptorOf(REQ_PANEL_IDENT);
    const std::string_view prefix = d.replyPrefix;
    if (m_lineLength < d.minReplyLength || std::memcmp(m_line.data(), prefix.data(), prefix.size()) != 0) {
        m_measureError = 1;
        return 0;
    }
    // Bytes 2 and 18 give version 218.
    m_firmwareVersion = Byte(14) * 100 + Byte(16);
    m_measureError = Bit(25, 0);
    const bool hasOptions = m_lineLength >= 35;
    // A short reply leaves m_panelSerial at its earlier value.
    if (hasOptions) m_panelSerial = Word(27);
    if (hasOptions && Bit(35, 3)) {
        m_asterSupported = 1;
    } else {
        m_asterSupported = 0;
        m_asterAbsent = 1;
    }
    if (hasOptions && Bit(34, 0)) {
        m_boreaSupported = 1;
    } else {
        m_boreaSupported = 0;
        m_boreaAbsent = 1;
    }
    return 1;
}

int CKoralDecoder::DecodeProbeInfo(bool borea) {
    int& thisAbsent = borea ? m_boreaAbsent : m_asterAbsent;
    int& otherAbsent = borea ? m_asterAbsent : m_boreaAbsent;
    // Bit 0 of digit 8 reports the probe missing; the flag is set and the reply still accepted.
    if (Bit(8, 0)) {
        thisAbsent = 1;
        return 1;
    }
    thisAbsent = 0;
    otherAbsent = 1;  // only one probe is expected at a time
    // This length test comes after the absence flags, so a short reply still switches which probe
    // counts as present before it is refused.
    if (m_lineLength < DescriptorOf(borea ? REQ_BOREA_INFO : REQ_ASTER_INFO).minReplyLength) return 0;

    // Flags past the reply's end read as false: the Borea flags need 13 digits, and the two Aster
    // probe-type flags need 14.
    const bool has13 = m_lineLength >= 13;
    if (borea) {
        m_boreaHasTemp1 = has13 && Bit(10, 0);
        m_boreaHasTemp2 = has13 && Bit(10, 1);
        m_boreaFineRes = has13 && Bit(10, 3);
        m_boreaHasHumidity = has13 && Bit(13, 2);
        m_boreaCalError = has13 && Bit(13, 0);
    } else {
        m_asterCalError = has13 && Bit(13, 0);
        const bool has14 = m_lineLength >= 14;
        m_asterNoRh = has14 && Bit(10, 0);
        m_asterNoTemp1 = has14 && Bit(10, 1);
    }
    if (m_lineLength >= 27) {
        if (borea) {
            m_boreaVersion = Byte(15);
            m_boreaSerial = Word(18);
            // A one-digit month index and a one-digit year offset: digit 27 of '2' and digit 26 of
            // '5' give March 2006 here.
            m_boreaCalMonth = Digit(27) + 1;
            m_boreaCalYear = Digit(26) + 2001;
        } else {
            m_asterVersion = Byte(15);
            m_asterSerial = Word(18);
            m_asterCalMonth = Digit(27) + 1;
            // Aster versions below 5 count years from 1993, later ones from 2004.
            m_asterCalYear = Digit(26) + (m_asterVersion < 5 ? 1993 : 2004);
        }
    }
    return 1;
}

int CKoralDecoder::DecodeBoreaMeasure() {
    // The fields read follow the probe information's flags: a probe with humidity reports no
    // second temperature, and fields not read keep earlier values. The error bits are updated on
    // every reply.
    if (m_boreaHasTemp1) m_temp1 = Temperature(12);
    if (m_boreaHasTemp2 && !m_boreaHasHumidity) m_temp2 = Temperature(21);
    if (m_boreaHasHumidity) {
        m_rh = Word(30) / 100.0;
        m_dp = static_cast<double>(RoundHundredths(Signed16(35))) / 100.0;
        // The 32-bit word pair is taken as a signed integer, unscaled.
        m_wb = static_cast<double>(static_cast<std::int32_t>(Dword(40)));
    }
    m_temp1Error = Bit(10, 0);
    m_rhError = Bit(10, 1);
    m_dpError = Bit(10, 2);
    m_wbError = Bit(10, 3);
    m_temp2Error = Bit(9, 1);
    return 1;
}

int CKoralDecoder::DecodeAsterMeasure() {
    // The same quantities as the Borea layout, from humidity on nine digits earlier (21 against
    // 30), and with no second temperature.
    m_temp1 = Temperature(12);
    m_rh = Word(21) / 100.0;
    m_dp = static_cast<double>(RoundHundredths(Signed16(26))) / 100.0;
    m_wb = static_cast<double>(static_cast<std::int32_t>(Dword(31)));
    m_temp1Error = Bit(10, 0);
    m_rhError = Bit(10, 1);
    m_dpError = Bit(10, 2);
    m_wbError = Bit(10, 3);
    return 1;
}

int CKoralDecoder::DecodePressure() {
    m_pressureError = Bit(9, 0);
    m_noBarometer = Bit(9, 2);
    // Pressure in tenths: the word 10132 gives 1013.2.
    m_pressure = Word(12) / 10.0;
    return 1;
}

int CKoralDecoder::DecodePanelOptions() {
    if (Declined(REQ_PANEL_OPTIONS)) return 0;
    m_printerSupport = m_lineLength >= 11 && Bit(11, 0);
    m_modemSupport = m_lineLength >= 11 && Bit(11, 1);
    return 1;
}

int CKoralDecoder::DecodeClock() {
    m_panelSeconds = static_cast<std::int32_t>(Dword(10));
    m_panelTime = LocalSystemTime();  // keeps today's weekday
    PanelSecondsToTime(m_panelSeconds, m_panelTime);
    return 1;
}

int CKoralDecoder::DecodeMemoryInfo() {
    if (Declined(REQ_MEMORY_INFO)) return 0;
    m_memoryPages = Word(10);
    m_memorySetting1 = Word(18);
    m_memorySetting2 = Word(23);
    return 1;
}

int CKoralDecoder::DecodePageSelect() {
    if (Declined(REQ_MEMORY_PAGE_SELECT)) return 0;
    m_pageEmpty = Byte(15) == 0xFF;
    return 1;
}

int CKoralDecoder::DecodePageRead() {
    if (Declined(REQ_MEMORY_PAGE_READ)) return 0;
    for (int i = 0; i < kMemoryPageSize; ++i)
        m_page[static_cast<size_t>(i)] = static_cast<std::uint8_t>(Byte(13 + 3 * i));
    return 1;
}

int CKoralDecoder::DecodeBaroInfo() {
    // A missing module, or a reply shorter than 20, clears m_baroPresent but is still accepted;
    // the other barometer fields keep their earlier values.
    if (!Bit(8, 0) && m_lineLength >= 20) {
        m_baroPresent = 1;
        m_baroFlag = Bit(10, 0);
        m_baroVersion = Byte(15);
        m_baroCalMonth = Digit(18) + 1;
        m_baroCalYear = Digit(19) + 2001;
    } else {
        m_baroPresent = 0;
    }
    return 1;
}

int CKoralDecoder::DecodePressureExt() {
    m_baroSensorType = Byte(7);
    // Byte 10 is a signed power of ten whose sign is bit 3 of digit 10. The word 1013 with
    // exponent 2 becomes 101300 and is stored as 1013.0. With byte FE (-2) it becomes 10.13 and is
    // stored as 0.1013.
    const int exponent = Byte(10) - (Bit(10, 3) ? 256 : 0);
    double pressure = Word(21);
    for (int i = 0; i < exponent; ++i) pressure *= 10.0;
    for (int i = 0; i > exponent; --i) pressure /= 10.0;
    m_pressure = pressure / 100.0;
    m_pressureError = Bit(18, 0);
    m_noBarometer = Bit(18, 2);
    return 1;
}

int CKoralDecoder::DecodeCalDate(bool borea) {
    const int s = Byte(15);
    // Bit 1 of byte 15 set refuses a Borea reply and accepts an Aster reply, and either way the
    // stored date is left unchanged.
    if (s & 2) return borea ? 0 : 1;
    if (m_lineLength < 24) return 0;
    const int a = Byte(18);
    const int b = Byte(21);
    // An absent probe's date is left unchanged, and the reply is accepted.
    if (borea ? m_boreaAbsent : m_asterAbsent) return 1;

    const bool oldAster = !borea && m_asterVersion < 5;
    int month = 0;
    int year = 0;
    // A low nibble of 0 to 11 is a month index and the high nibble the years since the base: b =
    // 0x52 gives March 2006 for Borea. Nibbles 12 to 15 select the month-count form.
    if ((b & 0xF) <= 11) {
        month = (b & 0xF) + 1;
        year = (b >> 4) + (borea ? 2001 : oldAster ? 1993 : 2004);
    } else {
        // A month count since a base year.
        const int v = borea ? ((b >> 2) & 0x3C) | ((a & 0x3C) << 4) | (b & 3) : ((a & 6) * 2) | (b & 0xF3);
        const int baseYear = borea ? 2017 : oldAster ? 2009 : 2020;
        // A month count of 100 gives month 100 % 12 + 1 = 5 and year base + 8, that is May 2025
        // for Borea.
        month = v % 12 + 1;
        year = baseYear + v / 12;
    }
    if (borea) {
        m_boreaCalMonth = month;
        m_boreaCalYear = year;
    } else {
        m_asterCalMonth = month;
        m_asterCalYear = year;
    }
    return 1;
}

int CKoralDecoder::DecodeSettingsRead(int request) {
    if (const WordRead* row = FindRow(kWordReads, request)) {
        if (row->enabledFlag != nullptr) this->*(row->enabledFlag) = Bit(7, 2) ? 0 : 1;
        if (Declined(request)) return 0;
        // A reply shorter than storeLength is accepted but leaves the field as it was.
        if (m_lineLength >= row->storeLength) this->*(row->member) = Word(10);
        return 1;
    }

    switch (request) {
        case REQ_MODEM_NUMBER_READ: {
            if (Declined(request)) return 0;
            if (m_lineLength >= 40) {
                const int index = Digit(8);
                // An index beyond the table refuses the reply, so nothing is written outside
                // m_modemNumber.
                if (index >= kModemNumberCount) return 0;
                m_modemNumber[static_cast<size_t>(index)] = Text(13, 14);
            }
            return 1;
        }
        case REQ_MODEM_IP_READ: {
            if (Declined(request)) return 0;
            if (m_lineLength >= 17) {
                for (int i = 0; i < 4; ++i)
                    m_modemIp[static_cast<size_t>(i)] = static_cast<std::uint8_t>(Byte(10 + 2 * i));
            }
            return 1;
        }
        case REQ_MODEM_TEXT_READ: {
            if (Declined(request)) return 0;
            if (m_lineLength >= 76) {
                const int index = Digit(8);
                if (index >= kModemTextReadCount) return 0;
                m_modemText[static_cast<size_t>(index)] = Text(13, 32);
            }
            return 1;
        }
        case REQ_MODEM_STATION_READ: {
            if (Declined(request)) return 0;
            if (m_lineLength >= 40) m_modemStation = Text(13, 14);
            return 1;
        }
        case REQ_MODEM_ALARM_READ: {
            // The modem-enabled bit is stored before the decline test, as for the table rows with
            // an enabled flag.
            m_modemEnabled = Bit(10, 2) ? 0 : 1;
            if (Declined(request)) return 0;
            if (m_lineLength >= 18) {
                const int entry = ModemAlarmEntryOfIndex(Byte(7));
                std::int64_t value = 0;
                for (int i = 0; i < 6; ++i) value = value * 16 + Digit(13 + i);
                // Six digits from position 13 form the value. For signed entries, bit 3 of digit
                // 13 marks it negative, and the low 20 bits less 2^20 give it: "8FFF9C" gives
                // 1048476 - 1048576 = -100.
                if (entry >= 0 && entry < kSignedTableEntries && Bit(13, 3)) {
                    value = (value & 0xFFFFF) - (std::int64_t{1} << 20);
                }
                // An index that maps to no entry is accepted but stores nothing.
                if (entry >= 0) m_modemAlarm[static_cast<size_t>(entry)] = static_cast<std::int32_t>(value);
            }
            return 1;
        }
        case REQ_AUTOOFF_READ: {
            if (Declined(request)) return 0;
            m_autoOff = Byte(10);
            return 1;
        }
        case REQ_OUTPUTS_READ: {
            if (Declined(request)) return 0;
            if (m_lineLength >= 57) {
                m_outputsD = Byte(18 + 3 * 0x0D);
                m_outputsF = Byte(18 + 3 * 0x0F);
            }
            return 1;
        }
        case REQ_ALARM_LEVEL_READ: {
            if (Declined(request)) return 0;
            if (m_lineLength >= 20) {
                const int index = Byte(7);
                // Entries below kSignedTableEntries are signed 28-bit values and the rest, up to
                // kAlarmLevelCount, unsigned; any other index is accepted and ignored.
                if (index >= 0 && index < kSignedTableEntries) {
                    m_alarmLevel[static_cast<size_t>(index)] = static_cast<std::int32_t>(Signed32(13));
                } else if (index >= kSignedTableEntries && index < kAlarmLevelCount) {
                    m_alarmLevel[static_cast<size_t>(index)] = static_cast<std::int32_t>(Dword(13));
                }
            }
            return 1;
        }
        case REQ_PRINT_HEADER_READ: {
            if (Declined(request)) return 0;
            std::string header;
            // Characters lie two digits apart from 13 and end at the first 0 byte or at
            // kPrintHeaderBytes; a tail missing from the line reads as 0 and ends the text.
            for (int i = 0; i < kPrintHeaderBytes; ++i) {
                const int b = Byte(13 + 2 * i);
                if (b == 0) break;
                header.push_back(static_cast<char>(b));
            }
            // The stored header is replaced even when the text is empty.
            m_printHeader = header;
            return 1;
        }
        default: return 0;  // a request without a reply handler
    }
}

void CKoralDecoder::Acknowledge(int request, int& flag) {
    // The flag is set before the listener is called, so the listener already sees the write
    // confirmed.
    flag = 1;
    if (m_ackListener != nullptr) m_ackListener->OnWriteAcknowledged(request);
}

int CKoralDecoder::DecodeWriteReply(int request) {
    const RequestDescriptor& d = DescriptorOf(request);
    // These two replies carry the modem-enabled bit at their own positions and store it before the
    // decline test.
    if (request == REQ_MODEM_TEXT_WRITE) m_modemEnabled = Bit(17, 2) ? 0 : 1;
    if (request == REQ_PIN_WRITE) m_modemEnabled = Bit(16, 2) ? 0 : 1;
    if (Declined(request)) return 0;
    // A write with no ack flag is accepted without any confirmation.
    if (d.ackFlag == nullptr) return 1;

    // Only the last chunk of a chunked write confirms it (the echoed index
    // and chunk at digits 7 and 8): the PAP password is long text 2, and a
    // command started after an earlier one would drop the station chunks left.
    if (request == REQ_MODEM_TEXT_WRITE && !(Digit(7) == kPapTextIndex && Digit(8) >= kModemTextChunks - 1)) return 1;
    // Digit 8 echoes the chunk number, and only the last station chunk confirms the write.
    if (request == REQ_MODEM_STATION_WRITE && Digit(8) < kStationChunks - 1) return 1;
    // The descriptor's notifies decides whether the listener is told as well as the flag being
    // set.
    if (d.notifies) {
        Acknowledge(request, this->*(d.ackFlag));
    } else {
        this->*(d.ackFlag) = 1;
    }
    return 1;
}

}  // namespace koral
