/*
 * Adapts the panel session to the poll loop of the command-line tool. The session gets a timer
 * view and a post function that queues tasks on the loop. Each event it reports through the
 * interface methods goes to the matching std::function member, and an event whose handler is unset
 * is dropped. OpenPort maps a PortSpec onto the session's open calls and writes the error text;
 * StartDownload prepares m_download and hands it to the session.
 */
#include "CliSession.h"

#include <cerrno>
#include <cstring>

#include "link/ComPortNames.h"
#include "link/SerialPort.h"
#include "link/USBPort.h"

namespace koral::cli {
namespace {

PanelSessionServices LoopServices(CPollLoop& loop, ITimerService& timers) {
    PanelSessionServices s;
    s.timers = &timers;
    // The loop is captured by reference, so it must outlive every task the session posts.
    s.post = [&loop](std::function<void()> task) { loop.Post(std::move(task)); };
    return s;
}

std::string Reason(int error) {
    // EBUSY gets a reason of its own that names the likely holder.
    if (error == EBUSY) {
        // Another program has the port: most likely a koral-cli record,
        // which takes the clock and download commands over MQTT.
        return ": it is busy, another program holds it (a recording koral-cli takes clock_set and download as MQTT "
               "commands)";
    }
    // An error of 0 adds nothing, so no empty "()" appears after the message.
    return error == 0 ? std::string() : std::string(" (") + std::strerror(error) + ")";
}

}  // namespace

CCliSession::CCliSession(CPollLoop& loop, CLoopTimers& timers, UiLanguage language, const std::string& decimalPoint)
    : m_loop(loop), m_timers(timers.MakeView()), m_session(LoopServices(loop, *m_timers), *this) {
    m_session.Configure(language, decimalPoint);
    // The handlers are read when each event comes, so they may be set after construction.
    m_download.onProgress = [this](int done, int pages) {
        if (onPageStored) onPageStored(done, pages);
    };
    m_download.onFinished = [this] {
        if (onDownloadFinished) onDownloadFinished();
    };
}

CCliSession::~CCliSession() { m_session.ClosePort(); }

bool CCliSession::OpenPort(const PortSpec& spec, bool keepTrying, std::string& error) {
    // A USB choice goes straight to the session with its serial; an empty serial takes any panel.
    if (spec.kind == PortSpec::Kind::Usb) return m_session.OpenPort(PortChoice{kPortKindUsb, 0, spec.serial});
    if (spec.kind == PortSpec::Kind::Device) {
        // The device path itself, so after it went away the same path is
        // opened again (a /dev/serial/by-id name keeps following its adapter).
        if (m_session.OpenDevice(spec.device, keepTrying)) return true;
        error = "cannot open " + spec.device + Reason(m_session.OpenError());
        return false;
    }
    // Covers Kind::None and a COM number that is not positive.
    if (spec.kind != PortSpec::Kind::Com || spec.number <= 0) {
        error = "no port chosen: give --port or choose one in the koral program";
        return false;
    }
    if (m_session.OpenPort(PortChoice{kPortKindCom, spec.number, {}}, keepTrying)) return true;
    // On failure the COM number is resolved to its device name only to make the message clearer;
    // an empty name is left out.
    const std::string device = ResolveComDevice(spec.number);
    error = "cannot open COM" + std::to_string(spec.number) + (device.empty() ? "" : " (" + device + ")") +
            Reason(m_session.OpenError());
    return false;
}

// ---- the session's events ----

void CCliSession::DisplayUpdated(bool dataValid) {
    if (onDisplayUpdated) onDisplayUpdated(dataValid);
}

void CCliSession::SettleOver() {
    if (onSettleOver) onSettleOver();
}

void CCliSession::LoadFromPanel(SettingsExchange exchange) {
    // The engine's read is ended before the handler is told, so the handler sees it finished.
    m_session.Engine().EndRead(exchange);
    if (onLoadFromPanel) onLoadFromPanel(exchange);
}

void CCliSession::WriteConfirmed() {
    if (onWriteConfirmed) onWriteConfirmed();
}

void CCliSession::ShowMessage(int stringId, MessageIcon) {
    if (onMessage) onMessage(stringId);
}

void CCliSession::RecordingMessage(int stringId, MessageIcon) {
    if (onRecordingMessage) onRecordingMessage(stringId);
}

void CCliSession::RecordingWriteError(int stringId) {
    if (onRecordingWriteError) onRecordingWriteError(stringId);
}

void CCliSession::OnTimer(int id) {
    if (onOtherTimer) onOtherTimer(id);
}

// ---- the memory download ----

bool CCliSession::StartDownload(bool withDewPoint, bool withVapour, bool dump) {
    // The download is reset and given its derived choices before the session starts it. If the
    // session refuses, LetGo lets it go again.
    m_download.Begin();
    m_download.SetDerivedChoices(withDewPoint, withVapour);
    if (m_session.StartMemoryDownload(m_download, dump)) return true;
    m_download.LetGo();
    return false;
}

}  // namespace koral::cli
