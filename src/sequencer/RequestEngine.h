// The request engine: exactly one request outstanding, each reply line
// deciding the next request. Runs the endless polling cycle, the read and
// write sequences of the settings dialogs and the memory download, the
// response time-out and the write confirmations.
//
// Everything runs on the window thread: bytes and timer expiries come in as
// calls (OnByte, OnTimer) and everything else goes out through the host.
//
// Timers (ids of the host window):
//   1030  response timer, 6000 ms, restarted by every request sent;
//   1080  one-shot 50 ms pause after a refused reply: the next request goes
//         out when it fires, so other events keep flowing meanwhile;
//   the confirmation timers of the settings writes (SettingsExchange.h).
//
// No host call may run a modal loop: a message the engine raises is shown
// after its handler has returned, so polling never waits on the user. Should
// a host call ever let bytes or timer expiries reach the engine while it is
// still handling a reply, the engine holds such bytes and handles them, in
// arrival order, once the reply has been dealt with and the next request
// sent; a response-timer expiry that comes meanwhile is dropped, because the
// send that follows restarts the timer. Two requests are never outstanding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "protocol/KoralDecoder.h"
#include "protocol/OutgoingValues.h"
#include "sequencer/LineAssembler.h"
#include "sequencer/MemorySink.h"
#include "sequencer/SequencerHost.h"
#include "sequencer/SettingsExchange.h"

namespace koral {

class CRequestEngine : public IWriteAckListener {
public:
    // The engine registers itself as the panel state's acknowledgement listener.
    CRequestEngine(CKoralDecoder& panel, ISequencerHost& host);
    ~CRequestEngine() override;
    CRequestEngine(const CRequestEngine&) = delete;
    CRequestEngine& operator=(const CRequestEngine&) = delete;

    // At the end of the window's initialisation: display not valid, first
    // request (the pending one, else the identification) sent.
    void Start();

    // One received byte, in arrival order.
    void OnByte(std::uint8_t byte);

    // A window timer fired. Returns false when the id is none of the engine's.
    bool OnTimer(int id);

    // Starting a read: marks the dialog waiting where its exchange has that
    // flag, prepares the counters of the first request and queues it as the
    // pending request. Returns false (and does nothing) when the exchange
    // reads nothing; the memory download starts only with its sink.
    bool StartRead(SettingsExchange exchange);
    // Starting the memory download: its pages go to `sink`, which must stay
    // until the download has ended (MemDownloadActive() false).
    bool StartMemoryDownload(IMemorySink& sink);
    // The dialog has closed: it no longer waits for its values.
    void EndRead(SettingsExchange exchange);

    // Starting a write, after the dialog's values have been copied into
    // Outgoing(): clears the acknowledgement flag, resets the sequence
    // counters, queues the first write request and starts the confirmation
    // timer. The caller then shows the wait window. (The external devices
    // write also restarts the window's settle timer; that is the window's.)
    // Returns false (and does nothing) when the exchange writes nothing.
    bool StartWrite(SettingsExchange exchange);

    // The memory-dump start option: empty pages are read too.
    void SetMemoryDumpOption(bool on) { m_memDump = on; }
    bool MemoryDumpOption() const { return m_memDump; }

    // What the writes send; filled by the settings dialogs before StartWrite.
    // The PIN and the PAP password are wiped when their write sequence ends.
    COutgoingValues& Outgoing() { return m_out; }
    const COutgoingValues& Outgoing() const { return m_out; }

    // Told by the panel state when a reply confirms a write.
    void OnWriteAcknowledged(int request) override;

    // State, for the window and for tests.
    int Request() const { return m_request; }
    int PendingRequest() const { return m_pendingRequest; }
    int NoAnswerCount() const { return m_noAnswerCount; }
    // Declared lost, and no reply accepted since.
    bool LinkLost() const { return m_linkLost; }
    const CSequenceCounters& Counters() const { return m_counters; }
    bool MemDownloadActive() const { return m_memDownloadActive; }
    bool RefusalPauseRunning() const { return m_pauseActive; }
    bool DialogWaiting(SettingsExchange exchange) const { return m_dialogWaiting[IndexOf(exchange)]; }
    bool ConfirmationRunning(SettingsExchange exchange) const { return m_confirmationRunning[IndexOf(exchange)]; }
    int RxLength() const { return m_line.Length(); }
    std::size_t HeldBytes() const { return m_held.size(); }

    // Bytes held while a reply is being handled are capped; beyond this the
    // newest are dropped (a broken line is then refused like any other).
    static constexpr std::size_t kMaxHeldBytes = 65536;

private:
    class BusyScope;

    void ProcessByte(std::uint8_t byte);
    void Pump();
    void HandleLine();
    void OnResponseTimeout();
    bool SilentTooLong() const;
    void DeclareLinkLost(const std::string& why);
    void OnPauseOver();
    void OnConfirmationExpired(const ExchangeRow& row);
    bool IsStepOfWrite(const ExchangeRow& row, int request) const;
    void DropWrite(const ExchangeRow& row);

    void SendRequest();
    int TakePendingOr(int fallback);
    int ChooseNextRequest(bool restart);
    void RunCompletionHook(int answered);
    void LoadDialogs(int answered);
    void PageSelectHook();
    void PageReadHook();
    bool DownloadRunning();
    void EndDownload();
    void Finish();
    int AfterDefaultPressure();
    int AfterMemoryInfo();
    int AfterPageSelect();
    int AfterPageRead();
    bool StopDownloadIfCancelled();

    CKoralDecoder& m_panel;
    ISequencerHost& m_host;

    int m_request = 0;
    int m_pendingRequest = 0;
    int m_noAnswerCount = 0;
    std::int64_t m_lastAcceptedMs = 0;  // on the host's clock
    bool m_linkLost = false;
    CLineAssembler m_line;  // m_rxLine, m_rxLength
    CSequenceCounters m_counters;
    COutgoingValues m_out;
    bool m_memDownloadActive = false;
    IMemorySink* m_sink = nullptr;  // of the running download
    bool m_memDump = false;
    std::array<bool, kExchangeCount> m_dialogWaiting{};
    std::array<bool, kExchangeCount> m_confirmationRunning{};

    bool m_pauseActive = false;
    int m_depth = 0;  // nesting of handlers that call the host
    bool m_pumping = false;
    std::deque<std::uint8_t> m_held;
};

}  // namespace koral
