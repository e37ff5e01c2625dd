// What the main window is to the core, without a window: the host of the
// request engine, the live display and the recorder, driven by the poll loop.
// It owns the port, the panel state, the engine, the display rows, the
// recorder and the memory download's core; the commands watch it through
// its callbacks.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "CliOptions.h"
#include "display/LiveDisplay.h"
#include "link/CommPort.h"
#include "link/PortByteSink.h"
#include "link/ReceiveQueue.h"
#include "loop/PollLoop.h"
#include "memory/MemoryDownload.h"
#include "protocol/KoralDecoder.h"
#include "record/Recorder.h"
#include "sequencer/RequestEngine.h"

namespace koral::cli {

class CCliSession : private ISequencerHost, private ILiveDisplayHost, private IRecorderHost, public IPortByteSink {
public:
    CCliSession(CPollLoop& loop, UiLanguage language, std::string decimalPoint);
    ~CCliSession();
    CCliSession(const CCliSession&) = delete;
    CCliSession& operator=(const CCliSession&) = delete;

    // Opens the port: a COM port or a device is opened at once (false with
    // `error` when it cannot be), a USB port keeps looking for its panel.
    bool OpenPort(const PortSpec& spec, std::string& error);
    // First request out, display not valid.
    void Start();

    // From the port's reader thread: queued, handed to the engine on the
    // loop's thread in arrival order.
    void PostByte(std::uint8_t b) override;
    void PostBytes(const std::uint8_t* bytes, std::size_t count) override;

    // The memory download into Download(); `dump` reads the empty pages too.
    bool StartDownload(bool withDewPoint, bool withVapour, bool dump);
    bool DownloadRunning() const { return m_downloadShown; }

    CKoralDecoder& Panel() { return m_panel; }
    CRequestEngine& Engine() { return m_engine; }
    CLiveDisplay& Display() { return m_display; }
    CRecorder& Recorder() { return m_recorder; }
    CMemoryDownload& Download() { return m_download; }
    // Whether the window would show this row now.
    bool RowShown(Quantity q) const { return m_rowShown[static_cast<std::size_t>(IndexOf(q))]; }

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
    // ISequencerHost
    bool PortExists() const override { return m_pPort != nullptr; }
    void WriteFrame(std::string_view frame) override;
    void StartTimer(int id, int periodMs) override { m_loop.Start(id, periodMs); }
    void StopTimer(int id) override { m_loop.Stop(id); }
    void UpdateDisplay(bool dataValid) override;
    void LoadFromPanel(SettingsExchange dialog) override;
    bool MemoryWindowExists() const override { return m_downloadShown; }
    bool MemoryCancelRequested() const override { return false; }
    void SetFallbackPressure(double hPa) override { m_download.SetFallbackPressure(hPa); }
    void BeginPages(int pages) override { m_download.BeginPages(pages); }
    void StoreEmptyPage(int index) override;
    void StorePage(int index, const std::array<std::uint8_t, 256>& page) override;
    void FinishDownload(int sensorType) override;
    void CancelDone() override { m_downloadShown = false; }
    void CloseWaitWindow() override;
    void ShowMessage(int stringId, MessageIcon icon) override;

    // ILiveDisplayHost
    void StartSettleTimer() override { m_loop.Start(kSettleTimerId, kSettlePeriodMs, true); }
    void StopSettleTimer() override { m_loop.Stop(kSettleTimerId); }
    void EnableCommand(int, bool) override {}
    void ShowRow(Quantity row, bool shown) override { m_rowShown[static_cast<std::size_t>(IndexOf(row))] = shown; }
    void RearrangeRows() override {}
    void RowChanged(Quantity) override {}
    void SetStatusField(const std::string&) override {}
    void SetClockField(const std::string&) override {}
    bool HasWindow() const override { return true; }
    std::optional<int> RunningRecordingInterval() const override { return m_recorder.RunningInterval(); }
    SystemTime LocalTime() const override { return LocalSystemTime(); }
    void StopDdeService() override {}
    bool StartDdeService(int) override { return true; }
    void ReportDdeFailure() override {}
    void NotifyDdeAllChanged() override {}
    void ReopenRecordingFiles() override;

    // IRecorderHost
    bool RunRecordingDialog(RecordingSettings&) override { return false; }
    void ShowRecordingMessage(int stringId, MessageIcon) override;
    bool AskRecordingQuestion(int) override { return true; }
    void StartRecordTimer(int periodMs) override { m_loop.Start(kRecordTimerId, periodMs); }
    void StopRecordTimer() override { m_loop.Stop(kRecordTimerId); }
    void RecordingStatusChanged() override { m_display.UpdateStatus(); }
    void ShowRecordingWriteError(int stringId) override;
    SystemTime RecordingTime() const override { return LocalSystemTime(); }

    void OnTimer(int id);
    void HandReceivedBytes();
    void PageDone(int index);

    CPollLoop& m_loop;
    CKoralDecoder m_panel;
    CRequestEngine m_engine;
    CLiveDisplay m_display;
    CRecorder m_recorder;
    CMemoryDownload m_download;
    bool m_downloadShown = false;
    int m_pagesDone = 0;
    std::array<bool, kQuantityCount> m_rowShown{};

    CReceiveQueue m_received;  // filled by the port's reader
    // A device path is bound as COM1 in a ports folder of our own.
    std::string m_privatePortsDir;
    // Declared last: destroyed first, so its reader never posts into a
    // session being torn down.
    std::unique_ptr<CCommPort> m_pPort;
};

}  // namespace koral::cli
