#include "CliSession.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "link/ComPortNames.h"
#include "link/SerialPort.h"
#include "link/USBPort.h"

namespace koral::cli {

CCliSession::CCliSession(CPollLoop& loop, UiLanguage language, std::string decimalPoint)
    : m_loop(loop), m_engine(m_panel, *this), m_display(m_panel, *this), m_recorder(m_display, m_panel, *this) {
    m_loop.SetExpiryHandler([this](int id) { OnTimer(id); });
    m_display.SetLanguage(language);
    m_display.SetDecimalPoint(std::move(decimalPoint));
    m_display.ConfigureRows(language);
    m_recorder.SetLanguage(language);
}

CCliSession::~CCliSession() {
    m_pPort.reset();
    m_recorder.Stop();
    m_loop.SetExpiryHandler(nullptr);
    if (!m_privatePortsDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_privatePortsDir, ignored);
    }
}

bool CCliSession::OpenPort(const PortSpec& spec, std::string& error) {
    if (spec.kind == PortSpec::Kind::Usb) {
        auto port = std::make_unique<CUSBPort>();
        port->Configure(this, 0, spec.serial);
        port->Start();
        m_pPort = std::move(port);
        return true;
    }
    int number = spec.number;
    if (spec.kind == PortSpec::Kind::Device) {
        // The port opens COM numbers: the device becomes COM1 of a ports
        // folder of our own, so after it went away the same path is opened
        // again (a /dev/serial/by-id name keeps following its adapter).
        std::string pattern = (std::filesystem::temp_directory_path() / "koral-cli-ports-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = std::string("cannot create a ports folder: ") + std::strerror(errno);
            return false;
        }
        m_privatePortsDir = pattern;
        const std::string target = std::filesystem::absolute(spec.device).string();
        number = 1;
        if (::symlink(target.c_str(), (m_privatePortsDir + "/COM1").c_str()) != 0) {
            error = std::string("cannot bind the device: ") + std::strerror(errno);
            return false;
        }
        ::setenv("KORAL_PORTS_DIR", m_privatePortsDir.c_str(), 1);
    } else if (spec.kind != PortSpec::Kind::Com || number <= 0) {
        error = "no port chosen: give --port or choose one in the koral program";
        return false;
    }
    auto port = std::make_unique<CSerialPort>();
    port->Configure(this, number, "");
    if (!port->Open()) {
        const std::string device = ResolveComDevice(number);
        error = "cannot open " + (spec.kind == PortSpec::Kind::Device ? spec.device : "COM" + std::to_string(number)) +
                (device.empty() || spec.kind == PortSpec::Kind::Device ? "" : " (" + device + ")");
        return false;
    }
    port->Start();
    m_pPort = std::move(port);
    return true;
}

void CCliSession::Start() {
    m_display.UpdateDisplay(false);
    m_engine.Start();
}

// ---- bytes and timers ----

void CCliSession::PostByte(std::uint8_t b) { PostBytes(&b, 1); }

void CCliSession::PostBytes(const std::uint8_t* bytes, std::size_t count) {
    // One task per burst: while the queue holds bytes a task is on its way.
    if (m_received.Add(bytes, count)) m_loop.Post([this] { HandReceivedBytes(); });
}

void CCliSession::HandReceivedBytes() {
    while (const auto b = m_received.Take()) m_engine.OnByte(*b);
}

void CCliSession::OnTimer(int id) {
    if (m_engine.OnTimer(id)) return;
    if (id == kSettleTimerId) {
        m_display.OnSettleTimer();
    } else if (id == kRecordTimerId) {
        m_recorder.OnRecordTimer();
    } else if (onOtherTimer) {
        onOtherTimer(id);
    }
}

void CCliSession::WriteFrame(std::string_view frame) {
    if (m_pPort) m_pPort->Write(frame);
}

void CCliSession::UpdateDisplay(bool dataValid) {
    m_display.UpdateDisplay(dataValid);
    if (onDisplayUpdated) onDisplayUpdated(dataValid);
}

void CCliSession::LoadFromPanel(SettingsExchange dialog) {
    m_engine.EndRead(dialog);
    if (onLoadFromPanel) onLoadFromPanel(dialog);
}

void CCliSession::CloseWaitWindow() {
    if (onWriteConfirmed) onWriteConfirmed();
}

void CCliSession::ShowMessage(int stringId, MessageIcon) {
    if (onMessage) onMessage(stringId);
}

void CCliSession::ReopenRecordingFiles() {
    m_recorder.ReopenRecordingFiles();
    if (onSettleOver) onSettleOver();
}

void CCliSession::ShowRecordingMessage(int stringId, MessageIcon) {
    if (onRecordingMessage) onRecordingMessage(stringId);
}

void CCliSession::ShowRecordingWriteError(int stringId) {
    if (onRecordingWriteError) onRecordingWriteError(stringId);
}

// ---- the memory download ----

bool CCliSession::StartDownload(bool withDewPoint, bool withVapour, bool dump) {
    m_download.Reset();
    m_download.SetDerivedChoices(withDewPoint, withVapour);
    m_engine.SetMemoryDumpOption(dump);
    m_pagesDone = 0;
    m_downloadShown = true;
    if (!m_engine.StartRead(SettingsExchange::MemoryDownload)) {
        m_downloadShown = false;
        return false;
    }
    return true;
}

void CCliSession::StoreEmptyPage(int index) {
    m_download.StoreEmptyPage(index);
    PageDone(index);
}

void CCliSession::StorePage(int index, const std::array<std::uint8_t, 256>& page) {
    m_download.StorePage(index, page);
    PageDone(index);
}

void CCliSession::PageDone(int index) {
    m_pagesDone = std::max(m_pagesDone, std::min(index + 1, m_download.Pages()));
    if (onPageStored) onPageStored(m_pagesDone, m_download.Pages());
}

void CCliSession::FinishDownload(int sensorType) {
    m_download.FinishDownload(sensorType);
    m_downloadShown = false;
    if (onDownloadFinished) onDownloadFinished();
}

}  // namespace koral::cli
