#include "link/USBPort.h"

#include <utility>

#include "link/LinkErrors.h"

namespace koral {

CUSBPort::CUSBPort(std::string libraryName) : CFtd2xx(std::move(libraryName)) {}

CUSBPort::~CUSBPort() {
    StopReader();
    CloseTraced();
    m_openSpec.clear();
    m_isOpen.store(0);
    CFtd2xx::Close(true);
}

void CUSBPort::CloseTraced() {
    const bool wasOpen = m_isOpen.load() != 0;
    CFtd2xx::Close(false);
    if (wasOpen) {
        TraceClosed();
    }
}

void CUSBPort::Configure(IPortByteSink* window, int /*portNumber*/, const std::string& serialNumber) {
    StopReader();
    CloseTraced();
    m_isOpen.store(0);
    m_kind = 1;
    m_portNumber = 0;
    m_serialNumber = serialNumber;
    m_pWnd = window;
    m_openSpec = std::string(kPanelUsbDescription) + "/" + serialNumber;
    m_line = kPanelLineSettings;
}

bool CUSBPort::Open() {
    CloseTraced();
    m_isOpen.store(0);
    if (const int error = OpenBySpec(m_openSpec); error != 0) {
        TraceOpenFailed("open", error);
        return false;
    }
    if (const int error = SetLine(m_line); error != 0) {
        CFtd2xx::Close(false);
        TraceOpenFailed("line settings", error);
        return false;
    }
    m_isOpen.store(1);
    TraceOpened();
    return true;
}

void CUSBPort::CloseLostLine() { CFtd2xx::Close(false); }

int CUSBPort::ReadLine(std::uint8_t* buffer, int& count, int timeoutMs) {
    return CFtd2xx::Read(count, buffer, timeoutMs);
}

int CUSBPort::ReadWaiting(std::uint8_t* buffer, int& count) {
    return CFtd2xx::Read(count, buffer, kUsbWaitingReadLimitMs);
}

int CUSBPort::WriteLine(const std::uint8_t* buffer, int count, int timeoutMs) {
    return CFtd2xx::Write(count, buffer, timeoutMs);
}

std::string CUSBPort::ErrorText(int error) const {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return "no free panel with that description and serial number";
        case ERROR_INVALID_HANDLE: return "no device open";
        case ERROR_INVALID_PARAMETER: return "invalid parameter";
        case ERROR_MOD_NOT_FOUND: return "the D2XX library cannot be loaded";
        case ERROR_PROC_NOT_FOUND: return "the D2XX library lacks an entry point";
        case ERROR_TIMEOUT: return "time-out";
        default: return "D2XX status " + std::to_string(error);
    }
}

}  // namespace koral
