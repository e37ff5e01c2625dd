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
namespace {

PanelSessionServices LoopServices(CPollLoop& loop) {
    PanelSessionServices s;
    s.timers = &loop;
    s.post = [&loop](std::function<void()> task) { loop.Post(std::move(task)); };
    return s;
}

}  // namespace

CCliSession::CCliSession(CPollLoop& loop, UiLanguage language, const std::string& decimalPoint)
    : m_loop(loop), m_session(LoopServices(loop), *this) {
    m_session.Configure(language, decimalPoint);
    m_download.onProgress = [this](int done, int pages) {
        if (onPageStored) onPageStored(done, pages);
    };
    m_download.onFinished = [this] {
        if (onDownloadFinished) onDownloadFinished();
    };
}

CCliSession::~CCliSession() {
    m_session.ClosePort();
    if (!m_privatePortsDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_privatePortsDir, ignored);
    }
}

bool CCliSession::OpenPort(const PortSpec& spec, std::string& error) {
    if (spec.kind == PortSpec::Kind::Usb) return m_session.OpenPort(PortChoice{kPortKindUsb, 0, spec.serial});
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
    if (!m_session.OpenPort(PortChoice{kPortKindCom, number, {}})) {
        const std::string device = ResolveComDevice(number);
        error = "cannot open " + (spec.kind == PortSpec::Kind::Device ? spec.device : "COM" + std::to_string(number)) +
                (device.empty() || spec.kind == PortSpec::Kind::Device ? "" : " (" + device + ")");
        return false;
    }
    return true;
}

// ---- the session's events ----

void CCliSession::DisplayUpdated(bool dataValid) {
    if (onDisplayUpdated) onDisplayUpdated(dataValid);
}

void CCliSession::SettleOver() {
    if (onSettleOver) onSettleOver();
}

void CCliSession::LoadFromPanel(SettingsExchange exchange) {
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
    m_download.Begin();
    m_download.SetDerivedChoices(withDewPoint, withVapour);
    if (m_session.StartMemoryDownload(m_download, dump)) return true;
    m_download.LetGo();
    return false;
}

}  // namespace koral::cli
