/*
 * Glue between each settings dialog, the decoded panel values and the outgoing values. ReadWaitOf
 * picks, for each dialog, the timer id, the wait in milliseconds and the message and icon used for
 * a read. The FromPanel functions turn decoded fields into control values, and the Apply functions
 * write a dialog's result into COutgoingValues. The print and external-device dialogs keep what
 * was read next to the new choice, because the bytes written depend on both.
 */
#include "settings/PanelDialogs.h"

#include <algorithm>

#include "resources/StringTable.h"
#include "resources/TimerIds.h"

namespace koral {
namespace {

constexpr MessageIcon W = MessageIcon::Warning;
constexpr MessageIcon I = MessageIcon::Information;

}  // namespace

std::optional<CReadWait> ReadWaitOf(SettingsExchange dialog, const CKoralDecoder& panel) {
    switch (dialog) {
        case SettingsExchange::PanelInfo:
            return CReadWait{kPanelInfoReadTimerId, 2000, IDS_CANNOT_READ_SETTINGS_INFO, W};
        case SettingsExchange::AutoOff: return CReadWait{kAutoOffReadTimerId, 4000, IDS_CANNOT_READ_AUTO_OFF, W};
        case SettingsExchange::DefaultPressure:
            return CReadWait{kDefPressureReadTimerId, 4000, IDS_CANNOT_READ_SETTINGS, W};
        case SettingsExchange::DisplayFlags: return CReadWait{kDisplayReadTimerId, 4000, IDS_CANNOT_READ_DISPLAY, W};
        case SettingsExchange::History: return CReadWait{kHistoryReadTimerId, 4000, IDS_CANNOT_READ_SETTINGS_INFO, W};
        case SettingsExchange::AlarmSignalling: return CReadWait{kAlarmsReadTimerId, 4000, IDS_CANNOT_READ_SETTINGS, W};
        case SettingsExchange::ModemOptions:
        case SettingsExchange::ModemAlarms: {
            const int timer =
                dialog == SettingsExchange::ModemOptions ? kModemOptionsReadTimerId : kModemAlarmsReadTimerId;
            // Both modem dialogs keep the same timer and wait either way; only the message and
            // icon change. When m_modemEnabled is 0, an information message says the modem is not
            // enabled.
            if (panel.m_modemEnabled != 0) return CReadWait{timer, 4000, IDS_CANNOT_READ_SETTINGS, W};
            return CReadWait{timer, 4000, IDS_MODEM_NOT_ENABLED, I};
        }
        case SettingsExchange::PrintOptions:
            // The print read gets the longest wait, 7000 ms, against 2000 for panel info and 4000
            // for the other dialogs.
            if (panel.m_printerEnabled != 0) return CReadWait{kPrintReadTimerId, 7000, IDS_CANNOT_READ_SETTINGS, W};
            return CReadWait{kPrintReadTimerId, 7000, IDS_PRINTER_NOT_ENABLED, I};
        case SettingsExchange::ExternalDevices:
            return CReadWait{kOutputsReadTimerId, 4000, IDS_CANNOT_READ_SETTINGS, W};
        // Any other dialog has no read wait and gets nullopt.
        default: return std::nullopt;
    }
}

void ApplyClock(std::uint32_t seconds, COutgoingValues& out) { out.m_outClockSeconds = seconds; }

std::optional<CMinutesSeconds> AutoOffControlsFromPanel(const CKoralDecoder& panel) {
    return AutoOffTimeOf(panel.m_autoOff);
}

void ApplyAutoOff(int units, COutgoingValues& out) {
    // Up to 251 from the picker; a panel's own value above it goes back as it came.
    out.m_outAutoOff = static_cast<std::uint8_t>(std::clamp(units, 0, 0xFF));
}

std::string DefaultPressureControlsFromPanel(const CKoralDecoder& panel) {
    return DefaultPressureText(panel.m_defPressure);
}

// The cast keeps only the low 16 bits of code.
void ApplyDefaultPressure(int code, COutgoingValues& out) { out.m_outDefPressure = static_cast<std::uint16_t>(code); }

CDisplayFlags DisplayControlsFromPanel(const CKoralDecoder& panel) { return UnpackDisplayFlags(panel.m_displayFlags); }

CHistoryFlags HistoryControlsFromPanel(const CKoralDecoder& panel) { return UnpackHistoryFlags(panel.m_historyFlags); }

CPrintControls PrintControlsFromPanel(const CKoralDecoder& panel) {
    CPrintControls controls;
    controls.options = UnpackPrintOptions(panel.m_printOptions);
    // The header is enabled only from firmware kPrintHeaderFirmware onward. The raw header bytes
    // are kept in headerRead so that the save can compare against them.
    controls.headerEnabled = panel.m_firmwareVersion >= kPrintHeaderFirmware;
    controls.header = HeaderRunsOf(panel.m_printHeader);
    controls.headerRead = panel.m_printHeader;
    return controls;
}

CChecked<CPrintResult> PrintResultFromControls(const CPrintOptions& options, const StyledText& header,
                                               std::string_view headerRead) {
    // The header is converted before the options are packed, so a refused header returns its error
    // with no print result.
    CChecked<std::string> bytes = HeaderBytesForSave(header, headerRead);
    if (!bytes.Ok()) return bytes.Error();
    return CPrintResult{PackPrintOptions(options), std::move(bytes.Value())};
}

void ApplyPrintResult(const CPrintResult& result, COutgoingValues& out) {
    out.m_outPrintOptions = result.options;
    out.m_outPrintHeader = result.header;
}

COutputsControls OutputsControlsFromPanel(const CKoralDecoder& panel) {
    return COutputsControls{ExternalRecorderOf(panel.m_outputsD), panel.m_outputsD, panel.m_outputsF};
}

void ApplyExternalDevices(const COutputsControls& read, ExternalRecorder chosen, COutgoingValues& out) {
    // The written bytes come from the chosen recorder together with the D and F bytes kept from
    // the read.
    const CExternalDevicesWrite write = ExternalDevicesWriteOf(chosen, read.oldD, read.oldF);
    out.m_outOutputsD = write.byteD;
    out.m_outOutputsF = write.byteF;
}

}  // namespace koral
