// The main window: menu bar, status and clock fields and the six value rows.
// It owns the port, the panel state, the request engine and the live display,
// and is the host all of them talk back to. Every rule lives in those core
// objects; this class wires them to Qt.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/KoralSettings.h"
#include "dde/DdeService.h"
#include "display/LiveDisplay.h"
#include "display/TimerService.h"
#include "display/WindowPlacement.h"
#include "link/CommPort.h"
#include "link/PortByteSink.h"
#include "link/PortChoice.h"
#include "link/ReceiveQueue.h"
#include "protocol/KoralDecoder.h"
#include "record/Recorder.h"
#include "resources/ui/MessageService.h"
#include "sequencer/RequestEngine.h"

class QAction;
class QLineEdit;
class QMenuBar;

namespace koral {

class CColorStatic;
class CPanelSettingsCommands;
class CMemoryCommands;
class CShellCommands;
class CClientArea;

// Timer that retries the port command until the window is on screen.
inline constexpr int kPortRetryTimerId = 1069;
inline constexpr int kPortRetryPeriodMs = 500;

// What the window is given from outside; tests replace the parts they drive.
struct KoralDlgServices {
    IMessageService* messages = nullptr;  // null: real message boxes
    ITimerService* timers = nullptr;      // null: Qt timers
    // Creates the port object of a kind (0 serial, 1 USB).
    std::function<std::unique_ptr<CCommPort>(int kind)> makePort;
    // Runs the port dialog preset with `current`; the choice on OK.
    std::function<std::optional<PortChoice>(QWidget* parent, const PortChoice& current)> runPortDialog;
    // Runs the language dialog with a choice (0 Polish, 1 English); the
    // choice on OK, nothing on cancel.
    std::function<std::optional<int>(QWidget* parent, int choice)> runLanguageDialog;
    // The present local date and time (status reminder).
    std::function<SystemTime()> localTime;
    // The decimal separator of the user's locale for the value rows.
    std::function<std::string()> decimalPoint;
    // The layer the live values are served to other programs through; null:
    // an in-process one that no other program reaches (the window tests).
    std::function<std::unique_ptr<IDdeml>()> makeDdeml;
    // The own timers of each settings dialog (its read wait); null: Qt timers.
    std::function<std::unique_ptr<ITimerService>()> makeDialogTimers;
    // The settings file in use, named in the about box; empty: none.
    std::string settingsFile;
};

class CKoralDlg : public QDialog,
                  private ISequencerHost,
                  private ILiveDisplayHost,
                  private IRecorderHost,
                  public IPortByteSink {
    Q_OBJECT
public:
    CKoralDlg(KoralSettings& settings, KoralDlgServices services = {}, QWidget* parent = nullptr);
    ~CKoralDlg() override;

    // Start-up of the window, before it is shown: opens the remembered port,
    // configures the rows, places the window, starts polling.
    void Initialize();
    // Stores the window's settings back (position, on-top state, row styles,
    // port choice) and deletes the port.
    void Finish();

    // From a port's reader thread: the bytes join the window's receive
    // queue, and one event is posted when the queue was empty. The window
    // thread hands them to the engine one by one, in arrival order.
    void PostByte(std::uint8_t b) override;
    void PostBytes(const std::uint8_t* bytes, std::size_t count) override;

    // Menu commands by number.
    void OnCommand(int command);
    void OnPortCommand();

    // For tests and the benchmark.
    CKoralDecoder& Panel() { return m_panel; }
    CRequestEngine& Engine() { return m_engine; }
    CLiveDisplay& Display() { return m_display; }
    CRecorder& Recorder() { return m_recorder; }
    CPanelSettingsCommands& SettingsCommands() { return *m_settingsCommands; }
    CMemoryCommands& MemoryCommands() { return *m_memoryCommands; }
    CShellCommands& ShellCommands() { return *m_shellCommands; }
    CColorStatic* RowWidget(Quantity q) { return m_rowWidgets[static_cast<std::size_t>(IndexOf(q))]; }
    QAction* Action(int command) const;
    // What the display rules last asked for a command (enabled or grey); a
    // command whose window is not built yet stays grey whatever they ask.
    std::optional<bool> CommandRequest(int command) const;
    QString StatusText() const;
    QString ClockText() const;
    CCommPort* Port() const { return m_pPort.get(); }
    ITimerService& Timers() { return *m_timers; }
    const CWindowPlacement& Placement() const { return m_placement; }
    bool TopMost() const { return m_topMost; }

    // Lays the rows out for a size event of the client area.
    void OnSizeEvent(SizeEventType type, Size client);

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // ISequencerHost
    bool PortExists() const override { return m_pPort != nullptr; }
    void WriteFrame(std::string_view frame) override;
    void StartTimer(int id, int periodMs) override;
    void StopTimer(int id) override;
    void UpdateDisplay(bool dataValid) override;
    void LoadFromPanel(SettingsExchange dialog) override;
    bool MemoryWindowExists() const override;
    bool MemoryCancelRequested() const override;
    void SetFallbackPressure(double hPa) override;
    void BeginPages(int pages) override;
    void StoreEmptyPage(int index) override;
    void StorePage(int index, const std::array<std::uint8_t, 256>& page) override;
    void FinishDownload(int sensorType) override;
    void CancelDone() override;
    void CloseWaitWindow() override;
    void ShowMessage(int stringId, MessageIcon icon) override;

    // ILiveDisplayHost
    void StartSettleTimer() override;
    void StopSettleTimer() override;
    void EnableCommand(int command, bool enabled) override;
    void ShowRow(Quantity row, bool shown) override;
    void RearrangeRows() override;
    void RowChanged(Quantity row) override;
    void SetStatusField(const std::string& text) override;
    void SetClockField(const std::string& text) override;
    bool HasWindow() const override { return m_windowCreated; }
    std::optional<int> RunningRecordingInterval() const override { return m_recorder.RunningInterval(); }
    SystemTime LocalTime() const override;
    void StopDdeService() override;
    bool StartDdeService(int panelSerial) override;
    void ReportDdeFailure() override;
    void NotifyDdeAllChanged() override;
    void ReopenRecordingFiles() override { m_recorder.ReopenRecordingFiles(); }

    // IRecorderHost
    bool RunRecordingDialog(RecordingSettings& settings) override;
    void ShowRecordingMessage(int stringId, MessageIcon icon) override { ShowMessage(stringId, icon); }
    bool AskRecordingQuestion(int stringId) override;
    void StartRecordTimer(int periodMs) override;
    void StopRecordTimer() override;
    void RecordingStatusChanged() override { m_display.UpdateStatus(); }
    void ShowRecordingWriteError(int stringId) override;
    SystemTime RecordingTime() const override { return LocalTime(); }

    void BuildMenus();
    void BuildControls();
    void ApplyRowStyles();
    void ServeRowsToOtherPrograms();
    void OnTimer(int id);
    void OnAlwaysOnTop();
    void OnColours();
    void OnFonts();
    void OnLanguage();
    void OpenRememberedPort();
    bool OpenSerialPort();
    void OpenUsbPort();
    void HandReceivedBytes();
    void StartPortRetryTimer();
    PortChoice CurrentPortChoice() const;
    Rect WindowRect() const;
    // The clock field's width: its widest date and time text shows whole.
    int ClockFieldWidth() const;
    // The smallest window whose status line, clock and row captions stay
    // readable (see kStatusFontFloor).
    QSize MinimumWindowSize() const;
    // The status field's font: the window's, or smaller down to the floor
    // when the status is wider than the field.
    void FitStatusFont();
    SizeEventType CurrentSizeType() const;
    void ShowText(const QString& text, MessageIcon icon);
    std::string CurrentDecimalPointForRows() const;

    KoralSettings& m_settings;
    KoralDlgServices m_services;
    std::unique_ptr<IMessageService> m_ownMessages;
    std::unique_ptr<ITimerService> m_ownTimers;
    IMessageService* m_messages = nullptr;
    ITimerService* m_timers = nullptr;

    CKoralDecoder m_panel;
    CRequestEngine m_engine;
    CLiveDisplay m_display;
    CRecorder m_recorder;
    std::unique_ptr<CPanelSettingsCommands> m_settingsCommands;
    std::unique_ptr<CMemoryCommands> m_memoryCommands;
    std::unique_ptr<CShellCommands> m_shellCommands;
    int m_recordingWriteError = 0;       // string shown after the status line, 0 for none
    std::unique_ptr<CDdeService> m_dde;  // reads the rows: declared after them
    CWindowPlacement m_placement;
    std::unique_ptr<CCommPort> m_pPort;
    CReceiveQueue m_received;  // filled by the port's reader
    int m_portKind = 0;
    int m_portNumber = 0;
    std::string m_portSerial;
    // The last COM port chosen could not be opened: the port dialog then
    // says that no port is in use, where at a first start it offers "COM".
    bool m_portOpenFailed = false;
    bool m_topMost = false;
    int m_statusHeight = 0;
    int m_clockWidth = 0;
    bool m_windowCreated = false;

    QMenuBar* m_menuBar = nullptr;
    CClientArea* m_client = nullptr;
    QLineEdit* m_statusField = nullptr;
    QLineEdit* m_clockField = nullptr;
    std::array<CColorStatic*, kQuantityCount> m_rowWidgets{};
    std::map<int, QAction*> m_actions;
    std::map<int, bool> m_commandRequests;
};

}  // namespace koral
