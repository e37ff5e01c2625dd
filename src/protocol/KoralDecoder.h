// The panel state: everything known about the connected panel, and the
// decoding of every reply line into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "protocol/KoralRequest.h"
#include "protocol/SystemTime.h"

namespace koral {

// Told when a reply confirms a write; the main window closes the wait window
// and stops the matching confirmation timer.
class IWriteAckListener {
public:
    virtual ~IWriteAckListener() = default;
    virtual void OnWriteAcknowledged(int request) = 0;
};

// Longest line the receive path hands over (its buffer holds 1000 bytes).
constexpr int kMaxLineLength = 1000;
// Bytes of one logger memory page, as the page read carries them.
inline constexpr int kMemoryPageSize = 256;

class CKoralDecoder {
public:
    CKoralDecoder() = default;

    // Where acknowledged writes are reported; may be null.
    void SetAckListener(IWriteAckListener* listener) { m_ackListener = listener; }

    // Decodes one complete reply line (LRC and CR LF included) for the
    // outstanding request. Returns 1 when accepted, 0 when refused. Any bytes
    // of any length are safe: a line longer than kMaxLineLength is refused
    // without being looked at.
    int DecodeReply(const char* line, int length, int request);

    // True when the check byte of the copied line is right.
    bool LineChecksumOk(int length, const char* line) const;

    // Measurements.
    double m_temp1 = 0, m_temp2 = 0, m_rh = 0, m_dp = 0, m_wb = 0, m_pressure = 0;
    int m_temp1Error = 0, m_temp2Error = 0, m_rhError = 0, m_dpError = 0, m_wbError = 0, m_pressureError = 0;
    int m_tempHiRes = 0;
    int m_noBarometer = 0;
    int m_measureError = 0;

    // Panel identity.
    int m_firmwareVersion = 0;
    int m_panelSerial = 0;
    int m_asterSupported = 0, m_boreaSupported = 0;
    int m_printerSupport = 0, m_modemSupport = 0;
    int m_baroSensorType = 0;

    // Probes.
    int m_asterAbsent = 0, m_asterNoTemp1 = 0, m_asterNoRh = 0, m_asterCalError = 0;
    int m_asterVersion = 0, m_asterSerial = 0, m_asterCalMonth = 0, m_asterCalYear = 0;
    int m_boreaAbsent = 0, m_boreaHasTemp1 = 0, m_boreaHasTemp2 = 0, m_boreaHasHumidity = 0;
    int m_boreaFineRes = 0, m_boreaCalError = 0;
    int m_boreaVersion = 0, m_boreaSerial = 0, m_boreaCalMonth = 0, m_boreaCalYear = 0;

    // Barometer module.
    int m_baroPresent = 0, m_baroFlag = 0, m_baroVersion = 0, m_baroCalMonth = 0, m_baroCalYear = 0;

    // Panel clock.
    std::int64_t m_panelSeconds = 0;
    SystemTime m_panelTime{};

    // Panel memory.
    int m_memoryPages = 0;
    int m_memorySetting1 = 0, m_memorySetting2 = 0;
    int m_pageEmpty = 0;
    std::array<std::uint8_t, kMemoryPageSize> m_page{};

    // Settings as the panel last reported them.
    int m_modemOptions = 0;
    int m_modemRepeat = 0;
    std::array<std::string, kModemNumberCount> m_modemNumber{};
    std::array<std::uint8_t, 4> m_modemIp{};
    int m_modemPort = 0;
    std::array<std::string, kModemTextReadCount> m_modemText{};
    std::string m_modemStation;
    std::array<std::int32_t, kModemAlarmCount> m_modemAlarm{};
    int m_modemAlarmFlags = 0;
    int m_autoOff = 0;
    int m_displayFlags = 0;
    int m_defPressure = 0;
    int m_printOptions = 0;
    int m_outputsD = 0, m_outputsF = 0;
    int m_historyFlags = 0;
    std::array<std::int32_t, kAlarmLevelCount> m_alarmLevel{};
    int m_alarmFlags = 0;
    int m_alarmDelay = 0;
    std::string m_printHeader;
    int m_modemEnabled = 0;
    int m_printerEnabled = 0;

    // Write acknowledgement flags: cleared by the main window when a write
    // starts, set here when the confirming reply arrives.
    int m_ackClock = 0, m_ackMemorySettings = 0, m_ackMemoryClear = 0, m_ackPap = 0;
    int m_ackModemOptions = 0, m_ackModemAlarms = 0, m_ackAutoOff = 0, m_ackDisplay = 0;
    int m_ackDefPressure = 0, m_ackPrint = 0, m_ackPin = 0, m_ackOutputs = 0;
    int m_ackHistory = 0, m_ackAlarms = 0;

    // The last line handed over, 0-terminated.
    std::array<char, kMaxLineLength + 1> m_line{};
    int m_lineLength = 0;

private:
    // Reading fields of m_line; positions at or beyond the end read as digit 0.
    int Digit(int k) const;
    bool Bit(int k, int n) const { return (Digit(k) >> n) & 1; }
    int Byte(int k) const { return Digit(k) * 16 + Digit(k + 1); }
    int Word(int k) const { return Byte(k) * 256 + Byte(k + 2); }
    std::uint32_t Dword(int k) const;
    std::int64_t Signed32(int k) const;
    std::int64_t Signed16(int k) const;
    double Temperature(int k);
    std::string Text(int first, int count) const;
    // The status bit of the outstanding request's reply says the panel declines.
    bool Declined(int request) const;

    int DecodeIdent();
    int DecodeProbeInfo(bool borea);
    int DecodeBoreaMeasure();
    int DecodeAsterMeasure();
    int DecodePressure();
    int DecodePanelOptions();
    int DecodeClock();
    int DecodeMemoryInfo();
    int DecodePageSelect();
    int DecodePageRead();
    int DecodeBaroInfo();
    int DecodePressureExt();
    int DecodeCalDate(bool borea);
    int DecodeSettingsRead(int request);
    int DecodeWriteReply(int request);
    void Acknowledge(int request, int& flag);

    IWriteAckListener* m_ackListener = nullptr;
};

}  // namespace koral
