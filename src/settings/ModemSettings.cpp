/*
 * Moves the modem settings dialog between the panel's values and the outgoing values. Reading
 * unpacks the options word into flags and a recording choice, and turns texts and numbers into
 * edit strings. ModemSettingsFromControls validates in a fixed order: station, address, port, APN,
 * login, then the four numbers. It returns the first error, so the message names the earliest bad
 * field in that order. ApplyModemSettings copies the result into the outgoing fields.
 */
#include "settings/ModemSettings.h"

#include "resources/StringTable.h"
#include "settings/NumberText.h"
#include "settings/PanelTexts.h"

namespace koral {

CModemOptions UnpackModemOptions(int word) {
    CModemOptions options;
    options.network = (word & 0x01) != 0;
    options.sms = (word & 0x02) != 0;
    // If bits 5 and 4 are both set, the result is Modem because bit 5 is tested first; if neither
    // is set, MemoryAndModem is kept.
    if (word & 0x20) {
        options.recording = ModemRecording::Modem;
    } else if (word & 0x10) {
        options.recording = ModemRecording::Memory;
    }
    options.udp = (word & 0x40) != 0;
    options.continuousPpp = (word & 0x80) != 0;
    return options;
}

std::uint16_t PackModemOptions(const CModemOptions& options) {
    unsigned word = 0;
    if (options.network) word |= 0x01;
    if (options.sms) word |= 0x02;
    // Recording holds one value, so at most one of bits 4 and 5 is written. Bits 2-3 are never set
    // by this function.
    if (options.recording == ModemRecording::Modem) word |= 0x20;
    if (options.recording == ModemRecording::Memory) word |= 0x10;
    if (options.udp) word |= 0x40;
    if (options.continuousPpp) word |= 0x80;
    return static_cast<std::uint16_t>(word);
}

CModemSettingsControls ModemSettingsFromPanel(const CKoralDecoder& panel) {
    CModemSettingsControls controls;
    controls.options = UnpackModemOptions(panel.m_modemOptions);
    for (std::size_t i = 0; i < controls.numbers.size(); ++i) {
        controls.numbers[i] = ModemTextForEdit(panel.m_modemNumber[i]);
    }
    for (std::size_t i = 0; i < controls.ip.size(); ++i) controls.ip[i] = std::to_string(panel.m_modemIp[i]);
    controls.port = std::to_string(panel.m_modemPort);
    controls.apn = ModemTextForEdit(panel.m_modemText[0]);
    controls.papLogin = ModemTextForEdit(panel.m_modemText[1]);
    controls.station = ModemTextForEdit(panel.m_modemStation);
    return controls;
}

CChecked<std::uint16_t> ModemPortOf(std::string_view text) {
    const std::optional<long long> port = ParseIntegerText(text);
    if (!port) return CInputError{kModemPortEditId, IDS_INVALID_NUMBER};
    // The range is checked on the saturated long long, so a long run of digits gets the range
    // message instead of wrapping into 16 bits. A negative value such as "-5" also gets the range
    // message.
    if (*port < 0 || *port > 0xFFFF) return CInputError{kModemPortEditId, IDS_PORT_RANGE};
    return static_cast<std::uint16_t>(*port);
}

CChecked<std::array<std::uint8_t, 4>> ModemIpOf(const std::array<std::string, 4>& parts) {
    std::array<std::uint8_t, 4> address{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<long long> part = ParseIntegerText(parts[i]);
        // The error carries the 1-based number of the first bad part; for example, a bad third
        // part gives 3.
        if (!part || *part < 0 || *part > 255) {
            return CInputError{kModemIpId, IDS_IP_PART_RANGE, MessageIcon::Warning, static_cast<int>(i) + 1};
        }
        address[i] = static_cast<std::uint8_t>(*part);
    }
    return address;
}

CChecked<CModemSettingsResult> ModemSettingsFromControls(const CModemSettingsControls& controls) {
    CModemSettingsResult result;
    result.options = PackModemOptions(controls.options);
    CChecked<std::string> station =
        ModemTextForPanel(controls.station, kModemNumberLength, kModemNumberSent, kModemStationEditId);
    if (!station.Ok()) return station.Error();
    result.station = std::move(station.Value());
    const CChecked<std::array<std::uint8_t, 4>> ip = ModemIpOf(controls.ip);
    if (!ip.Ok()) return ip.Error();
    result.ip = ip.Value();
    const CChecked<std::uint16_t> port = ModemPortOf(controls.port);
    if (!port.Ok()) return port.Error();
    result.port = port.Value();
    CChecked<std::string> apn =
        ModemTextForPanel(controls.apn, kModemLongTextLength, kModemLongTextSent, kModemApnEditId);
    if (!apn.Ok()) return apn.Error();
    result.apn = std::move(apn.Value());
    CChecked<std::string> login =
        ModemTextForPanel(controls.papLogin, kModemLongTextLength, kModemLongTextSent, kModemLoginEditId);
    if (!login.Ok()) return login.Error();
    result.papLogin = std::move(login.Value());
    for (std::size_t i = 0; i < controls.numbers.size(); ++i) {
        // Only the numbers go through WithoutLeadingSpaces before the length and code page checks.
        // The station, APN and login are passed as typed.
        CChecked<std::string> number = ModemTextForPanel(WithoutLeadingSpaces(controls.numbers[i]), kModemNumberLength,
                                                         kModemNumberSent, kModemNumberEditIds[i]);
        if (!number.Ok()) return number.Error();
        result.numbers[i] = std::move(number.Value());
    }
    return result;
}

// Only entries 0 and 1 of m_outModemText are written here; entry 2 keeps whatever it already held.
void ApplyModemSettings(const CModemSettingsResult& result, COutgoingValues& out) {
    out.m_outModemOptions = result.options;
    out.m_outModemNumber = result.numbers;
    out.m_outModemIp = result.ip;
    out.m_outModemPort = result.port;
    out.m_outModemText[0] = result.apn;
    out.m_outModemText[1] = result.papLogin;
    out.m_outModemStation = result.station;
}

}  // namespace koral
