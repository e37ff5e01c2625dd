// The main window's "Odczyt danych": the memory window opens while the
// request engine reads the panel's logger memory page by page, and the
// engine's calls of the download reach the window through this class (the
// main window forwards its host's memory calls here).
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "display/TimerService.h"
#include "memory/MemoryDownload.h"
#include "protocol/KoralDecoder.h"
#include "resources/ui/MessageService.h"
#include "sequencer/RequestEngine.h"

class QWidget;

namespace koral {

class CMemoryDlg;

class CMemoryCommands {
public:
    struct Context {
        QWidget* window;
        CRequestEngine& engine;
        const CKoralDecoder& panel;
        IMessageService& messages;
        // The memory window's own timers (its watchdog).
        std::function<std::unique_ptr<ITimerService>()> makeDialogTimers;
        // The decimal separator of the user's locale.
        std::function<std::string()> decimalPoint;
        // The logger settings' choice of the dew point and water-vapour columns.
        std::function<bool()> withDewPoint;
        std::function<bool()> withVapour;
    };

    explicit CMemoryCommands(Context context);
    ~CMemoryCommands();

    // Whether `command` is one of these commands; Run carries it out.
    static bool Handles(int command);
    void Run(int command);

    // The request engine's calls, forwarded by the main window.
    bool MemoryWindowExists() const;
    bool MemoryCancelRequested() const;
    void SetFallbackPressure(double hPa);
    void BeginPages(int pages);
    void StoreEmptyPage(int index);
    void StorePage(int index, const std::array<std::uint8_t, kMemoryPageSize>& page);
    void FinishDownload(int sensorType);
    void CancelDone();

    // For tests: the open memory window and the last download.
    CMemoryDlg* Window() const;
    const CMemoryDownload& Download() const { return *m_download; }

private:
    void OnMemoryRead();

    Context m_context;
    // The received pages and the decoded records; kept for the window's life.
    std::unique_ptr<CMemoryDownload> m_download;
    QPointer<CMemoryDlg> m_window;
};

}  // namespace koral
