#include "app/ui/PanelSettingsCommands.h"

#include "memory/ui/MemorySettingsDlg.h"
#include "memory/ui/WaitDlg.h"
#include "resources/MenuTable.h"
#include "resources/ui/UiText.h"
#include "settings/ui/AlarmDlg.h"
#include "settings/ui/DisplayFlagDlg.h"
#include "settings/ui/HistoDlg.h"
#include "settings/ui/InfoDlg.h"
#include "settings/ui/ModemAlarmDlg.h"
#include "settings/ui/ModemSettingsDlg.h"
#include "settings/ui/OutputDevicesDlg.h"
#include "settings/ui/PAPDlg.h"
#include "settings/ui/PanelSettingsDlg.h"
#include "settings/ui/PinDlg.h"
#include "settings/ui/PressDefaultDlg.h"
#include "settings/ui/PrintFlagDlg.h"
#include "settings/ui/TimeDlg.h"
#include "settings/ui/TurnOffDlg.h"

namespace koral {

CPanelSettingsCommands::CPanelSettingsCommands(Context context) : m_context(std::move(context)) {}

CPanelSettingsCommands::~CPanelSettingsCommands() = default;

CPanelSettingsDlg* CPanelSettingsCommands::OpenDialog() const { return m_open.data(); }
CWaitDlg* CPanelSettingsCommands::WaitWindow() const { return m_wait.data(); }

bool CPanelSettingsCommands::Handles(int command) {
    switch (command) {
        case ID_MEMORY_SETTINGS:
        case ID_MEMORY_CLEAR:
        case ID_PANEL_INFO:
        case ID_DATE_TIME:
        case ID_AUTO_OFF:
        case ID_DEFAULT_PRESSURE:
        case ID_DISPLAY_FLAGS:
        case ID_HISTORY_DISPLAY:
        case ID_ALARM_SIGNALLING:
        case ID_MODEM_OPTIONS:
        case ID_MODEM_ALARMS:
        case ID_MODEM_PIN:
        case ID_MODEM_PAP:
        case ID_PRINT_OPTIONS:
        case ID_EXTERNAL_DEVICES: return true;
        default: return false;
    }
}

void CPanelSettingsCommands::Run(int command) {
    switch (command) {
        case ID_MEMORY_SETTINGS: OnMemorySettings(); break;
        case ID_MEMORY_CLEAR: OnMemoryClear(); break;
        case ID_PANEL_INFO: OnPanelInfo(); break;
        case ID_DATE_TIME: OnDateTime(); break;
        case ID_AUTO_OFF: OnAutoOff(); break;
        case ID_DEFAULT_PRESSURE: OnDefaultPressure(); break;
        case ID_DISPLAY_FLAGS: OnDisplayFlags(); break;
        case ID_HISTORY_DISPLAY: OnHistoryDisplay(); break;
        case ID_ALARM_SIGNALLING: OnAlarmSignalling(); break;
        case ID_MODEM_OPTIONS: OnModemOptions(); break;
        case ID_MODEM_ALARMS: OnModemAlarms(); break;
        case ID_MODEM_PIN: OnPin(); break;
        case ID_MODEM_PAP: OnPap(); break;
        case ID_PRINT_OPTIONS: OnPrintOptions(); break;
        case ID_EXTERNAL_DEVICES: OnExternalDevices(); break;
        default: break;
    }
}

bool CPanelSettingsCommands::ReadInto(SettingsExchange exchange, CPanelSettingsDlg& dialog) {
    m_open = &dialog;
    m_openExchange = exchange;
    m_context.engine.StartRead(exchange);
    const int result = dialog.exec();
    m_context.engine.EndRead(exchange);
    m_open.clear();
    m_openExchange.reset();
    return result == QDialog::Accepted;
}

void CPanelSettingsCommands::Write(SettingsExchange exchange, const CPanelSettingsDlg& dialog) {
    dialog.StoreResult(m_context.engine.Outgoing());
    if (m_context.engine.StartWrite(exchange)) ShowWaitWindow();
}

void CPanelSettingsCommands::ReadAndWrite(SettingsExchange exchange, CPanelSettingsDlg& dialog) {
    if (ReadInto(exchange, dialog)) Write(exchange, dialog);
}

SettingsDialogServices CPanelSettingsCommands::DialogServices() const {
    return {&m_context.messages, m_context.makeDialogTimers()};
}

void CPanelSettingsCommands::ShowWaitWindow() {
    CWaitDlg wait(m_context.window);
    m_wait = &wait;
    wait.exec();
    m_wait.clear();
}

void CPanelSettingsCommands::LoadFromPanel(SettingsExchange exchange) {
    if (m_open && m_openExchange == exchange) m_open->LoadFromPanel();
}

void CPanelSettingsCommands::CloseWaitWindow() {
    if (m_wait) m_wait->CloseWait();
}

void CPanelSettingsCommands::OnMemorySettings() {
    CMemorySettingsDlg dialog(m_context.panel, DialogServices(), m_context.window);
    dialog.m_dewPoint = m_memoryDewPoint;
    dialog.m_vapour = m_memoryVapour;
    if (!ReadInto(SettingsExchange::MemorySettings, dialog)) return;
    // The choices stay, whatever the panel answers to the write.
    m_memoryDewPoint = dialog.m_dewPoint;
    m_memoryVapour = dialog.m_vapour;
    Write(SettingsExchange::MemorySettings, dialog);
}

void CPanelSettingsCommands::OnMemoryClear() {
    const MessageAnswer answer = m_context.messages.Show(m_context.window, Tr(IDS_CLEAR_MEMORY_QUESTION),
                                                         MessageButtons::YesNoDefaultNo, MessageIcon::Question);
    if (answer != MessageAnswer::Yes) return;
    // The panel's confirmation does not end this wait: the erase takes its
    // full confirmation time, after which the engine closes the window.
    if (m_context.engine.StartWrite(SettingsExchange::MemoryClear)) ShowWaitWindow();
}

// The information dialog only reads: it closes without a write.
void CPanelSettingsCommands::OnPanelInfo() {
    CInfoDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadInto(SettingsExchange::PanelInfo, dialog);
}

// The clock is not read for the dialog: the polling cycle reads it anyway.
void CPanelSettingsCommands::OnDateTime() {
    std::function<SystemTime()> localTime = m_context.localTime;
    if (!localTime) localTime = LocalSystemTime;
    CTimeDlg dialog(m_context.panel, DialogServices(), localTime, m_context.window);
    ReadAndWrite(SettingsExchange::Clock, dialog);
}

void CPanelSettingsCommands::OnAutoOff() {
    CTurnOffDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadAndWrite(SettingsExchange::AutoOff, dialog);
}

void CPanelSettingsCommands::OnDefaultPressure() {
    CPressDefaultDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadAndWrite(SettingsExchange::DefaultPressure, dialog);
}

void CPanelSettingsCommands::OnDisplayFlags() {
    CDisplayFlagDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadAndWrite(SettingsExchange::DisplayFlags, dialog);
}

void CPanelSettingsCommands::OnHistoryDisplay() {
    CHistoDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadAndWrite(SettingsExchange::History, dialog);
}

void CPanelSettingsCommands::OnAlarmSignalling() {
    const std::string decimalPoint = m_context.decimalPoint ? m_context.decimalPoint() : std::string(".");
    CAlarmDlg dialog(m_context.panel, DialogServices(), decimalPoint, m_context.window);
    ReadAndWrite(SettingsExchange::AlarmSignalling, dialog);
}

void CPanelSettingsCommands::OnModemOptions() {
    CModemSettingsDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadAndWrite(SettingsExchange::ModemOptions, dialog);
}

void CPanelSettingsCommands::OnModemAlarms() {
    const std::string decimalPoint = m_context.decimalPoint ? m_context.decimalPoint() : std::string(".");
    CModemAlarmDlg dialog(m_context.panel, DialogServices(), decimalPoint, m_context.window);
    ReadAndWrite(SettingsExchange::ModemAlarms, dialog);
}

// The PIN and the PAP password are read from nowhere. The dialog forgets
// them once the engine has them; the engine wipes its copy when the write
// sequence ends.
void CPanelSettingsCommands::OnPin() {
    CPinDlg dialog(m_context.panel, DialogServices(), m_context.window);
    if (!ReadInto(SettingsExchange::Pin, dialog)) return;
    dialog.StoreResult(m_context.engine.Outgoing());
    dialog.WipeResult();
    if (m_context.engine.StartWrite(SettingsExchange::Pin)) ShowWaitWindow();
}

void CPanelSettingsCommands::OnPap() {
    CPAPDlg dialog(m_context.panel, DialogServices(), m_context.window);
    if (!ReadInto(SettingsExchange::Pap, dialog)) return;
    dialog.StoreResult(m_context.engine.Outgoing());
    dialog.WipeResult();
    if (m_context.engine.StartWrite(SettingsExchange::Pap)) ShowWaitWindow();
}

void CPanelSettingsCommands::OnPrintOptions() {
    CPrintFlagDlg dialog(m_context.panel, DialogServices(), m_context.window);
    ReadAndWrite(SettingsExchange::PrintOptions, dialog);
}

// The panel takes a while to settle after its recorder changes: the window's
// settle period starts again before the write goes out.
void CPanelSettingsCommands::OnExternalDevices() {
    COutputDevicesDlg dialog(m_context.panel, DialogServices(), m_context.window);
    if (!ReadInto(SettingsExchange::ExternalDevices, dialog)) return;
    if (m_context.startSettlePeriod) m_context.startSettlePeriod();
    Write(SettingsExchange::ExternalDevices, dialog);
}

}  // namespace koral
