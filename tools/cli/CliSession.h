// koral-cli's view of one panel session: the session's events become the
// callbacks the commands watch (lines, files, MQTT). The session runs on the
// poll loop; a device path is bound as a COM number of a ports folder of its
// own.
#pragma once

#include <functional>
#include <string>

#include "CliOptions.h"
#include "loop/PollLoop.h"
#include "memory/MemoryDownload.h"
#include "session/PanelSession.h"

namespace koral::cli {

class CCliSession final : private ISessionView {
public:
    CCliSession(CPollLoop& loop, UiLanguage language, const std::string& decimalPoint);
    ~CCliSession();
    CCliSession(const CCliSession&) = delete;
    CCliSession& operator=(const CCliSession&) = delete;

    // Opens the port: a COM port or a device is opened at once (false with
    // `error` when it cannot be), a USB port keeps looking for its panel.
    bool OpenPort(const PortSpec& spec, std::string& error);
    // First request out, display not valid.
    void Start() { m_session.Start(); }

    // The memory download into Download(); `dump` reads the empty pages too.
    bool StartDownload(bool withDewPoint, bool withVapour, bool dump);
    bool DownloadRunning() const { return m_download.Receiving(); }

    CPanelSession& Session() { return m_session; }
    CKoralDecoder& Panel() { return m_session.Panel(); }
    CRequestEngine& Engine() { return m_session.Engine(); }
    CLiveDisplay& Display() { return m_session.Display(); }
    CRecorder& Recorder() { return m_session.Recorder(); }
    CMemoryDownload& Download() { return m_download; }
    // Whether the window would show this row now.
    bool RowShown(Quantity q) const { return m_session.RowShown(q); }

    // What the commands watch. Each runs on the loop's thread.
    std::function<void(bool dataValid)> onDisplayUpdated;  // after every display update
    std::function<void()> onSettleOver;
    std::function<void(SettingsExchange)> onLoadFromPanel;
    std::function<void()> onWriteConfirmed;                   // the wait window would close
    std::function<void(int stringId)> onMessage;              // a message box of the engine
    std::function<void(int stringId)> onRecordingMessage;     // the recorder could not open a file
    std::function<void(int stringId)> onRecordingWriteError;  // 0: the writes work again
    std::function<void(int done, int pages)> onPageStored;
    std::function<void()> onDownloadFinished;
    // Timers of the commands (ids the core does not use).
    std::function<void(int id)> onOtherTimer;

private:
    // ISessionView
    void DisplayUpdated(bool dataValid) override;
    void SettleOver() override;
    void LoadFromPanel(SettingsExchange exchange) override;
    void WriteConfirmed() override;
    void ShowMessage(int stringId, MessageIcon icon) override;
    void RecordingMessage(int stringId, MessageIcon icon) override;
    void RecordingWriteError(int stringId) override;
    void OnTimer(int id) override;

    CPollLoop& m_loop;
    // A device path is bound as COM1 in a ports folder of our own.
    std::string m_privatePortsDir;
    // Before the session: the engine may hold it until the download ends.
    CMemoryDownload m_download;
    CPanelSession m_session;
};

}  // namespace koral::cli
