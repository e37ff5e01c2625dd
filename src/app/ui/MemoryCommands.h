// The main window's "Odczyt danych": the memory window opens while the
// request engine reads the panel's logger memory page by page into the
// download that the window watches.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "display/TimerService.h"
#include "memory/MemoryDownload.h"
#include "resources/ui/MessageService.h"
#include "session/PanelSession.h"

class QWidget;

namespace koral {

class CMemoryDlg;

class CMemoryCommands {
public:
    struct Context {
        QWidget* window;
        CPanelSession& session;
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

    // For tests: the open memory window and the last download.
    CMemoryDlg* Window() const;
    const CMemoryDownload& Download() const { return *m_download; }

private:
    void OnMemoryRead();

    Context m_context;
    // The received pages and the decoded records; kept for the window's life
    // (the engine lets go of it when the download ends).
    std::unique_ptr<CMemoryDownload> m_download;
    QPointer<CMemoryDlg> m_window;
};

}  // namespace koral
