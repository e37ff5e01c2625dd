// "Ustawienia modemu": the options word, the SMS numbers, the server address
// and port, APN, PAP login and station name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"
#include "settings/SettingsResult.h"

namespace koral {

enum class ModemRecording { MemoryAndModem, Memory, Modem };  // "Pamięć+Modem", "Pamięć", "Modem"

// Bit 0 "Sieć", bit 1 "SMS", bits 4-5 recording devices (bit 5 wins over
// bit 4 when reading), bit 6 "UDP", bit 7 "Ciągłe".
struct CModemOptions {
    bool network = false;
    bool sms = false;
    ModemRecording recording = ModemRecording::MemoryAndModem;
    bool udp = false;
    bool continuousPpp = false;

    bool operator==(const CModemOptions&) const = default;
};

CModemOptions UnpackModemOptions(int word);
std::uint16_t PackModemOptions(const CModemOptions& options);

inline constexpr int kModemIpId = 1065;
inline constexpr int kModemStationEditId = 1066;
inline constexpr std::array<int, 4> kModemNumberEditIds = {1067, 1068, 1069, 1070};  // "Centrala", "Numer 1".."3"
inline constexpr int kModemPortEditId = 1071;
inline constexpr int kModemApnEditId = 1072;
inline constexpr int kModemLoginEditId = 1073;

struct CModemSettingsControls {
    CModemOptions options;
    std::array<std::string, 4> numbers;  // without the leading "+"
    std::array<std::string, 4> ip;       // the parts, the most significant first
    std::string port;
    std::string apn;
    std::string papLogin;
    std::string station;
};

// What a write sends; the texts already in Windows-1250 and padded.
struct CModemSettingsResult {
    std::uint16_t options = 0;
    std::array<std::string, 4> numbers;
    std::array<std::uint8_t, 4> ip{};
    std::uint16_t port = 0;
    std::string apn;
    std::string papLogin;
    std::string station;
};

// Every text reduced to its first word.
CModemSettingsControls ModemSettingsFromPanel(const CKoralDecoder& panel);

// The port: 0 .. 65535, or refused.
CChecked<std::uint16_t> ModemPortOf(std::string_view text);

// The server address from its four parts: each 0 .. 255. An empty part or
// one above 255 is refused (the message names the part, 1 .. 4), never
// taken as 0 or 255.
CChecked<std::array<std::uint8_t, 4>> ModemIpOf(const std::array<std::string, 4>& parts);

// OK: texts refused when longer than the panel reads back (14 or 32) or
// holding a character outside Windows-1250; the port refused when empty or
// above 65535, the address when a part is empty or above 255.
CChecked<CModemSettingsResult> ModemSettingsFromControls(const CModemSettingsControls& controls);

// Everything but the PAP password (entry 2 of the long texts).
void ApplyModemSettings(const CModemSettingsResult& result, COutgoingValues& out);

}  // namespace koral
