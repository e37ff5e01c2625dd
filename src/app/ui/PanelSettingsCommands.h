// The main window's panel settings commands. Each runs the same exchange:
// the dialog opens while the panel is read, its controls fill from the reply,
// OK hands its result to the request engine's outgoing values, and the wait
// window stays until the panel confirms the write or the confirmation time
// runs out (the engine then names the failure).
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "display/TimerService.h"
#include "protocol/KoralDecoder.h"
#include "protocol/SystemTime.h"
#include "resources/ui/MessageService.h"
#include "sequencer/RequestEngine.h"
#include "sequencer/SettingsExchange.h"
#include "settings/ui/PanelSettingsDlg.h"

class QWidget;

namespace koral {

class CWaitDlg;

class CPanelSettingsCommands {
public:
    struct Context {
        QWidget* window;
        CRequestEngine& engine;
        const CKoralDecoder& panel;
        IMessageService& messages;
        // A dialog's own timers (its read wait).
        std::function<std::unique_ptr<ITimerService>()> makeDialogTimers;
        // The computer's local time ("Czas PC") and the decimal separator of
        // the user's locale (the thresholds shown).
        std::function<SystemTime()> localTime;
        std::function<std::string()> decimalPoint;
        // The external devices write restarts the window's settle period,
        // which greys the recording command until it ends.
        std::function<void()> startSettlePeriod;
    };

    explicit CPanelSettingsCommands(Context context);
    ~CPanelSettingsCommands();

    // Whether `command` is one of these commands; Run carries it out.
    static bool Handles(int command);
    void Run(int command);

    // From the request engine: the read of `exchange` has completed. Goes to
    // the open dialog of that exchange, never to one that has closed.
    void LoadFromPanel(SettingsExchange exchange);
    // Closes the wait window when it is shown.
    void CloseWaitWindow();

    // The program's choice of the derived columns of a memory download,
    // kept in the configuration (MEMORY_DP, MEMORY_PPM).
    bool m_memoryDewPoint = true;
    bool m_memoryVapour = true;

    // For tests.
    CPanelSettingsDlg* OpenDialog() const;
    CWaitDlg* WaitWindow() const;

private:
    // Shows `dialog` modally while its exchange reads; true when it closed with OK.
    bool ReadInto(SettingsExchange exchange, CPanelSettingsDlg& dialog);
    // Copies the dialog's result out, starts the write and waits for it.
    void Write(SettingsExchange exchange, const CPanelSettingsDlg& dialog);
    // The whole exchange of a dialog: read, and write what OK gave.
    void ReadAndWrite(SettingsExchange exchange, CPanelSettingsDlg& dialog);
    void ShowWaitWindow();
    SettingsDialogServices DialogServices() const;
    void OnMemorySettings();
    void OnMemoryClear();
    void OnPanelInfo();
    void OnDateTime();
    void OnAutoOff();
    void OnDefaultPressure();
    void OnDisplayFlags();
    void OnHistoryDisplay();
    void OnAlarmSignalling();
    void OnModemOptions();
    void OnModemAlarms();
    void OnPin();
    void OnPap();
    void OnPrintOptions();
    void OnExternalDevices();

    Context m_context;
    QPointer<CPanelSettingsDlg> m_open;
    std::optional<SettingsExchange> m_openExchange;
    QPointer<CWaitDlg> m_wait;
};

}  // namespace koral
