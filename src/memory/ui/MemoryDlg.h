// "Pamięć": the logger memory download. While the request engine reads the
// panel's memory page by page into the download, the window shows a progress
// bar and a watchdog runs; when the last page has arrived it lists the decoded
// records, shows how much of the memory is used and offers their export
// ("Zapisz jako"). The window watches the download (CMemoryDownload) that
// the engine fills; every rule of the pages, the decoding and the list texts
// is the core's (CMemoryDownload, MemoryList).
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "display/TimerService.h"
#include "memory/MemoryDownload.h"
#include "resources/TimerIds.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace koral {

class CMemoryListModel;
class IMessageService;

// The transfer watchdog: no page for 12 s ends the download.
inline constexpr int kMemoryWatchdogPeriodMs = 12000;

struct MemoryDialogServices {
    IMessageService* messages = nullptr;
    // The window's own timers (the watchdog); required.
    std::unique_ptr<ITimerService> timers;
    // The decimal separator of the user's locale.
    std::string decimalPoint = ".";
    // The "memdump" start option: the received bytes go to the dump file.
    bool memoryDump = false;
    std::string dumpPath = "__memdump.txt";
};

class CMemoryDlg : public QDialog {
    Q_OBJECT
public:
    // `download` holds the pages and the records; it outlives the window.
    // The window watches it (its callbacks) while the window lives.
    CMemoryDlg(CMemoryDownload& download, MemoryDialogServices services, QWidget* parent = nullptr);
    ~CMemoryDlg() override;

    // The window's start: the download begins taking pages, the list's
    // columns, the waiting state and the watchdog. Call before exec(), then
    // hand the download to the engine.
    void Begin(int firmwareVersion, int panelSerial, bool withDewPoint, bool withVapour);

    // The user asked to stop and the engine has not stopped yet.
    bool CancelRequested() const { return m_download.StopRequested(); }

    // "Zapisz jako": the export of the listed records.
    void OnSaveAs();
    // "Zamknij" or Enter.
    void OnCloseButton();

    // The controls, for the window tests.
    QTableView* List() const { return m_list; }
    CMemoryListModel* Model() const { return m_model; }
    QProgressBar* Progress() const { return m_progress; }
    QLabel* WaitingText() const { return m_waitingText; }
    QLabel* UsedMemoryLabel() const { return m_usedText; }
    QLabel* LastPageNote() const { return m_lastPageNote; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* CloseButton() const { return m_close; }
    ITimerService& Timers() { return *m_services.timers; }

public slots:
    // Esc and the close box.
    void reject() override;
    void done(int result) override;

private:
    void OnTimer(int id);
    void OnWatchdog();
    void RestartWatchdog();
    void ShowPageProgress(int done, int pages);
    // The last page is in: the list, or the message that the memory is
    // empty, after the engine's handling has returned.
    void ShowResult();
    // The engine has stopped at the user's request.
    void OnStopped();
    void ShowTransferState(bool transferring);
    void ShowList();
    void FitColumns();
    void WriteMemoryDumpFile();
    // Clears the cancel flags and closes the window.
    void CloseWindow();

    CMemoryDownload& m_download;
    MemoryDialogServices m_services;
    int m_firmware = 0;
    int m_panelSerial = 0;
    bool m_transferring = false;  // the progress bar is shown
    bool m_cancelDone = false;    // the transfer is over: pages no longer go to the window

    CMemoryListModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableView* m_list = nullptr;
    QWidget* m_waitingPage = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_waitingText = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_usedText = nullptr;
    QLabel* m_lastPageNote = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace koral
