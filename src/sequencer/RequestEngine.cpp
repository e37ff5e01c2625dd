#include "sequencer/RequestEngine.h"

#include <cstring>
#include <string>

#include "protocol/KoralFrameBuilder.h"
#include "protocol/KoralRequest.h"
#include "protocol/RequestCatalogue.h"
#include "sequencer/NextRequest.h"
#include "sequencer/SequencerIds.h"
#include "trace/WireTrace.h"

namespace koral {

namespace {

// The PIN and the PAP password (the third modem text) never reach the trace:
// only the address of their frames and replies shows.
bool CarriesSecret(int request, const CSequenceCounters& counters) {
    return request == REQ_PIN_WRITE || (request == REQ_MODEM_TEXT_WRITE && counters.m_textIndex == kPapTextIndex);
}

// The PIN or PAP write has ended (its last frame answered, a refusal, the
// link lost) when neither the request going out nor the one queued carries
// a secret; a frame sent again after a silent period still needs it, and
// the confirmation time-out does not end the sequence.
void WipeSecretsWhenWritten(int request, int pending, const CSequenceCounters& counters, COutgoingValues& out) {
    if (CarriesSecret(request, counters) || CarriesSecret(pending, counters)) return;
    // The secrets stay in the outgoing values only while their write is under way.
    if (out.m_outPin != 0 || !out.m_outModemText[kPapTextIndex].empty()) WipeSecrets(out);
}

std::string TracedBytes(std::string_view bytes, bool secret, std::size_t keep) {
    return PrintableBytes(secret ? MaskedBytes(bytes, keep) : std::string(bytes));
}

// Why the panel state refused a line, as far as the trace can tell from the
// outside.
std::string RefusalReason(const CKoralDecoder& panel, const char* line, int length, int request) {
    if (!panel.LineChecksumOk(length, line)) return "check byte";
    if (!IsValidRequest(request)) return "no request outstanding";
    const std::string_view prefix = ReplyPrefixOf(request);
    if (static_cast<std::size_t>(length) < prefix.size() || std::memcmp(line, prefix.data(), prefix.size()) != 0) {
        return "prefix";
    }
    return "length or status";
}

void StartHostTimer(ISequencerHost& host, int id, int periodMs) {
    if (TraceOn()) Trace(TraceEvent::TimerStarted, std::to_string(id) + ", " + std::to_string(periodMs) + " ms");
    host.StartTimer(id, periodMs);
}

void StopHostTimer(ISequencerHost& host, int id) {
    if (TraceOn()) Trace(TraceEvent::TimerStopped, std::to_string(id));
    host.StopTimer(id);
}

}  // namespace

// Marks the engine busy while a handler runs; bytes that arrive meanwhile
// (through a modal loop inside a host call) are held and handled when the
// outermost handler has finished.
class CRequestEngine::BusyScope {
public:
    explicit BusyScope(CRequestEngine& engine) : m_engine(engine) { ++m_engine.m_depth; }
    ~BusyScope() {
        if (--m_engine.m_depth == 0) m_engine.Pump();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CRequestEngine& m_engine;
};

CRequestEngine::CRequestEngine(CKoralDecoder& panel, ISequencerHost& host) : m_panel(panel), m_host(host) {
    m_panel.SetAckListener(this);
}

CRequestEngine::~CRequestEngine() { m_panel.SetAckListener(nullptr); }

void CRequestEngine::Start() {
    BusyScope busy(*this);
    m_lastAcceptedMs = m_host.NowMs();
    m_request = TakePendingOr(REQ_PANEL_IDENT);
    m_host.UpdateDisplay(false);
    SendRequest();
}

// ---------------------------------------------------------------- bytes

void CRequestEngine::OnByte(std::uint8_t byte) {
    if (m_depth == 0 && !m_pauseActive && !m_pumping && m_held.empty()) {
        ProcessByte(byte);
        return;
    }
    if (m_held.size() < kMaxHeldBytes) m_held.push_back(byte);
    Pump();
}

void CRequestEngine::Pump() {
    if (m_depth > 0 || m_pumping) return;
    m_pumping = true;
    while (!m_pauseActive && !m_held.empty()) {
        const std::uint8_t byte = m_held.front();
        m_held.pop_front();
        ProcessByte(byte);
    }
    m_pumping = false;
}

void CRequestEngine::ProcessByte(std::uint8_t byte) {
    if (m_line.Add(byte)) HandleLine();
}

void CRequestEngine::HandleLine() {
    BusyScope busy(*this);
    const bool secret = CarriesSecret(m_request, m_counters);
    if (TraceOn()) {
        Trace(TraceEvent::LineReceived,
              TracedBytes(std::string_view(m_line.Line(), static_cast<std::size_t>(m_line.Length())), secret, 7));
    }
    const int accepted = m_panel.DecodeReply(m_line.Line(), m_line.Length(), m_request);
    if (TraceOn()) {
        const std::string request = "request " + std::to_string(m_request);
        if (accepted == 1) {
            Trace(TraceEvent::LineAccepted, request);
        } else {
            Trace(TraceEvent::LineRefused,
                  request + ": " + RefusalReason(m_panel, m_line.Line(), m_line.Length(), m_request));
        }
    }
    m_line.Clear();  // the panel state keeps its own copy of the line
    if (accepted == 1) {
        m_noAnswerCount = 0;
        m_lastAcceptedMs = m_host.NowMs();
        m_linkLost = false;
        m_host.ReplyAccepted(m_request);
        RunCompletionHook(m_request);
        m_request = ChooseNextRequest(false);
        if (m_request == REQ_PANEL_IDENT) m_host.UpdateDisplay(m_panel.m_measureError == 0);
        SendRequest();
        return;
    }
    // A refused or foreign line restarts the cycle (or the pending request)
    // after a short pause that gives the panel time to finish talking.
    m_request = TakePendingOr(REQ_PANEL_IDENT);
    WipeSecretsWhenWritten(m_request, m_pendingRequest, m_counters, m_out);  // a refusal ends a PIN or PAP write
    if (!m_linkLost && SilentTooLong())
        DeclareLinkLost("no accepted reply for " + std::to_string(kLinkLostAfterMs / 1000) + " s");
    m_pauseActive = true;
    if (TraceOn()) {
        Trace(TraceEvent::RefusalPause,
              std::to_string(kRefusalPauseMs) + " ms, then request " + std::to_string(m_request));
    }
    StartHostTimer(m_host, kRefusalPauseTimerId, kRefusalPauseMs);
}

// ---------------------------------------------------------------- timers

bool CRequestEngine::OnTimer(int id) {
    if (id == kResponseTimerId) {
        OnResponseTimeout();
        return true;
    }
    if (id == kRefusalPauseTimerId) {
        OnPauseOver();
        return true;
    }
    if (const ExchangeRow* row = RowByTimer(id)) {
        OnConfirmationExpired(*row);
        return true;
    }
    return false;
}

void CRequestEngine::OnResponseTimeout() {
    // During the pause, or while a reply is being handled, a send is about to
    // follow and will restart the timer.
    if (m_pauseActive || m_depth > 0) return;
    BusyScope busy(*this);
    ++m_noAnswerCount;
    if (TraceOn()) {
        Trace(TraceEvent::ResponseTimeout,
              "request " + std::to_string(m_request) + ", silent period " + std::to_string(m_noAnswerCount));
    }
    const bool silentPeriods = m_noAnswerCount >= kLinkLostAfterExpiries;
    if (silentPeriods || (!m_linkLost && SilentTooLong())) {
        m_request = TakePendingOr(REQ_PANEL_IDENT);
        DeclareLinkLost(silentPeriods ? std::to_string(m_noAnswerCount) + " silent periods in a row"
                                      : "no accepted reply for " + std::to_string(kLinkLostAfterMs / 1000) + " s");
    }
    SendRequest();  // the same request again, or the restarted one
}

bool CRequestEngine::SilentTooLong() const { return m_host.NowMs() - m_lastAcceptedMs >= kLinkLostAfterMs; }

// The display shows the lost link; the caller has set the request the cycle
// starts again with.
void CRequestEngine::DeclareLinkLost(const std::string& why) {
    if (TraceOn()) Trace(TraceEvent::LinkLost, why);
    m_noAnswerCount = 0;
    m_linkLost = true;
    m_host.UpdateDisplay(false);
}

void CRequestEngine::OnPauseOver() {
    StopHostTimer(m_host, kRefusalPauseTimerId);
    if (!m_pauseActive) return;  // a late expiry of a finished pause
    m_pauseActive = false;
    {
        BusyScope busy(*this);
        if (m_request == REQ_PANEL_IDENT) m_host.UpdateDisplay(!m_linkLost && m_panel.m_measureError == 0);
        SendRequest();
    }  // the bytes that came during the pause are handled here
}

void CRequestEngine::OnConfirmationExpired(const ExchangeRow& row) {
    StopHostTimer(m_host, row.timerId);
    bool& running = m_confirmationRunning[IndexOf(row.exchange)];
    if (!running) return;  // stopped by the acknowledgement; a late expiry
    running = false;
    m_host.CloseWaitWindow();
    if (m_panel.*row.ackFlag != 0) return;
    // Reported as not written, so nothing more of it may reach the panel.
    DropWrite(row);
    // Last, because the message box runs a modal loop.
    if (row.messageIdModemOff != 0 && m_panel.m_modemEnabled == 0) {
        m_host.ShowMessage(row.messageIdModemOff, row.iconModemOff);
    } else {
        m_host.ShowMessage(row.messageId, row.icon);
    }
}

// Steps of a write never run longer than this; a guard against a sequence
// that would not end.
constexpr int kMaxWriteSteps = 256;

bool CRequestEngine::IsStepOfWrite(const ExchangeRow& row, int request) const {
    CSequenceCounters counters;  // as a write starts them
    counters.m_textIndex = row.writeTextIndex;
    int step = FirstWrite(row, m_panel.m_firmwareVersion);
    for (int taken = 0; step != 0 && taken < kMaxWriteSteps; ++taken) {
        if (step == request) return true;
        if (DescriptorOf(step).kind != RequestKind::Write) return false;
        step = NextSettingsRequest(step, counters, m_panel);
    }
    return false;
}

// The rest of the write is dropped: the request waiting to start it, or the
// step going out again after silence; polling starts again with the next send.
void CRequestEngine::DropWrite(const ExchangeRow& row) {
    if (m_pendingRequest != 0 && IsStepOfWrite(row, m_pendingRequest)) m_pendingRequest = 0;
    if (IsValidRequest(m_request) && IsStepOfWrite(row, m_request)) {
        m_request = TakePendingOr(REQ_PANEL_IDENT);
    }
    WipeSecretsWhenWritten(m_request, m_pendingRequest, m_counters, m_out);
}

void CRequestEngine::OnWriteAcknowledged(int request) {
    m_host.CloseWaitWindow();
    if (const ExchangeRow* row = RowByAckRequest(request)) {
        m_confirmationRunning[IndexOf(row->exchange)] = false;
        StopHostTimer(m_host, row->timerId);
    }
}

// ---------------------------------------------------------------- exchanges

bool CRequestEngine::StartMemoryDownload(IMemorySink& sink) {
    m_sink = &sink;
    if (StartRead(SettingsExchange::MemoryDownload)) return true;
    m_sink = nullptr;
    return false;
}

bool CRequestEngine::StartRead(SettingsExchange exchange) {
    if (exchange == SettingsExchange::MemoryDownload && m_sink == nullptr) return false;
    const ExchangeRow& row = RowOf(exchange);
    const int first = FirstRead(row, m_panel.m_firmwareVersion);
    if (first == 0) return false;
    if (row.loadNeedsWaiting) m_dialogWaiting[IndexOf(exchange)] = true;
    if (first == REQ_MODEM_ALARM_READ) m_counters.m_modemAlarmIndex = 0;
    if (first == REQ_ALARM_LEVEL_READ) m_counters.m_alarmLevelIndex = 0;
    if (exchange == SettingsExchange::MemoryDownload) {
        m_memDownloadActive = true;
        m_counters.m_memPage = 0;
    }
    m_pendingRequest = first;
    return true;
}

void CRequestEngine::EndRead(SettingsExchange exchange) { m_dialogWaiting[IndexOf(exchange)] = false; }

bool CRequestEngine::StartWrite(SettingsExchange exchange) {
    const ExchangeRow& row = RowOf(exchange);
    const int first = FirstWrite(row, m_panel.m_firmwareVersion);
    if (first == 0 || row.ackFlag == nullptr) return false;
    m_panel.*row.ackFlag = 0;
    m_counters.m_numberIndex = 0;
    m_counters.m_textIndex = row.writeTextIndex;
    m_counters.m_textChunk = 0;
    m_counters.m_modemAlarmIndex = 0;
    m_counters.m_alarmLevelIndex = 0;
    m_counters.m_headerChunk = 0;
    m_counters.m_outputsStep = 0;
    m_pendingRequest = first;
    m_confirmationRunning[IndexOf(exchange)] = true;
    StartHostTimer(m_host, row.timerId, row.periodMs);
    return true;
}

// ---------------------------------------------------------------- sending

void CRequestEngine::SendRequest() {
    WipeSecretsWhenWritten(m_request, m_pendingRequest, m_counters, m_out);
    StartHostTimer(m_host, kResponseTimerId, kResponseTimeoutMs);
    if (!IsValidRequest(m_request) || !m_host.PortExists()) {
        if (TraceOn()) Trace(TraceEvent::FrameSent, "request " + std::to_string(m_request) + ": no port");
        return;
    }
    const std::string frame = BuildRequestFrame(m_request, m_out, m_counters);
    if (TraceOn()) {
        Trace(TraceEvent::FrameSent, "request " + std::to_string(m_request) + ": " +
                                         TracedBytes(frame, CarriesSecret(m_request, m_counters), 6));
    }
    m_host.WriteFrame(frame);
}

int CRequestEngine::TakePendingOr(int fallback) {
    if (m_pendingRequest == 0) return fallback;
    const int request = m_pendingRequest;
    m_pendingRequest = 0;
    return request;
}

int CRequestEngine::ChooseNextRequest(bool restart) {
    if (m_pendingRequest != 0) return TakePendingOr(REQ_PANEL_IDENT);
    if (restart) return REQ_PANEL_IDENT;
    switch (m_request) {
        case REQ_DEFPRESSURE_READ: return AfterDefaultPressure();
        case REQ_MEMORY_INFO: return AfterMemoryInfo();
        case REQ_MEMORY_PAGE_SELECT: return AfterPageSelect();
        case REQ_MEMORY_PAGE_READ: return AfterPageRead();
        default: break;
    }
    if (const int next = NextPollingRequest(m_request, m_panel)) return next;
    if (const int next = NextSettingsRequest(m_request, m_counters, m_panel)) return next;
    return REQ_PANEL_IDENT;
}

// ---------------------------------------------------------------- hooks

void CRequestEngine::RunCompletionHook(int answered) {
    LoadDialogs(answered);
    switch (answered) {
        case REQ_DEFPRESSURE_READ:
            if (DownloadRunning()) m_sink->SetFallbackPressure(m_panel.m_pressure);
            break;
        case REQ_MEMORY_INFO:
            if (DownloadRunning()) m_sink->BeginPages(m_panel.m_memoryPages);
            break;
        case REQ_MEMORY_PAGE_SELECT: PageSelectHook(); break;
        case REQ_MEMORY_PAGE_READ: PageReadHook(); break;
        default: break;
    }
}

void CRequestEngine::LoadDialogs(int answered) {
    for (const ExchangeRow& row : ExchangeTable()) {
        if (LoadOn(row, m_panel.m_firmwareVersion) != answered || answered == 0) continue;
        if (row.loadNeedsWaiting && !m_dialogWaiting[IndexOf(row.exchange)]) continue;
        m_host.LoadFromPanel(row.exchange);
    }
}

// The download goes on only while its sink takes pages: when its window has
// gone (closed by its watchdog, say) the next reply of any kind ends it.
bool CRequestEngine::DownloadRunning() {
    if (m_memDownloadActive && (m_sink == nullptr || !m_sink->Receiving())) EndDownload();
    return m_memDownloadActive;
}

// The sink is let go with the download: it need not outlive it.
void CRequestEngine::EndDownload() {
    m_memDownloadActive = false;
    m_sink = nullptr;
}

void CRequestEngine::PageSelectHook() {
    if (!DownloadRunning()) return;
    const int page = m_counters.m_memPage;
    const bool beyondLast = page > m_panel.m_memoryPages - 1;
    // The selection after the last page only ends the transfer: there is no
    // such page to mark empty.
    if (m_panel.m_pageEmpty == 1 && !m_memDump && !beyondLast) m_sink->StoreEmptyPage(page);
    if (beyondLast) Finish();
}

void CRequestEngine::PageReadHook() {
    if (!DownloadRunning()) return;
    const int page = m_counters.m_memPage;
    m_sink->StorePage(page, m_panel.m_page);
    if (page > m_panel.m_memoryPages - 1) Finish();
}

// Ended first: what the sink does when the last page is in is its own.
void CRequestEngine::Finish() {
    IMemorySink* sink = m_sink;
    EndDownload();
    sink->FinishDownload(m_panel.m_baroSensorType);
}

bool CRequestEngine::StopDownloadIfCancelled() {
    if (!m_sink->StopRequested()) return false;
    IMemorySink* sink = m_sink;
    EndDownload();
    sink->Stopped();
    return true;
}

int CRequestEngine::AfterDefaultPressure() { return DownloadRunning() ? REQ_MEMORY_INFO : REQ_PANEL_IDENT; }

int CRequestEngine::AfterMemoryInfo() {
    if (!DownloadRunning() || StopDownloadIfCancelled()) return REQ_PANEL_IDENT;
    return REQ_MEMORY_PAGE_SELECT;
}

int CRequestEngine::AfterPageSelect() {
    if (!DownloadRunning() || StopDownloadIfCancelled()) return REQ_PANEL_IDENT;
    if (m_counters.m_memPage >= m_panel.m_memoryPages) return REQ_PANEL_IDENT;
    if (m_panel.m_pageEmpty == 1 && !m_memDump) {
        ++m_counters.m_memPage;
        return REQ_MEMORY_PAGE_SELECT;
    }
    return REQ_MEMORY_PAGE_READ;
}

int CRequestEngine::AfterPageRead() {
    if (!DownloadRunning() || StopDownloadIfCancelled()) return REQ_PANEL_IDENT;
    ++m_counters.m_memPage;
    return REQ_MEMORY_PAGE_SELECT;
}

}  // namespace koral
