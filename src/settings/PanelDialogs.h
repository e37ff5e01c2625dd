// For each panel settings dialog: its read-wait timer and read failure
// message, and the steps from the panel state to the controls and from the
// controls to the outgoing values that the dialogs without a header of their
// own need. The bigger dialogs have theirs beside their rules
// (AlarmSettings, ModemAlarmSettings, ModemSettings, Secrets).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"
#include "resources/MessageIcon.h"
#include "sequencer/SettingsExchange.h"
#include "settings/BasicSettings.h"
#include "settings/DisplaySettings.h"
#include "settings/PrintHeader.h"
#include "settings/PrintSettings.h"
#include "settings/SettingsResult.h"

namespace koral {

// The dialog's own one-shot timer that waits for the read, and what the user
// is told when it fires before the read arrived.
struct CReadWait {
    int timerId = 0;
    int periodMs = 0;
    int messageId = 0;
    MessageIcon icon = MessageIcon::Warning;
};

// For the dialogs that read; nullopt for those that do not (clock, PIN, PAP,
// and exchanges without a dialog of this subsystem). The modem and print
// dialogs say that the panel's support is off when it is.
std::optional<CReadWait> ReadWaitOf(SettingsExchange dialog, const CKoralDecoder& panel);

// "Data i czas".
void ApplyClock(std::uint32_t seconds, COutgoingValues& out);

// "Czas autowyłączania": the picker's time; nullopt when the panel's value
// lies outside the picker (it then keeps 00:00:00).
std::optional<CMinutesSeconds> AutoOffControlsFromPanel(const CKoralDecoder& panel);
void ApplyAutoOff(int units, COutgoingValues& out);

// "Ciśnienie domyślne".
std::string DefaultPressureControlsFromPanel(const CKoralDecoder& panel);
void ApplyDefaultPressure(int code, COutgoingValues& out);

// "Wyświetlanie".
CDisplayFlags DisplayControlsFromPanel(const CKoralDecoder& panel);

// "Wyświetlanie historii na panelu".
CHistoryFlags HistoryControlsFromPanel(const CKoralDecoder& panel);

// "Opcje drukowania". The header editor is enabled from firmware 206 on;
// the bytes read are kept so that an unchanged save writes them again.
struct CPrintControls {
    CPrintOptions options;
    bool headerEnabled = false;
    StyledText header;
    std::string headerRead;
};
CPrintControls PrintControlsFromPanel(const CKoralDecoder& panel);

struct CPrintResult {
    std::uint16_t options = 0;
    std::string header;
};
CChecked<CPrintResult> PrintResultFromControls(const CPrintOptions& options, const StyledText& header,
                                               std::string_view headerRead);
void ApplyPrintResult(const CPrintResult& result, COutgoingValues& out);

// "Opcje urządzeń zewnętrznych": the recorder shown and the bytes read.
struct COutputsControls {
    ExternalRecorder recorder = ExternalRecorder::None;
    int oldD = 0;
    int oldF = 0;
};
COutputsControls OutputsControlsFromPanel(const CKoralDecoder& panel);
void ApplyExternalDevices(const COutputsControls& read, ExternalRecorder chosen, COutgoingValues& out);

}  // namespace koral
